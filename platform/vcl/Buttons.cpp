/*
 * Cuts glyph bitmaps into per-state images and uses them on two kinds of button. TBitBtn keeps the
 * cut images and paints its own face: the style draws only the frame, then the glyph and caption
 * go where Layout, Margin and Spacing put them. TSpeedButton instead builds a QIcon from the
 * images for its QToolButton base. It turns its group rules into the checked state of sibling
 * buttons. Both button kinds bound to an action go through TActionLink.
 */
#include "platform/vcl/Buttons.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

// Returns an empty list for a null glyph; otherwise the bitmap is cut into n strips of equal
// width, with n clamped to 1..4. Example: a 64-pixel-wide glyph with numGlyphs 4 gives four
// 16-pixel images; with numGlyphs 3 each strip is 21 pixels wide and the last column (3*21 = 63)
// is dropped.
QList<QPixmap> GlyphImages(const QPixmap& glyph, int numGlyphs)
{
    QList<QPixmap> images;
    if (glyph.isNull())
        return images;
    QPixmap source = glyph;
    // Only bitmaps without an alpha channel are masked; a pixmap with alpha keeps its own
    // transparency.
    if (!source.hasAlphaChannel()) {
        // The bottom-left pixel names the transparent colour.
        const QColor key = source.toImage().pixelColor(0, source.height() - 1);
        source = MaskedPixmap(source, QColorToColor(key));
    }
    const int n = qBound(1, numGlyphs, 4);
    const int w = source.width() / n;
    for (int i = 0; i < n; ++i)
        images.append(source.copy(i * w, 0, w, source.height()));
    return images;
}

namespace {

struct KindInfo {
    const char* caption;
    TModalResult result;
    QStyle::StandardPixmap pixmap;
};

const KindInfo& InfoOf(TBitBtnKind kind)
{
    // Indexed directly by the TBitBtnKind value, so the rows must stay in the enum's order,
    // bkCustom first and bkAll last.
    static const KindInfo infos[] = {
        { "", mrNone, QStyle::SP_CustomBase },
        { "OK", mrOk, QStyle::SP_DialogOkButton },
        { "Cancel", mrCancel, QStyle::SP_DialogCancelButton },
        { "&Help", mrNone, QStyle::SP_DialogHelpButton },
        { "&Yes", mrYes, QStyle::SP_DialogYesButton },
        { "&No", mrNo, QStyle::SP_DialogNoButton },
        { "&Close", mrNone, QStyle::SP_DialogCloseButton },
        { "Abort", mrAbort, QStyle::SP_DialogAbortButton },
        { "&Retry", mrRetry, QStyle::SP_DialogRetryButton },
        { "&Ignore", mrIgnore, QStyle::SP_DialogIgnoreButton },
        { "&All", mrAll, QStyle::SP_DialogYesToAllButton },
    };
    return infos[kind];
}

} // namespace

TBitBtn::TBitBtn(TComponent* AOwner)
    : TButton(AOwner)
{
}

void TBitBtn::SetKind(TBitBtnKind value)
{
    FKind = value;
    // bkCustom leaves caption, modal result, Default and Cancel as they are; any other kind
    // overwrites all four, so a caption set before SetKind is replaced.
    if (value != bkCustom) {
        const KindInfo& info = InfoOf(value);
        SetDefault(value == bkOK || value == bkYes);
        SetCancel(value == bkCancel || value == bkNo);
        SetCaption(QString::fromLatin1(info.caption));
        SetModalResult(info.result);
    }
    update();
}

void TBitBtn::SetGlyph(const QPixmap& glyph)
{
    FGlyph = glyph;
    // The images are recut at once so CurrentImage, sizeHint and painting see the new glyph;
    // updateGeometry follows because the glyph width enters sizeHint.
    FImages = GlyphImages(glyph, FNumGlyphs);
    updateGeometry();
    update();
}

void TBitBtn::SetNumGlyphs(int value)
{
    FNumGlyphs = qBound(1, value, 4);
    // Clamped to the same 1..4 range as GlyphImages, so the stored count matches the number of
    // strips cut.
    FImages = GlyphImages(FGlyph, FNumGlyphs);
    update();
}

void TBitBtn::SetLayout(TButtonLayout value)
{
    FLayout = value;
    update();
}

void TBitBtn::SetSpacing(int value)
{
    FSpacing = value;
    update();
}

