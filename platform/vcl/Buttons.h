#pragma once
// Bitmap buttons and speed buttons: buttons with a glyph, a bitmap that may
// hold up to four images side by side (normal, disabled, clicked, down); its
// bottom-left pixel's colour is transparent (fuchsia in the system's
// bitmaps).
#include <QToolButton>

#include "platform/vcl/StdCtrls.h"

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

constexpr TModalResult mrAll = mrNo + 1;

// The images of a glyph bitmap holding numGlyphs of them.
QList<QPixmap> GlyphImages(const QPixmap& glyph, int numGlyphs);

class TBitBtn : public TButton {
    Q_OBJECT
public:
    explicit TBitBtn(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TBitBtn";

    // A kind other than bkCustom sets the caption, ModalResult, Default
    // (bkOK, bkYes) and Cancel (bkCancel, bkNo), as the platform does;
    // bkClose closes the form when clicked.
    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind value);
    QPixmap Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& glyph);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value);
    // Pixels between glyph and caption (-1: centred between them).
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    // Pixels from the edge to the glyph (-1: glyph and caption centred).
    int Margin() const { return FMargin; }
    void SetMargin(int value);

    void Click() override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap CurrentImage() const;

    TBitBtnKind FKind = bkCustom;
    QPixmap FGlyph;
    QList<QPixmap> FImages;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
};

// A button without focus that may stay down: buttons of one parent with the
// same GroupIndex (above 0) act as a group, one down at a time (none with
// AllowAllUp).
class TSpeedButton : public TQtControl<QToolButton, TGraphicControl> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
public:
    explicit TSpeedButton(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TSpeedButton";

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    QPixmap Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& glyph);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool value) { setAutoRaise(value); }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool Down() const { return isChecked(); }
    void SetDown(bool value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { FAllowAllUp = value; }
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value);

    TCustomAction* Action() const { return FActionLink.Action(); }
    void SetAction(TCustomAction* action);
    virtual void Click();

    TNotifyEvent OnDblClick;

protected:
    QString TextRaw() const override { return text(); }
    void SetTextRaw(const QString& value) override;

private:
    void UpdateIcon();
    void ReleaseOthers();

    QPixmap FGlyph;
    int FNumGlyphs = 1;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    TButtonLayout FLayout = blGlyphLeft;
    TActionLink FActionLink;
};
