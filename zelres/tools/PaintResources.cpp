// Paints the pictures of the resource library ZELRes.dll and the module icon
// BQ_ICO, and writes them as files that the build compiles in:
//
//   zelres_paint --bitmaps <folder>   BITMAP/<n>.bmp for n = 1..15, 51..54, 101..110
//                --icon <file.ico>    the module icon BQ_ICO (16, 24, 32, 48 px)
//                --sheet <file.png>   a contact sheet of everything, scaled up
//
// Every bitmap is a 24-bit BMP with a fuchsia ($FF00FF) background, which
// image lists and button glyphs take as transparent. Bitmaps 1 to 15 (record
// commands, correction commands) are one 16x16 image; 51 to 54 (OK, Cancel, Close, Settings buttons) and 101
// to 110 (navigator buttons) are glyphs of two 16x16 images side by side, 32x16:
// normal and disabled.
//
// The output is committed (zelres/resources/BITMAP, module/resources/ICON); the
// build does not run this program. To regenerate after changing a picture:
//   cmake --build <build> --target zelres_regenerate
// (see zelres/CMakeLists.txt), then look at <build>/zelres/contact_sheet.png.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// Alpha is set to FF, so a comparison of the whole value matches only opaque fuchsia; the pixel
// checks below mask the colour bits instead.
constexpr QRgb Fuchsia = 0xFFFF00FF;
// Soft edges are blended over this colour; it is also the second strip on the contact sheet.
const QColor ButtonFace(0xF0, 0xF0, 0xF0);

// Colours: a fill and the darker outline that goes with it.
struct Tone {
    QColor fill;
    // Top stop of the gradient in Shape.
    QColor light;
    // Outline colour in Shape, and the wide under-stroke in Stroke.
    QColor dark;
};
const Tone Blue{QColor(0x3A, 0x7B, 0xD5), QColor(0x8F, 0xBD, 0xF2), QColor(0x1B, 0x3F, 0x78)};
const Tone Green{QColor(0x3C, 0xA8, 0x46), QColor(0x8E, 0xD8, 0x8E), QColor(0x1C, 0x65, 0x25)};
const Tone Red{QColor(0xD9, 0x3A, 0x2F), QColor(0xF2, 0x8B, 0x80), QColor(0x88, 0x1C, 0x15)};
const Tone Amber{QColor(0xF4, 0xC0, 0x2A), QColor(0xFB, 0xE6, 0x8C), QColor(0x86, 0x60, 0x05)};
const QColor Ink(0x3C, 0x3C, 0x46);
const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor Line(0x8A, 0x8A, 0x94);

using Painter = std::function<void(QPainter&)>;

// A 16x16 picture painted with antialiasing on a transparent canvas, then laid
// on fuchsia: a pixel that is mostly transparent becomes fuchsia, any other is
// blended over the button face so that soft edges do not turn pink.
QImage Paint16(const Painter& paint)
{
    // Painting is done on ARGB first so that antialiased coverage can be read from alpha
    // afterwards.
    QImage canvas(16, 16, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        // The painter ends at the close of this block, before the canvas pixels are read.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    QImage out(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb c = canvas.pixel(x, y);
            const int a = qAlpha(c);
            // Alpha below 96 of 255, about 38 percent coverage, counts as background; faint
            // antialiasing fringes vanish rather than turn into a pale halo.
            if (a < 96) {
                out.setPixel(x, y, Fuchsia);
                continue;
            }
            const double f = a / 255.0;
            // Blends by coverage; for example alpha 128 gives f of about 0.502, so black over a
            // face value of 240 becomes lround(240 * 0.498), which is 120.
            auto mix = [f](int fg, int bg) { return int(std::lround(fg * f + bg * (1 - f))); };
            QRgb pixel = qRgb(mix(qRed(c), ButtonFace.red()), mix(qGreen(c), ButtonFace.green()),
                              mix(qBlue(c), ButtonFace.blue()));
            // Consumers treat exactly FF00FF as transparent, so a blended colour that happens to
            // land on it is moved one step away.
            if ((pixel & 0xFFFFFF) == 0xFF00FF)
                pixel = qRgb(0xFE, 0, 0xFE); // never fuchsia by accident
            out.setPixel(x, y, pixel);
        }
    return out;
}

