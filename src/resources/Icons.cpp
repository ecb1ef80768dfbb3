#include "resources/Icons.h"

#include "resources/CommandPictures.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

using Drawing = std::function<void(QPainter &)>;

// Paints a picture drawn on a 16 x 16 grid at several sizes, so it stays sharp where the
// desktop shows it larger (the program icon in the title bar and task switcher).
QIcon Render(const Drawing &draw)
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPen Outline(const QColor &color, qreal width = 1.0)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A steel safe with a round dial and a handle: the program and the root of the tree.
void DrawSafe(QPainter &p)
{
    p.setPen(Outline(QColor(40, 44, 52)));
    p.setBrush(QColor(96, 104, 118));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 12), 1.5, 1.5);
    p.setBrush(QColor(150, 158, 172));
    p.drawRoundedRect(QRectF(3.5, 3.5, 9, 8), 1, 1);
    p.setBrush(QColor(230, 190, 60));
    p.drawEllipse(QPointF(8, 7.5), 2.4, 2.4);
    p.drawLine(QPointF(8, 7.5), QPointF(9.6, 5.9));
    p.setBrush(QColor(40, 44, 52));
    p.drawRect(QRectF(3, 13.5, 2, 1.5));
    p.drawRect(QRectF(11, 13.5, 2, 1.5));
}

// A yellow folder with a tab: a category.
void DrawFolder(QPainter &p)
{
    p.setPen(Outline(QColor(150, 110, 20)));
    p.setBrush(QColor(235, 190, 70));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(250, 215, 110));
    p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

// An index card with a coloured header and text lines: a card.
void DrawCard(QPainter &p)
{
    p.setPen(Outline(QColor(60, 80, 120)));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 10), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 120, 200));
    p.drawRect(QRectF(2, 4, 12, 2.5));
    p.setPen(Outline(QColor(120, 130, 150)));
    p.drawLine(QPointF(4, 8.5), QPointF(12, 8.5));
    p.drawLine(QPointF(4, 11), QPointF(10, 11));
}

// A pencil: Enable Editing.
void DrawPencil(QPainter &p)
{
    p.translate(8, 8);
    p.rotate(-45);
    p.setPen(Outline(QColor(60, 50, 30)));
    p.setBrush(QColor(240, 190, 40));
    p.drawRect(QRectF(-4.5, -1.8, 8, 3.6));
    p.setBrush(QColor(230, 120, 140));
    p.drawRect(QRectF(3.5, -1.8, 2.5, 3.6));
    QPainterPath tip;
    tip.moveTo(-4.5, -1.8);
    tip.lineTo(-7.5, 0);
    tip.lineTo(-4.5, 1.8);
    tip.closeSubpath();
    p.setBrush(QColor(245, 220, 180));
    p.drawPath(tip);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(-7, 0), 0.6, 0.6);
}

// An open eye: Show Values.
void DrawEye(QPainter &p)
{
    QPainterPath eye;
    eye.moveTo(1, 8);
    eye.quadTo(8, 1, 15, 8);
    eye.quadTo(8, 15, 1, 8);
    p.setPen(Outline(QColor(30, 30, 30)));
    p.setBrush(Qt::white);
    p.drawPath(eye);
    p.setBrush(QColor(50, 120, 200));
    p.drawEllipse(QPointF(8, 8), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(8, 8), 1.3, 1.3);
}

void DrawSheet(QPainter &p, const QRectF &rect)
{
    p.setPen(Outline(QColor(70, 80, 100)));
    p.setBrush(Qt::white);
    p.drawRect(rect);
    p.setPen(Outline(QColor(150, 160, 180)));
    for (qreal y = rect.top() + 2.5; y < rect.bottom() - 1; y += 2)
        p.drawLine(QPointF(rect.left() + 1.5, y), QPointF(rect.right() - 1.5, y));
}

// Two overlapping sheets: Copy.
void DrawCopy(QPainter &p)
{
    DrawSheet(p, QRectF(1.5, 1.5, 8, 10));
    DrawSheet(p, QRectF(6.5, 4.5, 8, 10));
}

