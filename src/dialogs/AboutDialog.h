#pragma once

#include "dialogs/ModalDialog.h"

// Shows the program's icon and version.
class AboutDialog : public ModalDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *owner);

protected:
    void Initialize() override;
};
