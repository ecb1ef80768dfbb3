#pragma once

#include "dialogs/ModalDialog.h"

#include <QImage>

class QLabel;

// Shows a card's one-time password as a QR code, to move it to an authenticator app on a
// phone by scanning the screen.
class QrCodeDialog : public ModalDialog
{
    Q_OBJECT
public:
    QrCodeDialog(QWidget *owner, const QString &cardName, const QString &uri);

    // The code as black modules on white, each `scale` pixels, with the quiet zone of four
    // modules that readers need around it; null when the text is too long for a QR code.
    static QImage Encode(const QString &text, int scale);
    // The picture the dialog shows (objectName "qrCode").
    QImage Picture() const { return m_picture; }

private:
    QImage m_picture;
};
