/*
 * Builds a centred column of three buttons and a list of file paths, and turns clicks and list
 * activations into signals without opening anything itself. ShowRecent() refills the list, and
 * each row carries its full path as item data, which the activation handler reads back; the file
 * name shown is for the eye only. SetKeys() puts the keys into tool tips and binds none.
 */
#include "views/StartPage.h"

#include "resources/Texts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kColumnWidth = 420; // the page stays a compact column in a wide window

QString WithKey(const QString &text, const QKeySequence &key)
{
    // Without a key the text stands alone, with no empty brackets after it.
    if (key.isEmpty())
        return text;
    return QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText));
}

} // namespace

StartPage::StartPage(QWidget *parent)
    : QWidget(parent)
    , m_create(new QPushButton(Texts::kCreateSafeButton, this))
    , m_open(new QPushButton(Texts::kOpenSafeButton, this))
    , m_import(new QPushButton(Texts::kImportSafeButton, this))
    , m_recentLabel(new QLabel(Texts::kRecentSafesLabel, this))
    , m_recent(new QListWidget(this))
{
    setObjectName(QStringLiteral("startPage"));
    m_create->setObjectName(QStringLiteral("createSafeButton"));
    m_open->setObjectName(QStringLiteral("openSafeButton"));
    m_import->setObjectName(QStringLiteral("importSafeButton"));
    m_recentLabel->setObjectName(QStringLiteral("recentSafesLabel"));
    m_recentLabel->setBuddy(m_recent);
    m_recent->setObjectName(QStringLiteral("recentSafes"));

    auto *column = new QVBoxLayout;
    column->addWidget(m_create);
    column->addWidget(m_open);
    column->addWidget(m_import);
    column->addSpacing(12);
    column->addWidget(m_recentLabel);
    column->addWidget(m_recent, 1);
    auto *centre = new QWidget(this);
    centre->setLayout(column);
    centre->setMaximumWidth(kColumnWidth);
    auto *row = new QHBoxLayout(this);
    // The 1:2:1 stretches give the column about half the width until its maximum stops it: a page
    // 1000 wide would give it 500, so it stays at 420 and the sides share the rest.
    row->addStretch(1);
    row->addWidget(centre, 2);
    row->addStretch(1);
    setFocusProxy(m_create);

    connect(m_create, &QPushButton::clicked, this, &StartPage::NewRequested);
    connect(m_open, &QPushButton::clicked, this, &StartPage::OpenRequested);
    connect(m_import, &QPushButton::clicked, this, &StartPage::ImportRequested);
    connect(m_recent, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        emit RecentRequested(item->data(Qt::UserRole).toString());
    });
}

void StartPage::ShowRecent(const QStringList &paths)
{
    m_recent->clear();
    for (const QString &path : paths) {
        // Naming the list as parent appends the row and makes the list its owner, so the clear()
        // above deletes it on the next call.
        auto *item = new QListWidgetItem(QFileInfo(path).fileName(), m_recent);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
        // The name alone may be the same for two folders: the reader hears the whole path.
        item->setData(Qt::AccessibleDescriptionRole, path);
    }
    // With a current row, Enter chooses the first path as soon as the list has the focus.
    if (m_recent->count() > 0)
        m_recent->setCurrentRow(0);
    m_recent->setVisible(!paths.isEmpty());
    m_recentLabel->setVisible(!paths.isEmpty());
}

void StartPage::SetKeys(const QKeySequence &newKey, const QKeySequence &openKey)
{
    m_create->setToolTip(WithKey(Texts::kCreateSafeButton, newKey));
    m_open->setToolTip(WithKey(Texts::kOpenSafeButton, openKey));
}