// The disabled look of a picture: washed-out grey, fuchsia kept.
QImage Disabled(const QImage& image)
{
    // Works on a copy and keeps the size and format of the input, so the normal image is left
    // untouched.
    QImage out = image.copy();
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = out.pixel(x, y);
            if ((c & 0xFFFFFF) == 0xFF00FF)
                continue;
            // Luma weights of 30, 59 and 11 percent for red, green and blue, in integer
            // arithmetic.
            const int lum = (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100;
            // Squeezes luma from 0 to 255 into greys from 128 to 240: black becomes 128 and white
            // becomes 240. Greys have equal channels, so they can never be the fuchsia key.
            const int v = 128 + lum * 112 / 255;
            out.setPixel(x, y, qRgb(v, v, v));
        }
    return out;
}

// Two images side by side: normal and disabled.
QImage Glyph2(const QImage& normal)
{
    // Both halves are painted over fully, so nothing of the new image's first content is left.
    QImage out(normal.width() * 2, normal.height(), QImage::Format_RGB32);
    QPainter p(&out);
    p.drawImage(0, 0, normal);
    p.drawImage(normal.width(), 0, Disabled(normal));
    return out;
}

QPen PenOf(const QColor& color, double width)
{
    // Round caps and joins keep stroke ends soft at 16 pixels.
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A filled shape with a 1-pixel outline and a vertical light-to-fill gradient.
void Shape(QPainter& p, const QPainterPath& path, const Tone& tone)
{
    // The gradient follows the path's own bounding box, so every shape runs from light at its top
    // to a slightly darker fill at its bottom, whatever its position.
    const QRectF box = path.boundingRect();
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, tone.light);
    gradient.setColorAt(0.55, tone.fill);
    // A darker() factor of 112 darkens the fill a little at the bottom edge.
    gradient.setColorAt(1, tone.fill.darker(112));
    p.setPen(PenOf(tone.dark, 1));
    p.setBrush(gradient);
    p.drawPath(path);
}

// A stroke drawn twice: dark and wide, then the colour on top.
void Stroke(QPainter& p, const QPainterPath& path, const Tone& tone, double width)
{
    p.setBrush(Qt::NoBrush);
    // The dark pen is 1.6 wider, which leaves a 0.8 unit dark rim on each side of the coloured
    // stroke drawn next.
    p.setPen(PenOf(tone.dark, width + 1.6));
    p.drawPath(path);
    p.setPen(PenOf(tone.fill, width));
    p.drawPath(path);
}

QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    // The first point starts the path and each later one adds a line; the path is then closed back
    // to the first point.
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// ---- record navigation -----------------------------------------------------

void TriangleLeft(QPainter& p, double right, double tip)
{
    // All arrow triangles are 11 units tall, from y 2.5 to 13.5, and point at the middle row, y 8.
    Shape(p, Polygon({{right, 2.5}, {right, 13.5}, {tip, 8}}), Blue);
}

void TriangleRight(QPainter& p, double left, double tip)
{
    Shape(p, Polygon({{left, 2.5}, {left, 13.5}, {tip, 8}}), Blue);
}

void Bar(QPainter& p, double x)
{
    QPainterPath bar;
    // A bar 2.5 wide standing at x, with the same height as the triangles.
    bar.addRect(QRectF(x, 2.5, 2.5, 11));
    Shape(p, bar, Blue);
}

// Bar then triangle, so in First the triangle is drawn over the bar where they meet.
void PaintFirst(QPainter& p) { Bar(p, 2.5); TriangleLeft(p, 12.5, 6); }
void PaintPrior(QPainter& p) { TriangleLeft(p, 11, 4.5); }
void PaintNext(QPainter& p) { TriangleRight(p, 5, 11.5); }
// Last mirrors First: the triangle comes first, then the bar at its tip.
void PaintLast(QPainter& p) { TriangleRight(p, 3.5, 10); Bar(p, 11); }

