/*
 * Builds a service's main window on the console's session. The public constructor delegates so
 * that CheckedConsoleSession runs CheckConsole and reads the console session before TBaseForm is
 * constructed; the private constructor then passes the session and the schema to TBaseForm and
 * adds a bottom panel with a close button. Closing frees the window when FFreeOnClose is set and
 * commits the session, and the destructor reports the service's GUID to the host object. The
 * IConsoleServiceForm calls forward to TBaseForm, except RefreshData, which only shows a message.
 */
#include "FormReposit/uMainBaseForm.h"

#include "ComUnits/uComFunctions.h"
#include "module/uConsoleHandshake.h"
#include "module/uModuleStartup.h"
#include "phrasebank/PhraseBank.h"
#include "phrasebank/PhraseBankTexts.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/windows/Modules.h"
#include "platform/windows/Resources.h"

namespace {

// The console's session, once the console check has passed: the check runs
// before anything of the window is made.
TConsoleSession CheckedConsoleSession()
{
    // Runs first, so a failed check throws before GetConsoleSession is called or any base class of
    // the window is constructed.
    TMainBaseForm::CheckConsole();
    TConsoleSession data;
    GetConsoleSession(data);
    return data;
}

} // namespace

bool TMainBaseForm::CheckConsole()
{
    TConsoleInfo info;
    GetConsoleInfo(info);
    const QString crlf = QStringLiteral("\r\n");
    const QString prefix = QStringLiteral("TMainBaseForm.CheckConsole: ");
    // CheckConsole never returns false: a console of a sufficient version passes, a console of too
    // low a version throws with its file, product and needed versions, and anything else throws
    // the fixed two-language message.
    if (info.IsConsole && info.VersionOK)
        return true;
    if (info.IsConsole) {
        throw Exception(prefix + TranslateAplText(rstrConsole) + QStringLiteral(": ")
            + TranslateAplText(rstrCheckVer) + crlf
            + Format(TranslateAplText(rstr_fmt_FileVer), { info.VerInfo.FileVersion }) + QStringLiteral(";")
            + Format(TranslateAplText(rstr_fmt_ProductVer), { info.VerInfo.ProductVersion })
            + QStringLiteral(";") + crlf
            + Format(rstr_fmtmsg_IsNecessaryConsoleFileVer, { info.NeedVersion }) + crlf);
    }
    throw Exception(prefix
        + CaseMessageTxt(QStringLiteral("Проверка версии консоли"), QStringLiteral("Check console version"))
        + crlf
        + CaseMessageTxt(QStringLiteral("\"TMainBaseForm\" - запускается только из стандартной консоли с "
                                        "версией файла не менее 4.0.1.0 !"),
            QStringLiteral("\"TMainBaseForm\" - is started only from a standard console with the file "
                           "version of not less than 4.0.1.0!")));
}

// CheckedConsoleSession is evaluated as an argument of the delegation, so the console check
// precedes TBaseForm's constructor.
TMainBaseForm::TMainBaseForm(const QString& AccessMode, IServiceHost* Host, const QString& ServiceGUID,
                             const QString& IconName)
    : TMainBaseForm(AccessMode, Host, ServiceGUID, IconName, CheckedConsoleSession())
{
}

// Console.Schema is a CP1251 C string; a null pointer gives an empty schema name.
TMainBaseForm::TMainBaseForm(const QString& AccessMode, IServiceHost* Host, const QString& ServiceGUID,
                             const QString& IconName, const TConsoleSession& Console)
    : TBaseForm(nullptr, AccessMode, Console.Session,
                Console.Schema ? FromCp1251(QByteArray(Console.Schema)) : QString())
{
    SetName(QStringLiteral("MainBaseForm"));
    SetCaption(QStringLiteral("MainBaseForm"));
    SetBorderStyle(bsSingle);
    SetClientSize(AsWidget()->width(), 240);
    OnCreate = MethodOf(this, &TMainBaseForm::FormCreate);
    OnClose = MethodOf(this, &TMainBaseForm::FormClose);

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    Panel1->SetCaption(QString());
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetHeight(41);
    Panel1->SetAlign(alBottom);

    OkBtn = new TBitBtn(this);
    OkBtn->SetName(QStringLiteral("OkBtn"));
    OkBtn->SetParent(Panel1);
    // The button is 100 wide and sits 110 pixels from the panel's right edge, which leaves a
    // 10-pixel margin; the right anchor keeps that margin when the panel is resized.
    OkBtn->SetBounds(Panel1->Width() - 110, 6, 100, 30);
    OkBtn->SetAnchors(TAnchors(akTop | akRight));
    OkBtn->SetCaption(QStringLiteral("Закрыть"));
    OkBtn->SetModalResult(mrOk);
    OkBtn->SetNumGlyphs(2);
    OkBtn->OnClick = MethodOf(this, &TMainBaseForm::OkBtnClick);

    FServiceGUID = ServiceGUID;
    FHost = Host;
    // Read by FormClose, which turns it into caFree.
    FFreeOnClose = true;
    // The icon is loaded only when the module's resources hold an ICON of that name; otherwise the
    // form keeps its default icon.
    if (!IconName.isEmpty() && FindResource(ThisModule(), IconName, QStringLiteral("ICON")))
        SetIcon(IconFromHandle(LoadIcon(ThisModule(), IconName)));
}

