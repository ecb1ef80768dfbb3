/*
 * Shows the program's icon beside its version text, with an OK button as the way to accept. The
 * constructor puts the icon row in the body and the button in the footer; Initialize hides the
 * input panel, as there is no field to type in.
 */
#include "dialogs/AboutDialog.h"

#include "resources/Icons.h"
#include "resources/Texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget *owner)
    : ModalDialog(owner)
{
    setWindowTitle(Texts::kAboutCaption);
    setWindowIcon(ProgramIcon());
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("programIcon"));
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    auto *version = new QLabel(Texts::kVersionText, this);
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);

    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    // The stretch gives the text all the width the icon leaves, and the text is centred in that.
    row->addWidget(version, 1);
    Body()->addLayout(row);
    // The desktop stand-in for the OK button in the caption.
    auto *buttons = new QHBoxLayout;
    QPushButton *ok = AddButton(Texts::kOkButton, QStringLiteral("ok"), buttons);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ModalDialog::accept);
    Footer()->addLayout(buttons);
}

void AboutDialog::Initialize()
{
    HideInputPanel();
}