// Two arrows chasing each other round a circle.
void PaintRefresh(QPainter& p)
{
    const QPointF c(8, 8);
    const double r = 5;
    // Qt arc angles are in degrees and run counter-clockwise from three o'clock, so arcMoveTo puts
    // the pen at the start angle before the arc is added.
    auto arcPath = [&](double from, double span) {
        QPainterPath path;
        QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
        path.arcMoveTo(box, from);
        path.arcTo(box, from, span);
        return path;
    };
    auto head = [&](double angle) {
        // arrowhead at the end of an arc (angle in degrees, counter-clockwise)
        const double rad = angle * M_PI / 180;
        // Screen y grows downwards, so the sine is subtracted to go counter-clockwise as the arcs
        // do.
        const QPointF at(c.x() + r * std::cos(rad), c.y() - r * std::sin(rad));
        const QPointF tangent(-std::sin(rad), -std::cos(rad)); // direction of travel (counter-clockwise)
        const QPointF normal(std::cos(rad), -std::sin(rad));
        // The tip lies 3.6 ahead along the direction of travel, and the base is 5.8 wide across
        // the arc.
        const QPointF tip = at + tangent * 3.6;
        return Polygon({tip, at + normal * 2.9, at - normal * 2.9});
    };
    // The arcs run from 205 to 310 degrees and from 25 to 130 degrees, which are the two angles
    // where the heads are drawn below.
    Stroke(p, arcPath(205, 105), Green, 1.5);
    Stroke(p, arcPath(25, 105), Green, 1.5);
    for (double end : {310.0, 130.0}) {
        p.setPen(PenOf(Green.dark, 1));
        p.setBrush(Green.fill);
        p.drawPath(head(end));
    }
}

// ---- record commands ---------------------------------------------------------

void PaintFind(QPainter& p)
{
    // handle
    QPainterPath handle;
    handle.moveTo(10.2, 10.2);
    handle.lineTo(14, 14);
    // Drawn twice, a dark wide pass and a lighter narrow one, so the handle gets an outline.
    p.setPen(PenOf(QColor(0x3A, 0x2A, 0x1A), 3.6));
    p.drawPath(handle);
    p.setPen(PenOf(QColor(0x9A, 0x6A, 0x3A), 1.8));
    p.drawPath(handle);
    // lens
    QRadialGradient glass(QPointF(5.2, 5.2), 5.5);
    glass.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    glass.setColorAt(1, QColor(0xA8, 0xD0, 0xF4));
    p.setBrush(glass);
    p.setPen(PenOf(Ink, 1.7));
    // The lens is drawn after the handle so that it covers the handle's inner end.
    p.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6);
}

void PaintSort(QPainter& p)
{
    // bars growing downwards
    for (int i = 0; i < 3; ++i) {
        QPainterPath bar;
        // Bars 3, 5.5 and 8 wide, stepping 4 units down.
        bar.addRect(QRectF(1.5, 2.5 + i * 4, 3 + i * 2.5, 2));
        Shape(p, bar, Blue);
    }
    // arrow down at the right
    QPainterPath shaft;
    shaft.moveTo(12.5, 2);
    shaft.lineTo(12.5, 10);
    Stroke(p, shaft, Green, 1.4);
    p.setPen(PenOf(Green.dark, 1));
    p.setBrush(Green.fill);
    // The arrowhead starts at y 9.5, just above where the shaft ends at 10, so the two join.
    p.drawPath(Polygon({{9, 9.5}, {16, 9.5}, {12.5, 14.5}}));
}

void PaintReport(QPainter& p)
{
    // paper going in
    p.setPen(PenOf(Line, 1));
    p.setBrush(Paper);
    // The sheet going in is drawn before the body, so the body hides its lower part.
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    // body
    QPainterPath body;
    body.addRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
    // Shape needs all three colours; this grey is local to the printer.
    Tone grey{QColor(0xB8, 0xBC, 0xC4), QColor(0xE4, 0xE6, 0xEA), QColor(0x4A, 0x4E, 0x58)};
    Shape(p, body, grey);
    // lamp
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xC0, 0x40));
    p.drawEllipse(QPointF(12, 7.6), 0.9, 0.9);
    // paper coming out, with lines of text
    p.setPen(PenOf(Line, 1));
    p.setBrush(Paper);
    // The outgoing sheet is drawn after the body, so it lies in front of it.
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.setPen(QPen(Blue.dark, 1));
    p.drawLine(QPointF(6, 11.5), QPointF(10, 11.5));
    p.drawLine(QPointF(6, 13), QPointF(9, 13));
}

void PaintFilter(QPainter& p)
{
    // Funnel outline: a wide top at y 2.5, narrowing to a spout from y 8.5 to 14.5.
    Shape(p, Polygon({{1.5, 2.5}, {14.5, 2.5}, {9.5, 8.5}, {9.5, 12.5}, {6.5, 14.5}, {6.5, 8.5}}), Amber);
    p.setPen(QPen(Amber.dark.lighter(130), 1));
    p.drawLine(QPointF(3.5, 4), QPointF(12.5, 4));
}

