/*
 * Paints a Windows-style caption button with QPainter, using colours from the application palette:
 * an optional bevel, then a sign picked by the low byte of the state. The painter's state is saved
 * before drawing and restored after, so the caller gets its pen, brush and font back.
 */
#include "platform/windows/DrawFrame.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPen>

#include <algorithm>

bool DrawFrameControl(QPainter& painter, const QRect& rect, UINT type, UINT state)
{
    // Rejected before painter.save(), so each save below has its matching restore.
    if (type != DFC_CAPTION || rect.width() <= 0 || rect.height() <= 0)
        return false;
    const QPalette palette = QGuiApplication::palette();
    painter.save();
    // Light top and left edges with dark bottom and right edges look raised; DFCS_PUSHED swaps the
    // colours so the button looks sunken.
    if (!(state & DFCS_FLAT)) {
        const bool pushed = (state & DFCS_PUSHED) != 0;
        painter.setPen(palette.color(pushed ? QPalette::Dark : QPalette::Light));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(palette.color(pushed ? QPalette::Light : QPalette::Dark));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
    }
    // The sign fills the middle of the button, as the caption buttons do.
    const int side = std::max(3, std::min(rect.width(), rect.height()) * 3 / 5);
    QRect sign(0, 0, side, side);
    sign.moveCenter(rect.center());
    if (state & DFCS_PUSHED)
        sign.translate(1, 1);
    const QColor ink = palette.color((state & DFCS_INACTIVE) ? QPalette::Disabled : QPalette::Active,
                                     QPalette::ButtonText);
    // Stroke width grows with the sign: side 9 gives 1, side 21 gives 3.
    const int width = std::max(1, side / 7);
    QPen pen(ink, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Any other low byte draws only the bevel and still returns true.
    switch (state & 0xFF) {
    case DFCS_CAPTIONCLOSE:
        painter.drawLine(sign.topLeft(), sign.bottomRight());
        painter.drawLine(sign.topRight(), sign.bottomLeft());
        break;
    case DFCS_CAPTIONMIN:
        painter.fillRect(QRect(sign.left(), sign.bottom() - width * 2 + 1, sign.width(), width * 2), ink);
        break;
    case DFCS_CAPTIONMAX:
        painter.drawRect(sign.adjusted(0, 0, -1, -1));
        painter.fillRect(QRect(sign.left(), sign.top(), sign.width(), width * 2), ink);
        break;
    case DFCS_CAPTIONRESTORE: {
        // The front square is filled with the button colour first, hiding the back square's lines
        // behind it.
        const int inner = side * 2 / 3;
        const QRect back(sign.right() - inner + 1, sign.top(), inner, inner);
        const QRect front(sign.left(), sign.bottom() - inner + 1, inner, inner);
        painter.drawRect(back.adjusted(0, 0, -1, -1));
        painter.fillRect(front, palette.color(QPalette::Button));
        painter.drawRect(front.adjusted(0, 0, -1, -1));
        painter.fillRect(QRect(front.left(), front.top(), front.width(), width * 2), ink);
        break;
    }
    case DFCS_CAPTIONHELP: {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(side + side / 3);
        painter.setFont(font);
        // Centred on rect rather than sign, so the pushed offset does not move the question mark.
        painter.drawText(rect, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    default:
        break;
    }
    painter.restore();
    return true;
}
