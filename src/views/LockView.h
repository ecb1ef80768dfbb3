#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// What the window shows of a locked safe: its name and a field for its password, nothing
// of its tree or values.
class LockView : public QWidget
{
    Q_OBJECT
public:
    explicit LockView(QWidget *parent = nullptr);

    // Shows the safe's name and an empty password field that takes the focus.
    void ShowLocked(const QString &safePath);
    // Says the password was wrong and empties the field for another try.
    void ShowWrongPassword();
    // Shows a message in place of the password hint (e.g. not enough memory).
    void ShowMessage(const QString &message);

signals:
    // The user asks to unlock with this password.
    void UnlockRequested(const QString &password);

private:
    void RequestUnlock();

    QLabel *m_name;     // objectName "lockedSafeName"
    QLineEdit *m_field; // objectName "unlockPassword"
    QLabel *m_message;  // objectName "unlockMessage"
};