// A check box at (x, y), 6x6, checked or not.
void CheckBox(QPainter& p, double x, double y, bool checked)
{
    p.setPen(PenOf(Ink, 1));
    p.setBrush(Paper);
    // The half-unit offset puts the 1-pixel outline on pixel centres, so it stays sharp.
    p.drawRect(QRectF(x + 0.5, y + 0.5, 6, 6));
    if (checked) {
        QPainterPath tick;
        tick.moveTo(x + 1.8, y + 3.6);
        tick.lineTo(x + 3.4, y + 5.2);
        // The tick's right arm ends 1.2 units past the box's right edge.
        tick.lineTo(x + 7.2, y + 0.6);
        p.setBrush(Qt::NoBrush);
        p.setPen(PenOf(Green.dark, 2.2));
        p.drawPath(tick);
        // A light narrow pass over the dark wide one gives the tick an outline.
        p.setPen(PenOf(Green.fill.lighter(115), 1.0));
        p.drawPath(tick);
    }
}

void TextLine(QPainter& p, double y)
{
    // Flat caps so that text lines end square at exactly x 9.5 and 15.
    p.setPen(QPen(Line, 1.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(9.5, y), QPointF(15, y));
}

void PaintCheckAll(QPainter& p)
{
    CheckBox(p, 1, 1, true);
    CheckBox(p, 1, 9, true);
    TextLine(p, 4.5);
    TextLine(p, 12.5);
}

void PaintUncheckAll(QPainter& p)
{
    CheckBox(p, 1, 1, false);
    CheckBox(p, 1, 9, false);
    TextLine(p, 4.5);
    TextLine(p, 12.5);
}

void PaintInvertCheck(QPainter& p)
{
    CheckBox(p, 1, 1, true);
    CheckBox(p, 1, 9, false);
    // arrows up and down: the marks swap
    QPainterPath shaft;
    shaft.moveTo(12.5, 4.5);
    shaft.lineTo(12.5, 11.5);
    Stroke(p, shaft, Blue, 1.2);
    p.setPen(PenOf(Blue.dark, 1));
    p.setBrush(Blue.fill);
    // One head points up and one points down, at the two ends of a single shaft.
    p.drawPath(Polygon({{9.5, 5}, {15.5, 5}, {12.5, 1}}));
    p.drawPath(Polygon({{9.5, 11}, {15.5, 11}, {12.5, 15}}));
}

// ---- buttons ---------------------------------------------------------------

void PaintTick(QPainter& p)
{
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.2, 12.2);
    tick.lineTo(13.5, 3.5);
    // Width 2.2 plus the 1.6 under-stroke makes the tick about 3.8 units thick.
    Stroke(p, tick, Green, 2.2);
}

void PaintCross(QPainter& p)
{
    QPainterPath cross;
    // Two subpaths in one path, so the cross is stroked in one call.
    cross.moveTo(3.5, 3.5);
    cross.lineTo(12.5, 12.5);
    cross.moveTo(12.5, 3.5);
    cross.lineTo(3.5, 12.5);
    Stroke(p, cross, Red, 2.2);
}

void PaintClose(QPainter& p)
{
    // door frame and door
    p.setPen(PenOf(QColor(0x4A, 0x34, 0x20), 1));
    p.setBrush(QColor(0x5A, 0x5A, 0x62));
    // The frame is drawn first, and the door is painted over it.
    p.drawRect(QRectF(1.5, 1.5, 8, 13));
    // The door is a quadrilateral whose right edge is longer than its left, so it looks swung
    // open.
    QPainterPath door = Polygon({{2.5, 1.5}, {7.5, 3}, {7.5, 15.2}, {2.5, 14.5}});
    Tone wood{QColor(0xB8, 0x7A, 0x3E), QColor(0xDE, 0xAA, 0x6E), QColor(0x5A, 0x36, 0x14)};
    Shape(p, door, wood);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF4, 0xD0, 0x40));
    p.drawEllipse(QPointF(6.2, 8.6), 0.8, 0.8);
    // arrow out
    QPainterPath shaft;
    shaft.moveTo(9, 8);
    shaft.lineTo(12, 8);
    Stroke(p, shaft, Green, 1.6);
    p.setPen(PenOf(Green.dark, 1));
    p.setBrush(Green.fill);
    // The arrowhead starts at x 11.5, slightly behind where the shaft ends at 12, so they overlap.
    p.drawPath(Polygon({{11.5, 4.5}, {15.5, 8}, {11.5, 11.5}}));
}

// ---- navigator ---------------------------------------------------------------

