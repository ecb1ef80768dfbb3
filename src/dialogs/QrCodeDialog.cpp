/*
 * Turns a text into a QR code picture and shows it above a hint that names the card. The
 * constructor calls Encode once, while it initializes m_picture, and the label displays a pixmap
 * made from that image. Encode is static, so it also works without a dialog.
 */
#include "dialogs/QrCodeDialog.h"

#include "resources/Texts.h"
#include "security/SecretMemory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <qrencode.h>

#include <memory>

namespace {

constexpr int kQuietModules = 4;
constexpr int kModulePixels = 6;

struct QrCodeFree
{
    void operator()(QRcode *code) const
    {
        // The modules spell out the secret, so they go the way of other secrets.
        WipeMemory(code->data, std::size_t(code->width) * std::size_t(code->width));
        QRcode_free(code);
    }
};

} // namespace

QImage QrCodeDialog::Encode(const QString &text, int scale)
{
    QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest code that fits; the final 1 keeps upper and
    // lower case apart.
    const std::unique_ptr<QRcode, QrCodeFree> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    // Wiped before the null check, so the UTF-8 copy is cleared when encoding fails too.
    WipeBytes(utf8);
    if (!code)
        return {};
    // The quiet zone counts on both sides: a code 21 modules wide at scale 6 gives (21 + 8) * 6 =
    // 174 pixels.
    const int side = (code->width + 2 * kQuietModules) * scale;
    QImage image(side, side, QImage::Format_Mono);
    // Colour 1 is white, so this covers the quiet zone and the light modules, and the loops draw
    // only the black ones.
    image.fill(1);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The low bit of each byte is the module's colour: 1 for black.
            if ((code->data[y * code->width + x] & 1) == 0)
                continue;
            // One module becomes a square of scale by scale pixels; at scale 6 the first column
            // covers pixels 24 to 29.
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    image.setPixel((x + kQuietModules) * scale + dx,
                                   (y + kQuietModules) * scale + dy, 0);
        }
    }
    return image;
}

QrCodeDialog::QrCodeDialog(QWidget *owner, const QString &cardName, const QString &uri)
    : ModalDialog(owner)
    , m_picture(Encode(uri, kModulePixels))
{
    setWindowTitle(Texts::kQrCodeCaption);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("qrCode"));
    picture->setPixmap(QPixmap::fromImage(m_picture));
    picture->setAlignment(Qt::AlignCenter);
    picture->setAccessibleName(Texts::kQrCodeCaption);
    auto *hint = new QLabel(Texts::kQrCodeHint.arg(cardName), this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    Body()->addWidget(picture);
    Body()->addWidget(hint);
    auto *row = new QHBoxLayout;
    QPushButton *close = AddButton(Texts::kOkButton, QStringLiteral("ok"), row);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &ModalDialog::accept);
    Footer()->addLayout(row);
}
