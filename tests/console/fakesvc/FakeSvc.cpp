// FakeSvc.dll: see FakeSvc.h.
#include "FakeSvc.h"

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QtGlobal>
#include <strings.h>

#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Resources.h"

// FAKE_EXPORT gives each export C linkage and default visibility, so the catalog and the tests can
// look it up by its plain name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// FAKESVC_FAULT is read again on every call and never cached, so a test can change it between two
// loads of the module. qEnvironmentVariableIntValue gives 0 (ffNone) when the variable is unset or
// not a number.
TFakeFault Fault()
{
    return static_cast<TFakeFault>(qEnvironmentVariableIntValue("FAKESVC_FAULT"));
}

// There is one record per loaded module. The handshake, the form's destructor and the exports all
// write to it, and FakeReset replaces it with a default one.
TFakeOpenRecord& Record()
{
    static TFakeOpenRecord record;
    return record;
}

// The module's constant tables, in code page 1251 as the exports hand them out.
struct TTables {
    QByteArray Names[3];
    QByteArray Hints[3];
    QByteArray RightNames[4];
    // The list ends with a null. Its first three entries fix the indices that IndexOf returns and
    // that Names and Hints follow.
    const char* ServiceList[4] = { FakeFormGUID, FakeThrowsGUID, FakeNullGUID, nullptr };
    // This array holds 300 copies of FakeFormGUID and no null, for ffUnendedServiceList.
    const char* Unended[300];
    TServiceAccess FormAccess[4];
    TServiceAccess ThrowsAccess[2];
    TServiceAccess NullAccess[1];
    // The IDs run from 1 to 300, so no entry is the -1 terminator that ffUnendedAccessList is
    // meant to leave out.
    TServiceAccess UnendedAccess[300];

    // The access entries point into RightNames and ServiceList. They stay valid only as long as
    // the static TTables that holds them.
    TTables()
    {
        Names[0] = ToCp1251(QStringLiteral("Тестовый сервис"));
        Names[1] = ToCp1251(QStringLiteral("Сбойный сервис"));
        Names[2] = ToCp1251(QStringLiteral("Пустой сервис"));
        Hints[0] = ToCp1251(QStringLiteral("Окно для проверки консоли"));
        Hints[1] = ToCp1251(QStringLiteral("Сервис, окно которого не создается"));
        Hints[2] = ToCp1251(QStringLiteral("Сервис без окна"));
        RightNames[0] = ToCp1251(QStringLiteral("Просмотр"));
        RightNames[1] = ToCp1251(QStringLiteral("Изменение"));
        RightNames[2] = ToCp1251(QStringLiteral("Удаление"));
        RightNames[3] = ToCp1251(QStringLiteral("Просмотр"));
        // These are rights 1, 2 and 3, ended by ID -1; the catalog test reads them back as
        // RightIDs {1, 2, 3}.
        FormAccess[0] = { 1, &ServiceList[0], RightNames[0].constData() };
        FormAccess[1] = { 2, &ServiceList[0], RightNames[1].constData() };
        FormAccess[2] = { 3, &ServiceList[0], RightNames[2].constData() };
        FormAccess[3] = { -1, nullptr, nullptr };
        ThrowsAccess[0] = { 7, &ServiceList[1], RightNames[3].constData() };
        ThrowsAccess[1] = { -1, nullptr, nullptr };
        NullAccess[0] = { -1, nullptr, nullptr };
        for (const char*& guid : Unended)
            guid = FakeFormGUID;
        for (int i = 0; i < 300; ++i)
            UnendedAccess[i] = { i + 1, &ServiceList[0], RightNames[0].constData() };
    }
};

// The tables are built on the first call of any export, not when the module loads.
TTables& Tables()
{
    static TTables tables;
    return tables;
}

// The match ignores case, so "fake-0002-throws" gives 1; a null or unknown GUID gives -1. Only the
// first three entries are scanned, so the list's null is never passed to strcasecmp.
int IndexOf(const char* guid)
{
    if (!guid)
        return -1;
    for (int i = 0; i < 3; ++i)
        if (strcasecmp(Tables().ServiceList[i], guid) == 0)
            return i;
    return -1;
}

// The module's side of the handshake, as a service module runs it when it
// opens its first window.
class TFakeHandshake {
public:
    // The window handle is freed with the object. The temporary in InitServiceForm therefore keeps
    // it only for one Ask.
    TFakeHandshake() { FHandle = AllocateHWnd(MethodOf(this, &TFakeHandshake::WndProc)); }
    ~TFakeHandshake() { DeallocateHWnd(FHandle); }

    LRESULT Ask()
    {
        // FWaiting is true only while the query is being sent. WndProc answers -1 to any console
        // message that comes outside that span.
        FWaiting = true;
        const LRESULT answer = SendMessage(Application()->Handle(), WM_CONSOLE_QUERY, FHandle, WM_CONSOLE_QUERY);
        FWaiting = false;
        return answer;
    }

private:
    // Only the two console messages whose wParam is the application's window are handled. Any
    // other message is left with its Result untouched.
    void WndProc(TMessage& message)
    {
        TFakeOpenRecord& record = Record();
        if (message.Msg != WM_CONSOLE_INFO && message.Msg != WM_CONSOLE_SESSION)
            return;
        if (static_cast<HWND>(message.WParam) != Application()->Handle())
            return;
        if (!FWaiting) {
            message.Result = -1;
            return;
        }
        record.InfoSender = static_cast<HWND>(message.WParam);
        if (message.Msg == WM_CONSOLE_INFO) {
            ++record.InfoMessages;
            // The Info struct is copied at once. Schema is kept only as the pointer, and
            // SchemaText saves its text as it was at this moment.
            record.Info = *reinterpret_cast<const TConsoleInfo*>(message.LParam);
            message.Result = record.Info.IsConsole ? ConsoleAck : ConsoleNak;
        } else {
            ++record.SessionMessages;
            const auto* session = reinterpret_cast<const TConsoleSession*>(message.LParam);
            record.Schema = session->Schema;
            record.SchemaText = session->Schema ? QByteArray(session->Schema) : QByteArray();
            record.Session = session->Session;
            // The answer is an ack only when both the schema and the session are non-null.
            message.Result = session->Schema && session->Session ? ConsoleAck : ConsoleNak;
        }
    }

