#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

// The line under a field where a new password is chosen: a bar of five steps and the
// estimate in words with the time a guesser needs ("Strength: weak (guessed in about
// 2 minutes)"). It follows the field as the user types.
class PasswordStrengthMeter : public QWidget
{
    Q_OBJECT
public:
    explicit PasswordStrengthMeter(QWidget *parent);

    // Rates the field's text now and after each change.
    void Follow(QLineEdit *field);
    void Follow(QPlainTextEdit *field);
    // Rates `password`: the bar shows its step, the line its words and guess time.
    void Rate(const QString &password);

private:
    QProgressBar *m_bar; // objectName "strengthBar"
    QLabel *m_text;      // objectName "strengthText"
};
