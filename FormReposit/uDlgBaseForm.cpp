/*
 * Builds a dialog window with a bottom panel holding OK and Cancel buttons under a separator line,
 * laid out either as a centred pair or, in mode 1, as a single OK button. The constructor builds
 * the panel and then applies the mode, so the mode can move and hide the buttons. LoadImages sets
 * the button glyphs, FormCreate hides the listed inherited items and reads the gap, and FormShow
 * centres the pair unless the buttons are fixed.
 */
#include "FormReposit/uDlgBaseForm.h"

#include <cmath>

#include "module/uModuleStartup.h"
#include "platform/windows/Modules.h"
#include "platform/windows/Resources.h"

namespace {

// Nearest integer, a half going to the even neighbour.
int RoundHalfEven(double value)
{
    // std::nearbyint rounds under the current mode, which is nearest-even by default: 70.5 gives
    // 70 and 71.5 gives 72.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

TDlgBaseForm::TDlgBaseForm(TComponent* AOwner, TOraSession* Session, const QString& Schema, bool FixedButtons,
                           quint8 DlgMode)
    : TBaseForm(AOwner, Session, Schema)
{
    SetName(QStringLiteral("DlgBaseForm"));
    SetCaption(QStringLiteral("DlgBaseForm"));
    SetBorderStyle(bsDialog);
    SetClientSize(306, 211);
    OnCreate = MethodOf(this, &TDlgBaseForm::FormCreate);
    OnShow = MethodOf(this, &TDlgBaseForm::FormShow);

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    Panel1->SetCaption(QString());
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetHeight(41);
    Panel1->SetAlign(alBottom);

    BaseBevelDlg = new TBevel(this);
    BaseBevelDlg->SetName(QStringLiteral("BaseBevelDlg"));
    BaseBevelDlg->SetParent(Panel1);
    BaseBevelDlg->SetShape(bsTopLine);
    BaseBevelDlg->SetHeight(2);
    BaseBevelDlg->SetAlign(alTop);

    OkBtn = new TBitBtn(this);
    OkBtn->SetName(QStringLiteral("OkBtn"));
    OkBtn->SetParent(Panel1);
    OkBtn->SetKind(bkOK);
    OkBtn->SetBounds(37, 8, 100, 30);
    OkBtn->SetAnchors(TAnchors(akTop));
    OkBtn->SetCaption(QStringLiteral("Применить"));

    CancelBtn = new TBitBtn(this);
    CancelBtn->SetName(QStringLiteral("CancelBtn"));
    CancelBtn->SetParent(Panel1);
    CancelBtn->SetKind(bkCancel);
    CancelBtn->SetBounds(177, 8, 100, 30);
    CancelBtn->SetAnchors(TAnchors(akTop));
    CancelBtn->SetCaption(QStringLiteral("Отменить"));

    // Set before SetDlgMode, which may force it on; both come after the buttons exist, since mode
    // 1 moves and hides them.
    FFixedButtons = FixedButtons;
    SetDlgMode(DlgMode);
}

int TDlgBaseForm::ButtonGap()
{
    return 40;
}

void TDlgBaseForm::SetDlgMode(quint8 Mode)
{
    FDlgMode = Mode;
    if (Mode != 1)
        return;
    FFixedButtons = true;
    CancelBtn->SetVisible(false);
    const int panelWidth = Panel1->Width();
    const int buttonWidth = OkBtn->Width();
    // With a 100-wide button and a 306-wide panel, 250 < 306, so OK goes to 306 - 100 - 10 = 196,
    // anchored right; with a 241-wide panel, 250 >= 241, so it is centred at round(70.5) = 70.
    if (buttonWidth * 2.5 >= panelWidth) {
        OkBtn->SetLeft(RoundHalfEven((panelWidth - buttonWidth) / 2.0));
        OkBtn->SetAnchors(TAnchors(akTop));
    } else {
        OkBtn->SetLeft(panelWidth - buttonWidth - 10);
        OkBtn->SetAnchors(TAnchors(akTop | akRight));
    }
    OkBtn->SetVisible(true);
    OkBtn->SetCancel(true);
    // A button with an Action keeps the action's look; otherwise the glyph comes from
    // resource-library bitmap 53 with two glyphs or, without that library, from this module's
    // bitmap 199 if it exists.
    if (!OkBtn->Action()) {
        if (ZELResHandle() != 0) {
            OkBtn->SetGlyph(LoadBitmap(ZELResHandle(), 53));
            OkBtn->SetNumGlyphs(2);
        } else if (FindResource(ThisModule(), QStringLiteral("199"), QStringLiteral("BITMAP"))) {
            OkBtn->SetGlyph(LoadBitmap(ThisModule(), 199));
        }
        // The module ships no string resource 146: the stored caption stays.
    }
}

void TDlgBaseForm::CenterButtons()
{
    const int clientWidth = ClientWidth();
    const double gap = FButtonGap;
    // With client width 306 and a gap of 40, left = 133 and right = 173, so OK starts at 33 and
    // Cancel ends at 273; both fit, so they move. If either would reach an edge, the stored
    // positions stay.
    const int left = RoundHalfEven(clientWidth / 2.0 - gap / 2.0);
    const int right = RoundHalfEven(clientWidth / 2.0 + gap / 2.0);
    if (!(left - OkBtn->Width() > 0 && right + CancelBtn->Width() < clientWidth))
        return;
    OkBtn->SetLeft(left - OkBtn->Width());
    CancelBtn->SetLeft(right);
}

void TDlgBaseForm::LoadImages()
{
    TBaseForm::LoadImages();
    const struct {
        TBitBtn* Button;
        int Bitmap;
    } buttons[] = {{OkBtn, 51}, {CancelBtn, 52}};
    for (const auto& entry : buttons) {
        if (entry.Button->Action())
            continue;
        entry.Button->SetGlyph(LoadBitmap(ZELResHandle(), entry.Bitmap));
        entry.Button->SetNumGlyphs(2);
        // No string resources 147 and 148 in this module: the stored captions stay.
    }
}

void TDlgBaseForm::FormCreate(QObject* Sender)
{
    TBaseForm::FormCreate(Sender);
    // Hides the listed inherited menu items and actions so that a dialog shows none of them.
    for (TMenuItem* item : {N1, pFirst1, pLast1, pNext1, pPrev1, pRefresh1})
        item->SetVisible(false);
    for (TAction* action : {pFirst, pPrev, pNext, pLast, pRefresh})
        action->SetVisible(false);
    // Read through the virtual ButtonGap after the inherited create step, so a derived dialog can
    // change the gap before CenterButtons uses it at show time.
    FButtonGap = ButtonGap();
}

void TDlgBaseForm::FormShow(QObject* Sender)
{
    TBaseForm::FormShow(Sender);
    if (!FFixedButtons)
        CenterButtons();
}