void TBitBtn::SetMargin(int value)
{
    FMargin = value;
    update();
}

void TBitBtn::Click()
{
    // A bkClose button with a parent form only closes that form, skipping the ordinary click;
    // without a form it falls through to TButton::Click.
    if (FKind == bkClose) {
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    }
    TButton::Click();
}

QPixmap TBitBtn::CurrentImage() const
{
    // With no glyph, a kind other than bkCustom shows the style's standard icon for that kind at
    // 16x16, greyed when the button is disabled.
    if (FImages.isEmpty()) {
        if (FKind == bkCustom)
            return QPixmap();
        const QIcon icon = style()->standardIcon(InfoOf(FKind).pixmap, nullptr, this);
        return icon.pixmap(16, 16, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    // Disabled uses the second image when there is one, otherwise a disabled-mode rendering of the
    // first; pressed uses the third when present.
    if (!isEnabled()) {
        if (FImages.size() > 1)
            return FImages.at(1);
        return QIcon(FImages.at(0)).pixmap(FImages.at(0).size(), QIcon::Disabled);
    }
    if (isDown() && FImages.size() > 2)
        return FImages.at(2);
    return FImages.at(0);
}

QSize TBitBtn::sizeHint() const
{
    // The base hint already covers the caption, so only the glyph width and a non-negative spacing
    // are added.
    QSize size = TButton::sizeHint();
    const QPixmap image = CurrentImage();
    if (!image.isNull())
        size.rwidth() += image.width() + qMax(FSpacing, 0);
    return size;
}

void TBitBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are cleared so the style paints only the button frame; the glyph and caption
    // are drawn below at the positions computed here.
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);

    const QPixmap image = CurrentImage();
    const QString caption = text();
    const QFontMetrics metrics(font());
    const QSize textSize(metrics.horizontalAdvance(StripHotkey(caption)), metrics.height());
    const QSize glyphSize = image.isNull() ? QSize(0, 0) : image.size() / image.devicePixelRatio();
    // A 3-pixel inset on every side; while pressed the contents shift one pixel right and down.
    QRect client = rect().adjusted(3, 3, -3, -3);
    if (isDown())
        client.translate(1, 1);
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const int total = horizontal ? client.width() : client.height();
    const int glyphExtent = horizontal ? glyphSize.width() : glyphSize.height();
    const int textExtent = caption.isEmpty() ? 0 : (horizontal ? textSize.width() : textSize.height());
    // Spacing counts only when both a glyph and a caption are present.
    int spacing = glyphExtent == 0 || textExtent == 0 ? 0 : FSpacing;
    int margin = FMargin;
    // Negative values are centred. Example, horizontal, client 69 wide, glyph 16, text 41: margin
    // and spacing both -1 give spacing = (69-16-41)/3 = 4 and margin 4; margin -1 with spacing 4
    // gives margin = (69-16-41-4)/2 = 4.
    if (margin < 0) {
        if (spacing < 0)
            spacing = (total - glyphExtent - textExtent) / 3, margin = spacing;
        else
            margin = (total - glyphExtent - textExtent - spacing) / 2;
    } else if (spacing < 0) {
        spacing = (total - margin - glyphExtent - textExtent) / 2;
    }
    // A caption too long for the button still leaves the glyph in sight.
    margin = qMax(margin, 0);
    spacing = qMax(spacing, 0);
    QRect glyphRect, textRect;
    switch (FLayout) {
    case blGlyphLeft:
        // The glyph is vertically centred; the text rectangle spans the client height so
        // AlignCenter centres the caption vertically too.
        glyphRect = QRect(client.left() + margin, client.top() + (client.height() - glyphSize.height()) / 2,
                          glyphSize.width(), glyphSize.height());
        textRect = QRect(glyphRect.right() + 1 + spacing, client.top(), textSize.width(), client.height());
        break;
    case blGlyphRight:
        glyphRect = QRect(client.right() + 1 - margin - glyphSize.width(),
                          client.top() + (client.height() - glyphSize.height()) / 2, glyphSize.width(),
                          glyphSize.height());
        textRect = QRect(glyphRect.left() - spacing - textSize.width(), client.top(), textSize.width(),
                         client.height());
        break;
    // For vertical layouts the text rectangle spans the full client width, centring the caption
    // horizontally.
    case blGlyphTop:
        glyphRect = QRect(client.left() + (client.width() - glyphSize.width()) / 2, client.top() + margin,
                          glyphSize.width(), glyphSize.height());
        textRect = QRect(client.left(), glyphRect.bottom() + 1 + spacing, client.width(), textSize.height());
        break;
    case blGlyphBottom:
        glyphRect = QRect(client.left() + (client.width() - glyphSize.width()) / 2,
                          client.bottom() + 1 - margin - glyphSize.height(), glyphSize.width(), glyphSize.height());
        textRect = QRect(client.left(), glyphRect.top() - spacing - textSize.height(), client.width(),
                         textSize.height());
        break;
    }
    if (!image.isNull())
        painter.drawPixmap(glyphRect, image);
    if (!caption.isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        // The mnemonic ampersand is drawn as an underline, which is why the text width was
        // measured on the caption with StripHotkey applied.
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    }
}

