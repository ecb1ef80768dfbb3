/*
 * Lets the user edit two settings that belong to the caller. The constructor shows their values
 * and keeps references to them, so both variables must still exist when Store runs. Browse changes
 * just the text in the line edit, as typing would; nothing reaches the caller before Store.
 */
#include "dialogs/HealthOptions.h"

#include "dialogs/FileDialog.h"
#include "resources/HealthTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HealthOptions::HealthOptions(QWidget *parent, bool &keepOldPasswords, QString &breachList)
    : QGroupBox(Texts::kPasswordHealthGroup, parent)
    , m_keepOldPasswords(keepOldPasswords)
    , m_breachList(breachList)
    , m_keepBox(new QCheckBox(Texts::kKeepOldPasswords, this))
    , m_listEdit(new QLineEdit(breachList, this))
    , m_browse(new QPushButton(Texts::kBrowseButton, this))
{
    setObjectName(QStringLiteral("passwordHealth"));
    m_keepBox->setObjectName(QStringLiteral("keepOldPasswords"));
    m_keepBox->setChecked(keepOldPasswords);
    m_listEdit->setObjectName(QStringLiteral("breachList"));
    m_browse->setObjectName(QStringLiteral("browseBreachList"));
    // Push buttons in a QDialog are auto-default, so Enter pressed in a field could otherwise open
    // the file dialog.
    m_browse->setAutoDefault(false);
    auto *label = new QLabel(Texts::kBreachListLabel, this);
    label->setBuddy(m_listEdit);
    m_listEdit->setAccessibleName(Texts::kBreachListLabel);
    connect(m_browse, &QPushButton::clicked, this, &HealthOptions::Browse);

    auto *row = new QHBoxLayout;
    row->addWidget(m_listEdit, 1);
    row->addWidget(m_browse);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_keepBox);
    column->addWidget(label);
    column->addLayout(row);
}

void HealthOptions::Store()
{
    m_keepOldPasswords = m_keepBox->isChecked();
    m_breachList = m_listEdit->text().trimmed();
}

QWidget *HealthOptions::FirstField() const
{
    return m_keepBox;
}

QWidget *HealthOptions::LastField() const
{
    return m_browse;
}

void HealthOptions::Browse()
{
    const QString chosen = FileDialog::OpenBreachListFileName(window(), m_listEdit->text());
    // An empty name means the user cancelled, so the path already in the field stays.
    if (!chosen.isEmpty())
        m_listEdit->setText(chosen);
}
