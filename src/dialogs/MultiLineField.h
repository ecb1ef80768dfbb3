#pragma once

#include <QPlainTextEdit>

// A field for a value of several lines (a note, an address): Enter starts a new line, Tab
// moves on to the next control, and at most MaxLength characters fit, as in a one-line
// field.
class MultiLineField : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MultiLineField(QWidget *parent);

    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    QString Text() const { return toPlainText(); }
    void SetText(const QString &text) { setPlainText(text); }

    QSize sizeHint() const override;

private:
    void KeepWithinLimit();

    int m_maxLength = 32767;
    bool m_trimming = false;
};
