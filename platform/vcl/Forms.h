#pragma once
// Forms and the application object.
//
// A form's stored description is its constructor chain: each class level
// creates and names its components in its constructor, a derived level adds
// its own and may change inherited ones. Construct<T>(...) runs
// AfterConstruction once the whole chain is built, which fires OnCreate.
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter, poOwnerFormCenter };

using TCloseEvent = TEvent<QObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<QObject*, bool&>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    static constexpr const char* ZelClassName = "TCustomForm";

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& caption) { SetText(caption); }

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Showing and closing.
    void Show();
    void Hide();
    void Close();
    bool CloseQuery();
    // Frees the form once the event being handled is over.
    void Release();
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result);
    bool InModal() const { return FInModal; }

    QIcon Icon() const;
    void SetIcon(const QIcon& icon);
    void SetBorderStyle(TBorderStyle style);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetPosition(TPosition position) { FPosition = position; }
    void SetClientSize(int width, int height);

    // The control that has the focus inside the form, or nullptr.
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* control);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    void WndProc(TMessage& message) override;

protected:
    // Fire the form's events; derived forms extend them.
    virtual void DoCreate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    virtual void DoDestroy();
    virtual void Activate();

    QString TextRaw() const override;
    void SetTextRaw(const QString& text) override;

private:
    void PlaceOnScreen();

    TModalResult FModalResult = mrNone;
    bool FInModal = false;
    bool FShownOnce = false;
    bool FDestroyFired = false;
    TBorderStyle FBorderStyle = bsSizeable;
    TPosition FPosition = poDesigned;
};

// The plain form: a top-level Qt widget.
class TForm : public TQtControl<QWidget, TCustomForm> {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(qint32 Tag READ Tag WRITE SetTag)
public:
    explicit TForm(TComponent* AOwner);
    // Without it the class reference would carry the inherited "TCustomForm".
    static constexpr const char* ZelClassName = "TForm";
};

// The form that contains a control (the control itself when it is one), or nullptr.
TCustomForm* GetParentForm(TControl* control);

// The application object: one per process, shared by the host and the
// modules it loads (they use the same platform library).
class TApplication : public TNonVisualComponent {
    Q_OBJECT
public:
    explicit TApplication(TComponent* AOwner = nullptr);
    ~TApplication() override;

    // The window the host names as the application's main window; modules
    // send it their messages. 0 when there is none.
    HWND Handle() const { return FHandle; }
    void SetHandle(HWND handle) { FHandle = handle; }

    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* form);

    QString Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }
    QIcon Icon() const { return FIcon; }
    void SetIcon(const QIcon& icon) { FIcon = icon; }

    // The active top-level form, or nullptr; its handle for message boxes.
    TCustomForm* ActiveForm() const;
    HWND ActiveFormHandle() const;

    void ProcessMessages();
    // Pending deferred frees (Release) are carried out here and by the event loop.
    void ScheduleFree(TCustomForm* form);

    QString ExeName() const;

    // What happens to an exception that leaves an event handler run from
    // the event loop: EAbort is silent, any other is shown in an error box
    // captioned with the title.
    void HandleException(const std::exception& error);

private:
    HWND FHandle = 0;
    TCustomForm* FMainForm = nullptr;
    QString FTitle;
    QIcon FIcon;
};

// The process's application object, made on first use.
TApplication* Application();

// Runs an event handler from inside Qt's event handling, where no exception
// may pass: one that comes out goes to the application's HandleException.
template <class F>
void GuardEvent(F&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        Application()->HandleException(error);
    }
}
