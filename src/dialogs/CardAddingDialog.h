#pragma once

#include "dialogs/EditingDialog.h"

class QLineEdit;
#include "document/CardTemplates.h"

class QTreeWidget;

// Asks for the name of a new card and the template to build it from.
class CardAddingDialog : public EditingDialog
{
    Q_OBJECT
public:
    static constexpr int kNameLimit = 256;

    CardAddingDialog(QWidget *owner, GeneratorSettings &settings);
    void SetTemplates(const CardTemplate *table);
    const QString &CardName() const { return m_cardName; }
    int TemplateIndex() const { return m_templateIndex; }

protected:
    bool AcceptFields() override;
    void Initialize() override;
    QWidget *EditTarget() const override;

private:
    void FitTemplateList();

    QLineEdit *m_nameEdit;       // objectName "cardName"
    QTreeWidget *m_templateList; // objectName "templates"
    const CardTemplate *m_templates = nullptr;
    QString m_cardName;
    int m_templateIndex = 0;
};