void PaintPlus(QPainter& p)
{
    QPainterPath plus;
    plus.moveTo(8, 2.5);
    plus.lineTo(8, 13.5);
    plus.moveTo(2.5, 8);
    plus.lineTo(13.5, 8);
    // Plus and minus use the same bar length and width, so they differ only in the vertical bar
    // and the colour.
    Stroke(p, plus, Green, 2.4);
}

void PaintMinus(QPainter& p)
{
    QPainterPath minus;
    minus.moveTo(2.5, 8);
    minus.lineTo(13.5, 8);
    Stroke(p, minus, Red, 2.4);
}

void PaintPencil(QPainter& p)
{
    // body along the diagonal from the top right to the tip at the bottom left
    p.save();
    // The turn is about the picture's centre; a negative angle turns counter-clockwise on screen,
    // so local positive x points to the top right.
    p.translate(8, 8);
    p.rotate(-45);
    // local: x along the pencil (tip at negative x), y across
    QPainterPath body;
    // Body from x -3.5 to 5, with the eraser at x 5 to 7.2 and the bare wood running from -3.5
    // down to the tip at -7.5.
    body.addRect(QRectF(-3.5, -2, 8.5, 4));
    Shape(p, body, Amber);
    QPainterPath eraser;
    eraser.addRect(QRectF(5, -2, 2.2, 4));
    Tone pink{QColor(0xE8, 0x8A, 0x9A), QColor(0xF6, 0xC4, 0xCC), QColor(0x7A, 0x30, 0x3C)};
    Shape(p, eraser, pink);
    QPainterPath wood = Polygon({{-3.5, -2}, {-3.5, 2}, {-7.5, 0}});
    Tone bare{QColor(0xE8, 0xC8, 0x98), QColor(0xF6, 0xE6, 0xCC), QColor(0x6A, 0x4A, 0x24)};
    Shape(p, wood, bare);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPath(Polygon({{-6.2, -0.7}, {-6.2, 0.7}, {-7.8, 0}}));
    // Puts the painter back unturned after the pencil.
    p.restore();
}

// ---- the module icon ---------------------------------------------------------

