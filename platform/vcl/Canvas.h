#pragma once
// The drawing tools of the platform: brush, pen and font objects whose
// changes are signalled (a control repaints or takes the font over), and the
// canvas that a control hands to its owner-draw events. A canvas wraps the
// QPainter of the paint in progress; outside a paint it draws nothing, as a
// control's canvas outside WM_PAINT shows nothing that lasts.
#include <QBrush>
#include <QFont>
#include <QObject>
#include <QPen>
#include <QRect>
#include <QString>

#include "platform/vcl/Graphics.h"

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// The fill of a shape.
class TBrush : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint32 Color READ Color WRITE SetColor)
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle value);
    QBrush QtBrush() const;

signals:
    void Changed();

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// The outline of a shape.
class TPen : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint32 Color READ Color WRITE SetColor)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle value);
    QPen QtPen() const;

signals:
    void Changed();

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
};

enum TFontStyle : unsigned { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// A font: name, size in points, colour and style. A control that owns one
// applies it to its widget whenever it changes.
class TFont : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(qint32 Color READ Color WRITE SetColor)
public:
    explicit TFont(QObject* parent = nullptr);

    QString Name() const { return FFont.family(); }
    void SetName(const QString& value);
    int Size() const { return FFont.pointSize(); }
    void SetSize(int value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TFontStyles Style() const;
    void SetStyle(TFontStyles value);
    // Takes over every attribute of source.
    void Assign(const TFont* source);

    const QFont& QtFont() const { return FFont; }
    void SetQtFont(const QFont& font);

signals:
    void Changed();

private:
    QFont FFont;
    TColor FColor = clWindowText;
};

// A surface to draw on: the painter of the paint in progress with the
// platform's brush, pen and font objects.
class TCanvas : public QObject {
    Q_OBJECT
public:
    explicit TCanvas(QObject* parent = nullptr);

    TBrush* Brush() const { return FBrush; }
    TPen* Pen() const { return FPen; }
    TFont* Font() const { return FFont; }

    // The painter drawn on; null outside a paint.
    QPainter* Painter() const { return FPainter; }
    void SetPainter(QPainter* painter) { FPainter = painter; }

    // Fills rect with the brush.
    void FillRect(const QRect& rect);
    // Writes text with its top-left corner at x, y in the font (transparent
    // when the brush is clear, else on the brush).
    void TextOut(int x, int y, const QString& text);
    // Fills rect with the brush and writes text at x, y, clipped to rect.
    void TextRect(const QRect& rect, int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

private:
    TBrush* FBrush;
    TPen* FPen;
    TFont* FFont;
    QPainter* FPainter = nullptr;
};
