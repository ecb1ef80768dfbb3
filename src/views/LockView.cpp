/*
 * Builds a small panel with the safe's name, a password field and a message line, and passes a
 * typed password on by signal. It does not check the password itself: RequestUnlock emits
 * UnlockRequested, and a failed try is reported back through ShowWrongPassword or ShowMessage.
 * Both of these and ShowLocked leave the field empty and ask for the focus, so typing can start at
 * once.
 */
#include "views/LockView.h"

#include "resources/Texts.h"
#include "security/SecretMemory.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPanelWidth = 320;

} // namespace

LockView::LockView(QWidget *parent)
    : QWidget(parent)
    , m_name(new QLabel(this))
    , m_field(new QLineEdit(this))
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("lockView"));
    auto *locked = new QLabel(Texts::kLockedLabel, this);
    locked->setObjectName(QStringLiteral("lockedLabel"));
    m_name->setObjectName(QStringLiteral("lockedSafeName"));
    // Plain text, so a file name with markup characters appears as it is instead of being read as
    // rich text.
    m_name->setTextFormat(Qt::PlainText);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    auto *prompt = new QLabel(Texts::kPasswordLabel, this);
    prompt->setBuddy(m_field);
    m_field->setObjectName(QStringLiteral("unlockPassword"));
    m_field->setEchoMode(QLineEdit::Password);
    auto *unlock = new QPushButton(Texts::kUnlockButton, this);
    unlock->setObjectName(QStringLiteral("unlockButton"));
    m_message->setObjectName(QStringLiteral("unlockMessage"));
    m_message->setTextFormat(Qt::PlainText);

    // A compact panel in the middle of the window, as wide as a password field needs,
    // whatever the window's size.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("lockPanel"));
    // Gives 240, so the panel's width stays between 240 and 320 pixels.
    panel->setMinimumWidth(kPanelWidth * 3 / 4);
    panel->setMaximumWidth(kPanelWidth);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : {static_cast<QWidget *>(locked), static_cast<QWidget *>(m_name),
                            static_cast<QWidget *>(prompt), static_cast<QWidget *>(m_field),
                            static_cast<QWidget *>(unlock), static_cast<QWidget *>(m_message)}) {
        column->addWidget(widget);
    }
    unlock->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    column->setAlignment(unlock, Qt::AlignRight);
    m_message->setWordWrap(true);
    auto *centre = new QGridLayout(this);
    centre->addWidget(panel, 1, 1);
    // Spare height is shared 1 to 2, which puts the panel above the middle: of 300 spare pixels,
    // about 100 go above it and 200 below.
    centre->setRowStretch(0, 1);
    centre->setRowStretch(2, 2);
    centre->setColumnStretch(0, 1);
    centre->setColumnStretch(2, 1);
    connect(m_field, &QLineEdit::returnPressed, this, &LockView::RequestUnlock);
    connect(unlock, &QPushButton::clicked, this, &LockView::RequestUnlock);
}

void LockView::ShowLocked(const QString &safePath)
{
    m_name->setText(QFileInfo(safePath).fileName());
    m_name->setToolTip(safePath);
    m_field->clear();
    // A message from an earlier try would otherwise still stand there at the next lock.
    m_message->clear();
    show();
    m_field->setFocus();
}

void LockView::ShowWrongPassword()
{
    ShowMessage(Texts::kPasswordIncorrect);
}

void LockView::ShowMessage(const QString &message)
{
    m_message->setText(message);
    m_field->clear();
    m_field->setFocus();
}

void LockView::RequestUnlock()
{
    QString password = m_field->text();
    m_field->clear();
    emit UnlockRequested(password);
    // Has to follow the emit, because directly connected slots read this same string by reference
    // while it runs.
    WipeText(password);
}