// A fuel card: a blue card with a stripe, an orange fuel drop and a gold
// bonus star. Painted for each size (Size x Size, transparent background).
QImage PaintIcon(int size)
{
    // Painted in ARGB straight away: the icon keeps true alpha and is never laid on fuchsia.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing is done in a 32-unit space; for example size 16 gives a scale of 0.5, so a pen of
    // 2.0 units comes out 1 pixel wide.
    const double s = size / 32.0;
    p.scale(s, s);
    // At 16 pixels and below the card, drop and star grow and the pens thicken, and the stripe is
    // left out so the picture stays readable.
    const bool small = size <= 16;

    // card
    const QRectF card = small ? QRectF(0.5, 5, 31, 22) : QRectF(1, 6, 30, 20.5);
    QLinearGradient blue(card.topLeft(), card.bottomRight());
    blue.setColorAt(0, QColor(0x4C, 0x9B, 0xF0));
    blue.setColorAt(1, QColor(0x17, 0x4E, 0xA6));
    p.setPen(QPen(QColor(0x0E, 0x2E, 0x66), small ? 2.0 : 1.0));
    p.setBrush(blue);
    p.drawRoundedRect(card, 3.5, 3.5);
    if (!small) {
        // stripe
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x10, 0x24, 0x48));
        p.drawRect(QRectF(1.5, 9.5, 29, 3.5));
    }

    // fuel drop
    QPainterPath drop;
    const double dx = small ? 9 : 9.5, top = small ? 8 : 14.2, bottom = small ? 24.5 : 24.8;
    const double r = small ? 5.5 : 4.3;
    drop.moveTo(dx, top);
    // Right flank of the drop, from the top point down to the side of a circle of radius r that
    // sits on the bottom.
    drop.cubicTo(dx + r * 0.35, top + (bottom - top) * 0.35, dx + r, bottom - r * 1.3, dx + r, bottom - r);
    // A half circle from 0 to -180 degrees sweeps clockwise through the bottom, ending on the left
    // side.
    drop.arcTo(QRectF(dx - r, bottom - 2 * r, 2 * r, 2 * r), 0, -180);
    // The left flank mirrors the right one back up to the top point, which closes the outline.
    drop.cubicTo(dx - r, bottom - r * 1.3, dx - r * 0.35, top + (bottom - top) * 0.35, dx, top);
    QLinearGradient orange(QPointF(dx, top), QPointF(dx, bottom));
    orange.setColorAt(0, QColor(0xFF, 0xC2, 0x4A));
    orange.setColorAt(1, QColor(0xE8, 0x6A, 0x10));
    p.setPen(QPen(QColor(0x8A, 0x3A, 0x00), small ? 1.6 : 1.0));
    p.setBrush(orange);
    p.drawPath(drop);

    // bonus star
    const QPointF c = small ? QPointF(22.5, 16) : QPointF(22.5, 19.8);
    const double outer = small ? 8.5 : 6.2, inner = outer * 0.45;
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting straight up, alternating between the outer radius
        // and 0.45 of it.
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 0 ? outer : inner;
        const QPointF point(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    // The highlight centre is moved 1.5 units up and left of the star's centre.
    QRadialGradient gold(c - QPointF(1.5, 1.5), outer);
    gold.setColorAt(0, QColor(0xFF, 0xF4, 0xA0));
    gold.setColorAt(1, QColor(0xF2, 0xB8, 0x10));
    p.setPen(QPen(QColor(0x7A, 0x52, 0x00), small ? 1.6 : 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(gold);
    p.drawPath(star);
    return image;
}

// An .ico file whose entries are PNG pictures (largest last).
QByteArray IcoFile(const QList<QImage>& images)
{
    QByteArray header(6, '\0');
    // The ICO header is a reserved 0, type 1 for icons, then the image count, all little-endian
    // 16-bit.
    qToLittleEndian<quint16>(0, header.data());
    qToLittleEndian<quint16>(1, header.data() + 2);
    qToLittleEndian<quint16>(quint16(images.size()), header.data() + 4);
    QByteArray directory;
    QByteArray data;
    // Image data starts after the 6-byte header and one 16-byte directory entry per image; for the
    // four icon sizes that is 6 + 64 = 70.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QByteArray entry(16, '\0');
        // The ICO format stores 256 as 0; larger sizes are stored as 0 too.
        entry[0] = char(image.width() >= 256 ? 0 : image.width());
        entry[1] = char(image.height() >= 256 ? 0 : image.height());
        qToLittleEndian<quint16>(1, entry.data() + 4);  // planes
        qToLittleEndian<quint16>(32, entry.data() + 6); // bits per pixel
        // Bytes 8 to 11 hold the PNG size and 12 to 15 its offset; the offset then moves past this
        // PNG for the next entry.
        qToLittleEndian<quint32>(quint32(png.size()), entry.data() + 8);
        qToLittleEndian<quint32>(offset, entry.data() + 12);
        offset += quint32(png.size());
        directory += entry;
        data += png;
    }
    // Directory entries and data blobs are appended in the same order, so each stored offset
    // points at its own PNG.
    return header + directory + data;
}

struct Bitmap {
    // Resource number, which also names the .bmp file.
    int number;
    // Label shown on the contact sheet.
    const char* what;
    QImage image;
};

// ---- correction windows --------------------------------------------------------

// A gear: settings.
void PaintGear(QPainter& p)
{
    const QPointF c(8, 8);
    QPainterPath gear;
    const int teeth = 8;
    // Sixteen sectors of 22.5 degrees, alternating between tooth radius 7.2 and gap radius 5.4.
    // Each sector adds two points at its own radius, and the line to the next sector forms a
    // radial flank.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = (i - 0.5) * M_PI / teeth;
        const double a1 = (i + 0.5) * M_PI / teeth;
        const double r = (i % 2 == 0) ? 7.2 : 5.4;
        const QPointF p0(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0));
        const QPointF p1(c.x() + r * std::cos(a1), c.y() + r * std::sin(a1));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 2.3, 2.3);
    Tone steel{QColor(0x8C, 0x96, 0xA6), QColor(0xD4, 0xDA, 0xE4), QColor(0x3E, 0x46, 0x54)};
    // Subtracting the hole gives a path with a real opening, so the background shows through the
    // centre.
    Shape(p, gear.subtracted(hole), steel);
}

// A calculator with a plus on its keys: calculate the corrections.
void PaintCalc(QPainter& p)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(2.5, 0.5, 11, 15), 1.5, 1.5);
    Shape(p, body, Blue);
    p.setPen(PenOf(Ink, 1));
    p.setBrush(QColor(0xE6, 0xF4, 0xE0));
    p.drawRect(QRectF(4.5, 2.5, 7, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(4.5 + col * 2.5, 7.5 + row * 2.5, 1.6, 1.6));
    QPainterPath plus;
    plus.moveTo(12.5, 10);
    plus.lineTo(12.5, 15.5);
    plus.moveTo(9.75, 12.75);
    plus.lineTo(15.25, 12.75);
    Stroke(p, plus, Amber, 1.6);
}

