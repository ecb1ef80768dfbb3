#pragma once

#include "dialogs/EditingDialog.h"

class QLineEdit;

class QRadioButton;

// Asks for a search text and where to start.
class FindDialog : public EditingDialog
{
    Q_OBJECT
public:
    FindDialog(QWidget *owner, GeneratorSettings &settings);
    const QString &Text() const { return m_text; }
    // Puts a text into the field before the dialog shows, selected so typing replaces it.
    void SetText(const QString &text);
    bool StartFromFirst() const { return m_startFromFirst; }

protected:
    bool AcceptFields() override;
    void Initialize() override;
    QWidget *EditTarget() const override;

private:
    QLineEdit *m_edit;           // objectName "searchText"
    QRadioButton *m_fromCurrent; // objectName "startFromCurrent"
    QRadioButton *m_fromFirst;   // objectName "startFromFirst"
    QString m_text;
    bool m_startFromFirst = false;
};