    HWND FHandle = 0;
    bool FWaiting = false;
};

// The service window: frees itself when closed and tells the host.
class TFakeServiceForm : public TForm {
public:
    // Host may be null, as the catalog tests pass it. In that case the destructor sends no
    // notification.
    TFakeServiceForm(IServiceHost* host, const QByteArray& guid)
        : TForm(nullptr)
        , FHost(host)
        , FGUID(guid)
    {
        SetName(QStringLiteral("FakeServiceForm"));
        resize(300, 200);
    }
    ~TFakeServiceForm() override
    {
        // Each notification is counted and its result stored. FGUID is the form's own copy, so the
        // GUID it passes outlives the caller's string.
        if (FHost) {
            ++Record().Notifications;
            Record().LastNotifyResult = FHost->ServiceNotify(nullptr, FGUID.constData(), 1);
        }
    }

protected:
    void DoClose(TCloseAction& action) override
    {
        TForm::DoClose(action);
        // caFree is set after the base call, so closing frees the form, and its destructor then
        // notifies the host.
        action = caFree;
    }

private:
    IServiceHost* FHost;
    QByteArray FGUID;
};

HICON ServiceIcon()
{
    // The icon is drawn once, as a green circle on a transparent 32x32 image. Every call returns
    // the same handle.
    static HICON icon = [] {
        QPixmap picture(32, 32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setBrush(QColor(0x2e, 0x7d, 0x32));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(2, 2, 28, 28);
        painter.end();
        return CreateIconHandle(QIcon(picture));
    }();
    return icon;
}

} // namespace

FAKE_EXPORT const char* const* GetServiceList()
{
    switch (Fault()) {
    case ffNullServiceList:
        return nullptr;
    case ffServiceListThrows:
        throw Exception(QStringLiteral("Список сервисов недоступен"));
    case ffUnendedServiceList:
        return Tables().Unended;
    default:
        return Tables().ServiceList;
    }
}

FAKE_EXPORT void GetServiceAttribute(TServiceAttr* Attr, const char* ServiceGUID)
{
    const int index = IndexOf(ServiceGUID);
    // Only FAKE-0002-THROWS throws under ffAttributeThrows. A null or unknown GUID falls back to
    // the attributes of FAKE-0001-FORM.
    if (index == 1 && Fault() == ffAttributeThrows)
        throw Exception(QStringLiteral("Атрибуты сервиса недоступны"));
    const int i = index < 0 ? 0 : index;
    Attr->Name = Tables().Names[i].constData();
    Attr->Hint = Tables().Hints[i].constData();
    // Only the first service gets an icon and an icon name.
    Attr->Icon = i == 0 ? ServiceIcon() : 0;
    Attr->IconName = i == 0 ? "FAKE_ICO" : nullptr;
}

FAKE_EXPORT const TServiceAccess* GetAccessList(const char* ServiceGUID)
{
    // The faults change only FAKE-0001-FORM. FAKE-0003-NULL gets a list that holds just the
    // terminator, and an unknown GUID gets null.
    switch (IndexOf(ServiceGUID)) {
    case 0:
        if (Fault() == ffNullAccessList)
            return nullptr;
        if (Fault() == ffUnendedAccessList)
            return Tables().UnendedAccess;
        return Tables().FormAccess;
    case 1:
        return Tables().ThrowsAccess;
    case 2:
        return Tables().NullAccess;
    default:
        return nullptr;
    }
}

FAKE_EXPORT TCustomForm* InitServiceForm(const char* ServiceGUID, const char* AccessMode, IServiceHost* Host)
{
    TFakeOpenRecord& record = Record();
    // The call is counted and its GUID and mode stored for every service, including unknown ones,
    // before the switch.
    ++record.Calls;
    record.ServiceGUID = ServiceGUID;
    record.AccessMode = AccessMode ? QByteArray(AccessMode) : QByteArray();
    switch (IndexOf(ServiceGUID)) {
    case 0: {
        // The message counters are reset so they count only this query. The temporary handshake is
        // destroyed as soon as it has answered.
        record.InfoMessages = record.SessionMessages = 0;
        record.Answer = TFakeHandshake().Ask();
        auto* form = Construct<TFakeServiceForm>(Host, QByteArray(ServiceGUID));
        form->SetCaption(FromCp1251(Tables().Names[0]));
        return form;
    }
    case 1:
        // FAKE-0002-THROWS throws before any handshake, so its record keeps the message data of an
        // earlier open.
        throw Exception(QStringLiteral("Окно сервиса не создано: проверка консоли не пройдена"));
    default:
        return nullptr;
    }
}

FAKE_EXPORT const TFakeOpenRecord* FakeLastOpen()
{
    // The pointer stays the same while the module is loaded, so a caller sees later updates
    // through it.
    return &Record();
}

FAKE_EXPORT void FakeReset()
{
    Record() = TFakeOpenRecord();
}