// A sheet crossed out in red: cancel a session or a correction.
void PaintCancelSheet(QPainter& p)
{
    p.setPen(PenOf(Line, 1));
    p.setBrush(Paper);
    // Five points: the missing top-right corner is cut by a diagonal, like a folded page.
    p.drawPath(Polygon({{2.5, 0.5}, {10.5, 0.5}, {13.5, 3.5}, {13.5, 15.5}, {2.5, 15.5}}));
    p.setPen(QPen(Line, 1.2, Qt::SolidLine, Qt::FlatCap));
    for (double y : {4.5, 7.0, 9.5})
        p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
    QPainterPath cross;
    cross.moveTo(6.5, 7.5);
    cross.lineTo(14, 15);
    cross.moveTo(14, 7.5);
    cross.lineTo(6.5, 15);
    Stroke(p, cross, Red, 2.0);
}

QList<Bitmap> AllBitmaps()
{
    QList<Bitmap> list;
    // One paints a single 16x16 picture; two turns the picture into a 32x16 normal-and-disabled
    // glyph.
    auto one = [&](int n, const char* what, void (*paint)(QPainter&)) { list.push_back({n, what, Paint16(paint)}); };
    auto two = [&](int n, const char* what, void (*paint)(QPainter&)) {
        list.push_back({n, what, Glyph2(Paint16(paint))});
    };
    // The order here is the order of cells on the contact sheet; numbers and paint functions must
    // match the ranges the resource test expects.
    one(1, "find", PaintFind);
    one(2, "sort", PaintSort);
    one(3, "report", PaintReport);
    one(4, "filter", PaintFilter);
    one(5, "first", PaintFirst);
    one(6, "prior", PaintPrior);
    one(7, "next", PaintNext);
    one(8, "last", PaintLast);
    one(9, "refresh", PaintRefresh);
    one(10, "check all", PaintCheckAll);
    one(11, "uncheck all", PaintUncheckAll);
    one(12, "invert check", PaintInvertCheck);
    one(13, "settings", PaintGear);
    one(14, "calculate corrections", PaintCalc);
    one(15, "cancel", PaintCancelSheet);
    two(51, "OK", PaintTick);
    two(52, "Cancel", PaintCross);
    two(53, "Close", PaintClose);
    // The settings button reuses the gear of bitmap 13, painted again into a two-image glyph.
    two(54, "Settings", PaintGear);
    two(101, "first", PaintFirst);
    two(102, "prior", PaintPrior);
    two(103, "next", PaintNext);
    two(104, "last", PaintLast);
    two(105, "refresh", PaintRefresh);
    two(106, "insert", PaintPlus);
    two(107, "edit", PaintPencil);
    two(108, "delete", PaintMinus);
    two(109, "post", PaintTick);
    two(110, "cancel", PaintCross);
    return list;
}

QImage Transparent(const QImage& image)
{
    // Fuchsia pixels become fully transparent; every other pixel stays opaque.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if ((out.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                out.setPixel(x, y, 0);
    return out;
}