TMainBaseForm::~TMainBaseForm()
{
    NotifyHost();
}

void TMainBaseForm::NotifyHost()
{
    if (!FHost)
        return;
    // A failing notification never stops the destruction.
    try {
        const QByteArray guid = ToCp1251(FServiceGUID);
        // The GUID goes to the host as CP1251 bytes. An answer of 0 is silent; 1 is shown with the
        // loading-error text, 3 with the not-found text and any other value with the unknown-error
        // text, each after the window's caption.
        const int state = FHost->ServiceNotify(nullptr, guid.constData(), 1);
        QString reported;
        switch (state) {
        case 0: return;
        case 1: reported = TranslateAplText(rstrErrorOfLoading); break;
        case 3: reported = rstr_stt_NotFound; break;
        default: reported = TranslateAplText(rstrUnknownError); break;
        }
        ::ShowMsgBox(Handle(), Format(TranslateAplText(rstr_fmt_AplService), {Caption()}) + QStringLiteral("\r\n")
                         + reported,
                     QStringLiteral("TMainBaseForm.Destroy"), 1);
    } catch (const std::exception&) {
    }
}

// Only IConsoleServiceForm and IInterface are answered; for any other iid, obj is set to null.
bool TMainBaseForm::QueryInterface(const QUuid& iid, void** obj)
{
    if (iid == IConsoleServiceForm::IID) {
        *obj = static_cast<IConsoleServiceForm*>(this);
        return true;
    }
    if (iid == IInterface::IID) {
        *obj = static_cast<IInterface*>(this);
        return true;
    }
    *obj = nullptr;
    return false;
}

void TMainBaseForm::SetSession(TOraSession* Session) { TBaseForm::SetSession(Session); }
void TMainBaseForm::Find() { TBaseForm::Find(); }
void TMainBaseForm::Sort() { TBaseForm::Sort(); }
void TMainBaseForm::Report() { TBaseForm::Report(); }
void TMainBaseForm::Filter() { TBaseForm::Filter(); }
void TMainBaseForm::SetShema(const QString& Shema) { TBaseForm::SetShema(Shema); }

void TMainBaseForm::RefreshData()
{
    ShowKindMsg(QStringLiteral("TMainBaseForm.RefreshData!"), 2);
}

void TMainBaseForm::LoadImages()
{
    TBaseForm::LoadImages();
    // NumGlyphs is set again after the bitmap so that it is split into two glyphs.
    OkBtn->SetGlyph(LoadBitmap(ZELResHandle(), 53));
    OkBtn->SetNumGlyphs(2);
}

void TMainBaseForm::ApplyTexts()
{
    TBaseForm::ApplyTexts();
    // Runs after the base pass, so the translated exit text is the one left on the button.
    OkBtn->SetCaption(TranslateAplText(rstrExit));
    KeepCaption();
    AddNoTranslate(Panel1);
    AddNoTranslate(OkBtn);
}

void TMainBaseForm::OkBtnClick(QObject*)
{
    Close();
}

void TMainBaseForm::FormCreate(QObject* Sender)
{
    TBaseForm::FormCreate(Sender);
}

void TMainBaseForm::FormClose(QObject* Sender, TCloseAction& Action)
{
    TBaseForm::FormClose(Sender, Action);
    // The base handling runs first; caFree then replaces whatever Action it left.
    if (FFreeOnClose)
        Action = caFree;
    // The console's session: closing a main window makes its work permanent.
    if (TOraSession* session = Session())
        session->Commit();
}
