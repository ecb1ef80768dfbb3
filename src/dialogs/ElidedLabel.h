#pragma once

#include <QLabel>

// A one-line label for a long text such as a file path: what does not fit is cut out of
// the middle, so both ends (the folder and the file name) stay readable, and the whole
// text is the tool tip and the name a screen reader reads.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent);

    void SetFullText(const QString &text);
    const QString &FullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Elide();

    QString m_fullText;
};