// A clipboard with a sheet and a clip: Paste.
void DrawPaste(QPainter &p)
{
    p.setPen(Outline(QColor(100, 60, 20)));
    p.setBrush(QColor(180, 120, 60));
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 13), 1, 1);
    DrawSheet(p, QRectF(4.5, 4.5, 7, 9));
    p.setPen(Outline(QColor(60, 60, 60)));
    p.setBrush(QColor(190, 190, 200));
    p.drawRoundedRect(QRectF(5.5, 1, 5, 3), 1, 1);
}

// A golden key: Paste Password.
void DrawKey(QPainter &p)
{
    p.setPen(Outline(QColor(120, 90, 10), 1.2));
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(QPointF(4.5, 8), 3.2, 3.2);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(4.5, 8), 1.1, 1.1);
    p.setPen(Outline(QColor(120, 90, 10), 2));
    p.drawLine(QPointF(7.7, 8), QPointF(14.5, 8));
    p.drawLine(QPointF(12.5, 8), QPointF(12.5, 11));
    p.drawLine(QPointF(14.5, 8), QPointF(14.5, 10.5));
}

// A clock with a red warning mark: Show Not Actual Passwords.
void DrawClock(QPainter &p)
{
    p.setPen(Outline(QColor(40, 40, 40), 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(7, 8), 5.8, 5.8);
    p.drawLine(QPointF(7, 8), QPointF(7, 4.2));
    p.drawLine(QPointF(7, 8), QPointF(9.8, 9.6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 30));
    p.drawEllipse(QPointF(12.5, 3.5), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(12, 1.6, 1, 2.4));
    p.drawRect(QRectF(12, 4.6, 1, 1));
}

// The eye struck through: a shown password field's action that hides it again.
void DrawClosedEye(QPainter &p)
{
    DrawEye(p);
    p.setPen(Outline(QColor(190, 30, 30), 1.6));
    p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
}

} // namespace

namespace {

// The tree asks for its pictures once per item, so they are drawn once per run. The cache
// is dropped when the application object goes, before the pixmaps would outlive it.
QIcon *TreeIcons()
{
    static QIcon *icons = nullptr;
    if (!icons) {
        icons = new QIcon[3]{Render(DrawSafe), Render(DrawFolder), Render(DrawCard)};
        qAddPostRoutine([] {
            delete[] icons;
            icons = nullptr;
        });
    }
    return icons;
}

} // namespace

QIcon ProgramIcon()
{
    return TreeIcons()[static_cast<int>(TreeItemKind::Root)];
}

QIcon TreeItemIcon(TreeItemKind kind)
{
    const int index = static_cast<int>(kind);
    if (index < 0 || index > 2)
        return {};
    return TreeIcons()[index];
}

QIcon ToolbarIcon(ToolbarPicture picture)
{
    switch (picture) {
    case ToolbarPicture::EnableEditing:
        return Render(DrawPencil);
    case ToolbarPicture::ShowValues:
        return Render(DrawEye);
    case ToolbarPicture::Copy:
        return Render(DrawCopy);
    case ToolbarPicture::Paste:
        return Render(DrawPaste);
    case ToolbarPicture::PastePassword:
        return Render(DrawKey);
    case ToolbarPicture::ShowNotActual:
        return Render(DrawClock);
    case ToolbarPicture::Save:
        return Render(CommandPictures::DrawDisk);
    case ToolbarPicture::Lock:
        return Render(CommandPictures::DrawPadlock);
    case ToolbarPicture::AddCard:
        return Render(CommandPictures::DrawNewCard);
    case ToolbarPicture::CopyLogin:
        return Render(CommandPictures::DrawPerson);
    case ToolbarPicture::CopyPassword:
        return Render(CommandPictures::DrawCopiedKey);
    case ToolbarPicture::GeneratePassword:
        return Render(CommandPictures::DrawDie);
    }
    return {};
}

QIcon PasswordRevealIcon(PasswordShown shown)
{
    return shown == PasswordShown::No ? Render(DrawEye) : Render(DrawClosedEye);
}
