#pragma once
// Image lists: a row of same-sized pictures that menus, tool bars, actions
// and buttons show by index. A picture added with a mask colour has that
// colour transparent (the system's bitmaps use fuchsia); a picture wider than
// the list's width adds one image per width.
#include <QIcon>
#include <QList>
#include <QPixmap>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Published.h"

class TCustomImageList : public TNonVisualComponent {
    Q_OBJECT
    ZEL_PUBLISHED_COMPONENT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Count READ Count)
public:
    explicit TCustomImageList(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TCustomImageList";

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Changing the size empties the list, as on the platform.
    void SetWidth(int value);
    void SetHeight(int value);
    int Count() const { return static_cast<int>(FImages.size()); }

    // Adds the picture (one image per Width of it); the mask's black pixels
    // stay, its white ones become transparent. Returns the first new index.
    int Add(const QPixmap& image, const QPixmap& mask = QPixmap());
    // The same with every pixel of maskColor transparent.
    int AddMasked(const QPixmap& image, TColor maskColor);
    int AddIcon(const QIcon& icon);
    void Replace(int index, const QPixmap& image, const QPixmap& mask = QPixmap());
    void ReplaceMasked(int index, const QPixmap& image, TColor maskColor);
    void Delete(int index);
    void Clear();

    // The image at index (Width x Height, transparent where masked); a null
    // pixmap for an index outside the list.
    QPixmap Pixmap(int index) const;
    QIcon Icon(int index) const;
    bool GetBitmap(int index, QPixmap& bitmap) const;

    TNotifyEvent OnChange;

signals:
    // Every change; the controls that show the images repaint.
    void Changed();

private:
    QList<QPixmap> Split(const QPixmap& image) const;
    QPixmap Fit(const QPixmap& image) const;
    void Change();

    int FWidth = 16;
    int FHeight = 16;
    QList<QPixmap> FImages;
};

class TImageList : public TCustomImageList {
    Q_OBJECT
public:
    explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) { }
    static constexpr const char* ZelClassName = "TImageList";
};

// The picture with every pixel of colour made transparent.
QPixmap MaskedPixmap(const QPixmap& image, TColor color);
