/*
 * Holds a list of same-sized pixmaps that other code reads by index. Every picture added is first
 * given its transparency, either from a mask image or from a key colour. It is then cut into
 * Width-wide pieces when it is a strip of the list's height, or scaled to fit the list's size.
 * Each change (add, replace, delete, clear, or a resize that empties the list) emits Changed and
 * then fires OnChange.
 */
#include "platform/vcl/ImgList.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

QPixmap MaskedPixmap(const QPixmap& image, TColor color)
{
    if (image.isNull())
        return image;
    QImage picture = image.toImage().convertToFormat(QImage::Format_ARGB32);
    // Only RGB is compared, so the key matches pixels whatever their alpha.
    const QRgb key = ColorToQColor(color).rgb() & 0xFFFFFF;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key && qAlpha(line[x]) == 255)
                line[x] = 0;
    }
    return QPixmap::fromImage(picture);
}

TCustomImageList::TCustomImageList(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
{
}

void TCustomImageList::SetWidth(int value)
{
    if (value == FWidth || value <= 0)
        return;
    FWidth = value;
    FImages.clear();
    Change();
}

void TCustomImageList::SetHeight(int value)
{
    if (value == FHeight || value <= 0)
        return;
    FHeight = value;
    FImages.clear();
    Change();
}

QPixmap TCustomImageList::Fit(const QPixmap& image) const
{
    if (image.size() == QSize(FWidth, FHeight))
        return image;
    // A picture of another size is drawn scaled into the list's size.
    QPixmap fitted(FWidth, FHeight);
    fitted.fill(Qt::transparent);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(0, 0, FWidth, FHeight), image);
    return fitted;
}

QList<QPixmap> TCustomImageList::Split(const QPixmap& image) const
{
    QList<QPixmap> result;
    if (image.isNull())
        return result;
    // For example, a 40x16 picture in a 16x16 list gives pieces at x=0 and x=16; the last 8
    // columns are dropped. A 16x16 picture, or a 40x20 one, is scaled as one image instead.
    if (image.width() >= 2 * FWidth && image.height() == FHeight) {
        for (int x = 0; x + FWidth <= image.width(); x += FWidth)
            result.append(image.copy(x, 0, FWidth, FHeight));
    } else {
        result.append(Fit(image));
    }
    return result;
}

static QPixmap ApplyMask(const QPixmap& image, const QPixmap& mask)
{
    if (mask.isNull())
        return image;
    QPixmap result = image;
    // Converting to Format_Mono reduces the mask to two levels before it becomes the bitmap mask.
    result.setMask(QBitmap::fromImage(mask.toImage().convertToFormat(QImage::Format_Mono)));
    return result;
}

int TCustomImageList::Add(const QPixmap& image, const QPixmap& mask)
{
    const int first = Count();
    FImages.append(Split(ApplyMask(image, mask)));
    Change();
    // A null picture adds nothing and returns -1, yet Changed and OnChange still fire.
    return image.isNull() ? -1 : first;
}

int TCustomImageList::AddMasked(const QPixmap& image, TColor maskColor)
{
    return Add(MaskedPixmap(image, maskColor));
}

int TCustomImageList::AddIcon(const QIcon& icon)
{
    // The icon is asked for the list's own size, so Split usually keeps it as one piece.
    return Add(icon.pixmap(FWidth, FHeight));
}

void TCustomImageList::Replace(int index, const QPixmap& image, const QPixmap& mask)
{
    if (index < 0 || index >= Count())
        throw EInvalidOperation(QStringLiteral("Invalid ImageList Index"));
    const QList<QPixmap> parts = Split(ApplyMask(image, mask));
    if (parts.isEmpty())
        return;
    // Only the first piece of a strip replaces the image, so Count() never changes here.
    FImages[index] = parts.first();
    Change();
}

void TCustomImageList::ReplaceMasked(int index, const QPixmap& image, TColor maskColor)
{
    Replace(index, MaskedPixmap(image, maskColor));
}

void TCustomImageList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw EInvalidOperation(QStringLiteral("Invalid ImageList Index"));
    FImages.removeAt(index);
    Change();
}

void TCustomImageList::Clear()
{
    FImages.clear();
    Change();
}

QPixmap TCustomImageList::Pixmap(int index) const
{
    // An out-of-range index gives a null pixmap, which Icon and GetBitmap turn into an empty icon
    // and false.
    return index >= 0 && index < Count() ? FImages.at(index) : QPixmap();
}

QIcon TCustomImageList::Icon(int index) const
{
    const QPixmap pixmap = Pixmap(index);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

bool TCustomImageList::GetBitmap(int index, QPixmap& bitmap) const
{
    bitmap = Pixmap(index);
    return !bitmap.isNull();
}

void TCustomImageList::Change()
{
    // The Qt signal is emitted before the OnChange event.
    emit Changed();
    if (OnChange.Assigned())
        OnChange(this);
}
