/*
 * Wraps Qt painting in brush, pen and font objects plus a canvas that draws with them. Each setter
 * stores its value and emits Changed, and QtBrush, QtPen and QtFont turn the stored values into Qt
 * objects when drawing. TCanvas creates and owns one brush, one pen and one font, and draws only
 * while a painter has been set from outside. Without a painter every drawing call returns at once,
 * while the text measures still work.
 */
#include "platform/vcl/Canvas.h"

#include <QFontMetrics>
#include <QPainter>

void TBrush::SetColor(TColor value)
{
    FColor = value;
    emit Changed();
}

void TBrush::SetStyle(TBrushStyle value)
{
    FStyle = value;
    emit Changed();
}

// A clear brush gives Qt::NoBrush. Each hatch style keeps the brush colour with the matching Qt
// pattern, and bsSolid falls to the default branch as a solid fill.
QBrush TBrush::QtBrush() const
{
    const QColor color = ColorToQColor(FColor);
    switch (FStyle) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(color, Qt::HorPattern);
    case bsVertical: return QBrush(color, Qt::VerPattern);
    case bsFDiagonal: return QBrush(color, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(color, Qt::BDiagPattern);
    case bsCross: return QBrush(color, Qt::CrossPattern);
    case bsDiagCross: return QBrush(color, Qt::DiagCrossPattern);
    default: return QBrush(color);
    }
}

void TPen::SetColor(TColor value)
{
    FColor = value;
    emit Changed();
}

void TPen::SetWidth(int value)
{
    // Negative widths are clamped to 0, which Qt draws as a one-pixel cosmetic pen.
    FWidth = value < 0 ? 0 : value;
    emit Changed();
}

void TPen::SetStyle(TPenStyle value)
{
    FStyle = value;
    emit Changed();
}

QPen TPen::QtPen() const
{
    // A clear pen draws nothing, whatever its colour or width.
    if (FStyle == psClear)
        return QPen(Qt::NoPen);
    QPen pen(ColorToQColor(FColor), FWidth);
    switch (FStyle) {
    case psDash: pen.setStyle(Qt::DashLine); break;
    case psDot: pen.setStyle(Qt::DotLine); break;
    case psDashDot: pen.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    // psSolid and psInsideFrame keep the solid line the QPen was built with.
    default: break;
    }
    return pen;
}

TFont::TFont(QObject* parent)
    : QObject(parent)
{
}

void TFont::SetName(const QString& value)
{
    FFont.setFamily(value);
    emit Changed();
}

void TFont::SetSize(int value)
{
    // A size of zero or less keeps the old point size, but Changed is still emitted.
    if (value > 0)
        FFont.setPointSize(value);
    emit Changed();
}

void TFont::SetColor(TColor value)
{
    FColor = value;
    emit Changed();
}

TFontStyles TFont::Style() const
{
    // The style is read back from the QFont flags each time rather than stored separately.
    TFontStyles style;
    if (FFont.bold()) style |= fsBold;
    if (FFont.italic()) style |= fsItalic;
    if (FFont.underline()) style |= fsUnderline;
    if (FFont.strikeOut()) style |= fsStrikeOut;
    return style;
}

void TFont::SetStyle(TFontStyles value)
{
    FFont.setBold(value.testFlag(fsBold));
    FFont.setItalic(value.testFlag(fsItalic));
    FFont.setUnderline(value.testFlag(fsUnderline));
    FFont.setStrikeOut(value.testFlag(fsStrikeOut));
    emit Changed();
}

void TFont::Assign(const TFont* source)
{
    // Null or self assignment is a no-op and emits no Changed.
    if (!source || source == this)
        return;
    FFont = source->FFont;
    FColor = source->FColor;
    emit Changed();
}

void TFont::SetQtFont(const QFont& font)
{
    FFont = font;
    emit Changed();
}

TCanvas::TCanvas(QObject* parent)
    : QObject(parent)
    , FBrush(new TBrush())
    , FPen(new TPen())
    , FFont(new TFont())
{
    // Parenting the tools to the canvas makes Qt delete them along with it.
    FBrush->setParent(this);
    FPen->setParent(this);
    FFont->setParent(this);
}

void TCanvas::FillRect(const QRect& rect)
{
    // A clear brush leaves the rectangle untouched.
    if (FPainter && FBrush->Style() != bsClear)
        FPainter->fillRect(rect, FBrush->QtBrush());
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    if (!FPainter)
        return;
    FPainter->setFont(FFont->QtFont());
    const QFontMetrics metrics(FFont->QtFont());
    // The background box is sized from the font metrics. For example, text 40 px wide in a 16 px
    // font at (10, 5) fills 10,5 to 50,21.
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    if (FBrush->Style() != bsClear)
        FPainter->fillRect(box, FBrush->QtBrush());
    FPainter->setPen(ColorToQColor(FFont->Color()));
    // drawText takes the baseline, so the ascent is added to put the top of the text at y.
    FPainter->drawText(QPoint(x, y + metrics.ascent()), text);
}

void TCanvas::TextRect(const QRect& rect, int x, int y, const QString& text)
{
    if (!FPainter)
        return;
    FillRect(rect);
    // save and restore keep the clip, font and pen set here from leaking into later drawing on the
    // same painter.
    FPainter->save();
    FPainter->setClipRect(rect, Qt::IntersectClip);
    FPainter->setFont(FFont->QtFont());
    FPainter->setPen(ColorToQColor(FFont->Color()));
    FPainter->drawText(QPoint(x, y + QFontMetrics(FFont->QtFont()).ascent()), text);
    FPainter->restore();
}

int TCanvas::TextWidth(const QString& text) const
{
    return QFontMetrics(FFont->QtFont()).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString&) const
{
    // The height is the font's line height and does not depend on the text.
    return QFontMetrics(FFont->QtFont()).height();
}
