/*
 * Paints six toolbar pictures as vector shapes. ToolbarIcon hands each one to Render, which runs
 * it on a fresh painter scaled for 16, 32 and 48 pixels, so coordinates are grid units, not
 * pixels. Later shapes cover earlier ones, and a pen or brush stays set until it is changed, so
 * the order of calls is part of each picture.
 */
#include "resources/CommandPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPen Outline(const QColor &color, qreal width = 1.0)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Leaves a white pen and a green brush behind, so a caller draws it last or sets both again.
// Around (11.5, 11.5) the disc reaches 11.5 + 3.6 = 15.1, still inside the grid.
void DrawPlus(QPainter &p, const QPointF &centre)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 150, 60));
    p.drawEllipse(centre, 3.6, 3.6);
    p.setPen(Outline(Qt::white, 1.4));
    p.drawLine(centre - QPointF(2, 0), centre + QPointF(2, 0));
    p.drawLine(centre - QPointF(0, 2), centre + QPointF(0, 2));
}

} // namespace

namespace CommandPictures {

void DrawDisk(QPainter &p)
{
    p.setPen(Outline(QColor(30, 50, 90)));
    p.setBrush(QColor(60, 100, 180));
    // Edges at .5 let a pen 1 wide cover whole grid cells: the one at 1.5 fills 1 to 2, which
    // keeps it crisp at 16 pixels.
    QPainterPath body;
    body.moveTo(1.5, 1.5);
    body.lineTo(12.5, 1.5);
    body.lineTo(14.5, 3.5);
    body.lineTo(14.5, 14.5);
    body.lineTo(1.5, 14.5);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(220, 225, 235));
    p.drawRect(QRectF(4, 1.5, 7, 4.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 8.5, 9, 6));
    p.setPen(Outline(QColor(150, 160, 180)));
    p.drawLine(QPointF(5, 10.5), QPointF(11, 10.5));
    p.drawLine(QPointF(5, 12.5), QPointF(11, 12.5));
}

void DrawPadlock(QPainter &p)
{
    p.setPen(Outline(QColor(90, 90, 100), 1.8));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(4.5, 7.5);
    shackle.lineTo(4.5, 5);
    // Starts at the left end, 180 degrees; the negative sweep runs clockwise over the top to
    // (11.5, 5). A positive one would bulge downwards.
    shackle.arcTo(QRectF(4.5, 1.5, 7, 7), 180, -180);
    shackle.lineTo(11.5, 7.5);
    p.drawPath(shackle);
    // The body comes after the shackle to hide the ends of its legs at 7.5.
    p.setPen(Outline(QColor(120, 80, 10)));
    p.setBrush(QColor(230, 180, 40));
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 10));
    p.drawEllipse(QPointF(8, 10.5), 1.2, 1.2);
    p.drawRect(QRectF(7.5, 10.5, 1, 2.5));
}

void DrawNewCard(QPainter &p)
{
    p.setPen(Outline(QColor(60, 80, 120)));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(1.5, 2.5, 11, 9), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 120, 200));
    p.drawRect(QRectF(2, 3, 10, 2.5));
    p.setPen(Outline(QColor(120, 130, 150)));
    p.drawLine(QPointF(3.5, 7.5), QPointF(10, 7.5));
    DrawPlus(p, QPointF(11.5, 11.5));
}

void DrawPerson(QPainter &p)
{
    p.setPen(Outline(QColor(40, 60, 90)));
    p.setBrush(QColor(90, 140, 210));
    QPainterPath shoulders;
    shoulders.moveTo(2, 15);
    // The control points at 9.5 lift the curve only to (15 + 6 * 9.5 + 15) / 8 = 10.875, so it
    // stays below the head, which ends at 5.5 + 3.8 = 9.3.
    shoulders.cubicTo(2, 9.5, 14, 9.5, 14, 15);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(QPointF(8, 5.5), 3.5, 3.8);
}

void DrawCopiedKey(QPainter &p)
{
    p.setPen(Outline(QColor(70, 80, 100)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 1.5, 8, 10));
    p.setPen(Outline(QColor(120, 90, 10), 1.2));
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(QPointF(4, 11), 2.8, 2.8);
    p.setPen(Outline(QColor(120, 90, 10), 1.8));
    p.drawLine(QPointF(6.8, 11), QPointF(14, 11));
    p.drawLine(QPointF(12, 11), QPointF(12, 13.5));
    p.drawLine(QPointF(14, 11), QPointF(14, 13));
}

void DrawDie(QPainter &p)
{
    p.setPen(Outline(QColor(60, 60, 70)));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 30, 40));
    for (const QPointF &dot : {QPointF(4.8, 4.8), QPointF(11.2, 4.8), QPointF(8, 8),
                               QPointF(4.8, 11.2), QPointF(11.2, 11.2)})
        p.drawEllipse(dot, 1.3, 1.3);
}

} // namespace CommandPictures
