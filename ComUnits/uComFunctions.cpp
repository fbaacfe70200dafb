#include "ComUnits/uComFunctions.h"

#include <QWidget>

#include "phrasebank/PhraseBank.h"
#include "phrasebank/PhraseBankTexts.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/windows/Messages.h"

namespace {

UINT KindMsgFlags(int Kind)
{
    switch (Kind) {
    case 0: return MB_ICONWARNING | MB_TASKMODAL;
    case 1: return MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST;
    case 2: return MB_ICONINFORMATION;
    case 3: return MB_ICONINFORMATION | MB_TASKMODAL | MB_TOPMOST;
    default: return MB_ICONERROR;
    }
}

QString KindMsgCaption(int Kind)
{
    switch (Kind) {
    case 0:
    case 3: return TranslateAplText(rstrConfirmation);
    case 1: return TranslateAplText(rstrError);
    case 2: return TranslateAplText(rstrNotification);
    default: return QString();
    }
}

UINT MsgBoxFlags(int Kind)
{
    switch (Kind) {
    case 0: return MB_ICONWARNING | MB_TASKMODAL;
    case 1: return MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST;
    case 2: return MB_ICONINFORMATION;
    default: return MB_ICONERROR; // kind 3 included
    }
}

} // namespace

HWND MsgBoxOwner(HWND Wnd)
{
    if (Wnd) {
        const auto* control = dynamic_cast<TControl*>(WindowHandles::Find(Wnd));
        const QWidget* widget = control ? control->AsWidget() : nullptr;
        if (widget && widget->isVisible())
            return Wnd;
    }
    return Application()->ActiveFormHandle();
}

int ShowKindMsg(HWND Wnd, const QString& Text, int Kind)
{
    return MessageBox(MsgBoxOwner(Wnd), Text, KindMsgCaption(Kind), KindMsgFlags(Kind));
}

int ShowKindMsg(const QString& Text, int Kind)
{
    return ShowKindMsg(0, Text, Kind);
}

int ShowMsgBox(HWND Wnd, const QString& Text, const QString& Caption, int Kind)
{
    return MessageBox(MsgBoxOwner(Wnd), Text, Caption, MsgBoxFlags(Kind));
}

int ShowMsgBox(const QString& Text, const QString& Caption, int Kind)
{
    return ShowMsgBox(0, Text, Caption, Kind);
}

int ShowError(HWND Wnd, const QString& Text)
{
    return ShowMsgBox(Wnd, Text, TranslateAplText(rstrReports), 1);
}

int ShowError(const QString& Text)
{
    return ShowError(0, Text);
}