// ---------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TQtControl<QToolButton, TGraphicControl>(AOwner)
{
    setFocusPolicy(Qt::NoFocus);
    resize(23, 22);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // By the time Click runs, Qt has already toggled a checkable button, and Click relies on that.
    connect(this, &QToolButton::clicked, this, [this] { GuardEvent([this] { Click(); }); });
}

// The caption also decides the tool-button style (icon only when empty), so the icon setup is
// redone.
void TSpeedButton::SetTextRaw(const QString& value)
{
    setText(value);
    UpdateIcon();
}

void TSpeedButton::SetGlyph(const QPixmap& glyph)
{
    FGlyph = glyph;
    UpdateIcon();
}

void TSpeedButton::SetNumGlyphs(int value)
{
    FNumGlyphs = qBound(1, value, 4);
    UpdateIcon();
}

// The icon takes image 1 as normal, image 2 as disabled and image 4 as the checked (On) state; the
// style is text only without an icon, icon only without text, otherwise text under or beside the
// icon by Layout.
void TSpeedButton::UpdateIcon()
{
    const QList<QPixmap> images = GlyphImages(FGlyph, FNumGlyphs);
    QIcon icon;
    if (!images.isEmpty()) {
        icon.addPixmap(images.at(0), QIcon::Normal);
        if (images.size() > 1)
            icon.addPixmap(images.at(1), QIcon::Disabled);
        if (images.size() > 3)
            icon.addPixmap(images.at(3), QIcon::Normal, QIcon::On);
        setIconSize(images.at(0).size());
    }
    setIcon(icon);
    if (icon.isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (text().isEmpty())
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    else
        setToolButtonStyle(FLayout == blGlyphTop || FLayout == blGlyphBottom ? Qt::ToolButtonTextUnderIcon
                                                                             : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::SetLayout(TButtonLayout value)
{
    FLayout = value;
    UpdateIcon();
}

void TSpeedButton::SetGroupIndex(int value)
{
    FGroupIndex = value;
    // Only a positive GroupIndex makes the button checkable; 0 or below keeps it a plain push
    // button.
    setCheckable(value > 0);
}

// Only direct children of the same parent with an equal GroupIndex are released.
void TSpeedButton::ReleaseOthers()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    for (QObject* child : parent->children())
        if (auto* other = dynamic_cast<TSpeedButton*>(child); other && other != this && other->FGroupIndex == FGroupIndex)
            other->setChecked(false);
}

void TSpeedButton::SetDown(bool value)
{
    if (FGroupIndex <= 0)
        return; // only grouped buttons stay down
    setChecked(value);
    if (value)
        ReleaseOthers();
}

void TSpeedButton::SetAction(TCustomAction* action)
{
    // Checked is copied from the action only for grouped buttons, since ungrouped ones are not
    // checkable.
    FActionLink.SetAction(action, this, [this](TCustomAction* a) {
        SetCaption(a->Caption());
        SetHint(a->Hint());
        SetEnabled(a->Enabled());
        SetVisible(a->Visible());
        if (FGroupIndex > 0)
            setChecked(a->Checked());
    });
}

// For a grouped button, a click that leaves it checked releases the others; a click that unchecks
// it is undone unless AllowAllUp, so the down button stays down.
void TSpeedButton::Click()
{
    if (FGroupIndex > 0) {
        // Qt has toggled the button already: a group keeps one down.
        if (isChecked())
            ReleaseOthers();
        else if (!FAllowAllUp)
            setChecked(true);
    }
    // The link chooses between OnClick and executing the bound action.
    FActionLink.Click(this, OnClick);
}