// Everything on one page: each bitmap as stored (fuchsia), scaled up on a
// checkerboard with fuchsia taken out, and at its real size on white and on
// the button face; then the icon in each size.
QImage ContactSheet(const QList<Bitmap>& bitmaps, const QList<QImage>& icons)
{
    // A cell is wide enough for a 32-pixel glyph at 6 times its size plus a margin: 32 * 6 + 24 =
    // 216 wide and 16 * 6 + 64 = 160 high.
    const int scale = 6, cellW = 32 * scale + 24, cellH = 16 * scale + 64, columns = 5;
    // Rounds up: with the 29 bitmaps, (29 + 4) / 5 gives 6 rows.
    const int rows = int((bitmaps.size() + columns - 1) / columns);
    // Room for the 48-pixel icon at 3 times its size (144), its real-size copy and the label.
    const int iconBand = 48 * 4 + 80;
    QImage sheet(columns * cellW + 16, rows * cellH + iconBand + 16, QImage::Format_RGB32);
    sheet.fill(QColor(0xFA, 0xFA, 0xFA));
    QPainter p(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    p.setFont(font);
    auto checker = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); y += 8)
            for (int x = r.left(); x <= r.right(); x += 8)
                p.fillRect(QRect(x, y, 8, 8).intersected(r),
                           ((x - r.left()) / 8 + (y - r.top()) / 8) % 2 ? QColor(0xD8, 0xD8, 0xD8) : Qt::white);
    };
    for (int i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        const int x0 = 8 + (i % columns) * cellW, y0 = 8 + (i / columns) * cellH;
        const QImage clear = Transparent(b.image);
        const QRect big(x0, y0, b.image.width() * scale, b.image.height() * scale);
        checker(big);
        // Fast transformation keeps each scaled-up pixel a hard-edged block.
        p.drawImage(big, clear.scaled(big.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        p.setPen(QColor(0xB0, 0xB0, 0xB0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(big.adjusted(0, 0, -1, -1));
        // Real-size strips start 6 pixels below the scaled-up picture, which is always 16 * scale
        // tall.
        const int y1 = y0 + 16 * scale + 6;
        p.fillRect(QRect(x0, y1, b.image.width() + 8, 24), Qt::white);
        p.drawImage(x0 + 4, y1 + 4, clear);
        // The second strip starts 12 pixels after the image width: 8 for the first strip and a
        // 4-pixel gap.
        p.fillRect(QRect(x0 + b.image.width() + 12, y1, b.image.width() + 8, 24), ButtonFace);
        p.drawImage(x0 + b.image.width() + 16, y1 + 4, clear);
        // Last comes the stored image with its fuchsia background, as it goes into the BMP.
        p.drawImage(x0 + 2 * b.image.width() + 28, y1 + 4, b.image);
        p.setPen(Qt::black);
        p.drawText(QPoint(x0, y1 + 40), QStringLiteral("%1  %2  %3x%4")
                                            .arg(b.number)
                                            .arg(QString::fromLatin1(b.what))
                                            .arg(b.image.width())
                                            .arg(b.image.height()));
    }
    int x = 8;
    // The icon band starts 8 pixels below the last row of cells.
    const int y = 8 + rows * cellH + 8;
    p.drawText(QPoint(x, y + 12), QStringLiteral("BQ_ICO"));
    for (const QImage& icon : icons) {
        const QRect big(x, y + 20, icon.width() * 3, icon.height() * 3);
        checker(big);
        p.drawImage(big, icon.scaled(big.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        p.fillRect(QRect(x, big.bottom() + 6, icon.width() + 8, icon.height() + 8), Qt::white);
        p.drawImage(x + 4, big.bottom() + 10, icon);
        // Icons sit side by side; the next one starts 24 pixels after this one's scaled width, for
        // example 3 * 48 + 24 = 168 after the largest.
        x += big.width() + 24;
    }
    return sheet;
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open or a short write both count as failure and are reported on stderr.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so that the tool runs without a display; a platform set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString bitmapFolder, iconFile, sheetFile;
    const QStringList args = app.arguments();
    // Arguments are read in key and value pairs; an unknown key is skipped together with its
    // value, and a key with no value after it is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--bitmaps"))
            bitmapFolder = args[i + 1];
        else if (args[i] == QLatin1String("--icon"))
            iconFile = args[i + 1];
        else if (args[i] == QLatin1String("--sheet"))
            sheetFile = args[i + 1];
    }
    // Exit code 2 means nothing was asked for; 1 means a write failed.
    if (bitmapFolder.isEmpty() && iconFile.isEmpty() && sheetFile.isEmpty()) {
        std::fprintf(stderr, "usage: zelres_paint [--bitmaps <folder>] [--icon <file.ico>] [--sheet <file.png>]\n");
        return 2;
    }
    // Everything is painted up front, even for outputs that were not asked for, because the
    // contact sheet shows both the bitmaps and the icons.
    const QList<Bitmap> bitmaps = AllBitmaps();
    QList<QImage> icons;
    // Smallest first, so the .ico file lists the largest size last.
    for (int size : {16, 24, 32, 48})
        icons << PaintIcon(size);

    if (!bitmapFolder.isEmpty()) {
        QDir().mkpath(bitmapFolder);
        for (const Bitmap& b : bitmaps) {
            QByteArray bmp;
            QBuffer buffer(&bmp);
            buffer.open(QIODevice::WriteOnly);
            // RGB888 makes every file a 24-bit BMP.
            b.image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
            if (!Write(QDir(bitmapFolder).filePath(QStringLiteral("%1.bmp").arg(b.number)), bmp))
                return 1;
        }
    }
    if (!iconFile.isEmpty() && !Write(iconFile, IcoFile(icons)))
        return 1;
    if (!sheetFile.isEmpty() && !ContactSheet(bitmaps, icons).save(sheetFile, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sheetFile));
        return 1;
    }
    return 0;
}
