/*
 * Shows the lock screen and turns Return or the button into one UnlockRequested signal. The view
 * does not check the password itself: the receiver answers by calling ShowWrongPassword or
 * ShowMessage, which leave the field empty and focused for another try.
 */
#include "views/LockView.h"

#include "resources/Texts.h"
#include "security/SecretMemory.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
    // Without this, QLabel would guess the format and could render a file name that looks like
    // markup as rich text.
    m_name->setTextFormat(Qt::PlainText);
    auto *prompt = new QLabel(Texts::kPasswordLabel, this);
    prompt->setBuddy(m_field);
    m_field->setObjectName(QStringLiteral("unlockPassword"));
    m_field->setEchoMode(QLineEdit::Password);
    auto *unlock = new QPushButton(Texts::kUnlockButton, this);
    unlock->setObjectName(QStringLiteral("unlockButton"));
    m_message->setObjectName(QStringLiteral("unlockMessage"));
    m_message->setTextFormat(Qt::PlainText);

    auto *column = new QVBoxLayout(this);
    // The stretches of 1 and 2 split the spare height: of 300 pixels, 100 go above the widgets and
    // 200 below.
    column->addStretch(1);
    for (QWidget *widget : {static_cast<QWidget *>(locked), static_cast<QWidget *>(m_name),
                            static_cast<QWidget *>(prompt), static_cast<QWidget *>(m_field),
                            static_cast<QWidget *>(unlock), static_cast<QWidget *>(m_message)}) {
        column->addWidget(widget);
    }
    column->addStretch(2);
    connect(m_field, &QLineEdit::returnPressed, this, &LockView::RequestUnlock);
    connect(unlock, &QPushButton::clicked, this, &LockView::RequestUnlock);
}

void LockView::ShowLocked(const QString &safePath)
{
    m_name->setText(QFileInfo(safePath).fileName());
    m_name->setToolTip(safePath);
    m_field->clear();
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
    // The field is emptied before the signal, and the local copy is wiped only after it, so
    // directly connected slots can still read the password.
    QString password = m_field->text();
    m_field->clear();
    emit UnlockRequested(password);
    WipeText(password);
}
