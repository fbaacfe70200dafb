/*
 * Maps Qt window events and calls onto the form lifecycle: create, show, activate, close, modal
 * run and destroy. Each lifecycle step fires the matching On… event. A Qt close event is ignored
 * and routed to Close, which asks CloseQuery and then applies the TCloseAction that OnClose
 * leaves. ShowModal runs its own event loop until a modal result is set or the window is hidden.
 * While the modal loop runs, Close only requests mrCancel. Release defers freeing through the
 * single process-wide TApplication, which also holds the main form and reports exceptions from
 * event handlers.
 */
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner)
{
}

TCustomForm::~TCustomForm()
{
    // Drops the application's pointer so MainForm() does not go on naming a destroyed form.
    if (Application()->MainForm() == this)
        Application()->SetMainForm(nullptr);
}

void TCustomForm::AfterConstruction()
{
    DoCreate();
}

void TCustomForm::BeforeDestruction()
{
    // The flag makes OnDestroy fire at most once, even if BeforeDestruction is reached again.
    if (!FDestroyFired) {
        FDestroyFired = true;
        DoDestroy();
    }
}

void TCustomForm::DoCreate()
{
    if (OnCreate.Assigned())
        OnCreate(AsWidget());
}

void TCustomForm::DoShow()
{
    if (OnShow.Assigned())
        OnShow(AsWidget());
}

void TCustomForm::DoHide()
{
    if (OnHide.Assigned())
        OnHide(AsWidget());
}

void TCustomForm::DoClose(TCloseAction& action)
{
    if (OnClose.Assigned())
        OnClose(AsWidget(), action);
}

void TCustomForm::DoDestroy()
{
    if (OnDestroy.Assigned())
        OnDestroy(AsWidget());
}

void TCustomForm::Activate()
{
    if (OnActivate.Assigned())
        OnActivate(AsWidget());
}

QString TCustomForm::TextRaw() const
{
    return AsWidget()->windowTitle();
}

void TCustomForm::SetTextRaw(const QString& text)
{
    AsWidget()->setWindowTitle(text);
}

void TCustomForm::PlaceOnScreen()
{
    QWidget* widget = AsWidget();
    // Placement happens only before the first Show; poOwnerFormCenter, like poScreenCenter,
    // centres on the screen's available area, and poMainFormCenter also does so when there is no
    // main form.
    if (FShownOnce || FPosition == poDesigned || FPosition == poDefault)
        return;
    QWidget* anchor = nullptr;
    if (FPosition == poMainFormCenter && Application()->MainForm())
        anchor = Application()->MainForm()->AsWidget();
    const QRect area = anchor ? anchor->frameGeometry()
                              : (widget->screen() ? widget->screen()->availableGeometry() : QRect());
    if (area.isValid())
        widget->move(area.center() - QPoint(widget->width() / 2, widget->height() / 2));
}

void TCustomForm::Show()
{
    PlaceOnScreen();
    // Set after placing, so later Show calls keep wherever the user has moved the form.
    FShownOnce = true;
    QWidget* widget = AsWidget();
    widget->show();
    widget->raise();
}

void TCustomForm::Hide()
{
    AsWidget()->hide();
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery.Assigned())
        OnCloseQuery(AsWidget(), canClose);
    return canClose;
}

void TCustomForm::Close()
{
    if (FInModal) {
        // Inside ShowModal, Close only asks the modal loop to end; a result already set is kept.
        if (FModalResult == mrNone)
            FModalResult = mrCancel;
        return; // ShowModal closes the form when its loop ends
    }
    if (!CloseQuery())
        return;
    // caHide is the default, so a form without an OnClose handler is hidden, not freed.
    TCloseAction action = caHide;
    DoClose(action);
    switch (action) {
    case caNone:
        break;
    case caHide:
        Hide();
        break;
    case caMinimize:
        AsWidget()->showMinimized();
        break;
    case caFree:
        Hide();
        // Hidden now and freed later, so code still on the stack can keep using the form during
        // the current event.
        Release();
        break;
    }
}

void TCustomForm::Release()
{
    Application()->ScheduleFree(this);
}

void TCustomForm::SetModalResult(TModalResult result)
{
    FModalResult = result;
}

TModalResult TCustomForm::ShowModal()
{
    // Reset so a result left from an earlier modal run cannot end this one at once.
    FModalResult = mrNone;
    FInModal = true;
    QWidget* widget = AsWidget();
    widget->setWindowModality(Qt::ApplicationModal);
    Show();
    try {
        if (TModalAnswering::Enabled()) {
            const int answer = TModalAnswering::AnswerDialog(this);
            // A result set while the form was being shown (for example by OnShow) takes priority
            // over the answering service's answer.
            if (FModalResult == mrNone)
                FModalResult = answer;
        } else {
            QEventLoop loop;
            while (FModalResult == mrNone && widget->isVisible()) {
                // Blocks until events arrive, then handles them; buttons and Close end the loop by
                // setting FModalResult or hiding the widget.
                loop.processEvents(QEventLoop::WaitForMoreEvents);
                if (FModalResult != mrNone) {
                    // The form may refuse to close (OnCloseQuery).
                    FInModal = false;
                    const bool canClose = CloseQuery();
                    FInModal = true;
                    if (!canClose)
                        FModalResult = mrNone;
                }
            }
            // The window was hidden without a result, which counts as a cancel.
            if (FModalResult == mrNone)
                FModalResult = mrCancel;
        }
    } catch (...) {
        // An exception leaves the form hidden and non-modal before it propagates, so no
        // application-modal window is left behind.
        FInModal = false;
        widget->hide();
        widget->setWindowModality(Qt::NonModal);
        throw;
    }
    FInModal = false;
    TCloseAction action = caHide;
    // OnClose fires when the modal run ends, and the form is hidden whatever action the handler
    // sets.
    DoClose(action);
    widget->hide();
    widget->setWindowModality(Qt::NonModal);
    return FModalResult;
}

QIcon TCustomForm::Icon() const
{
    return AsWidget()->windowIcon();
}

void TCustomForm::SetIcon(const QIcon& icon)
{
    AsWidget()->setWindowIcon(icon);
}

void TCustomForm::SetBorderStyle(TBorderStyle style)
{
    FBorderStyle = style;
    QWidget* widget = AsWidget();
    // bsSizeable keeps plain Qt::Window.
    Qt::WindowFlags flags = Qt::Window;
    switch (style) {
    case bsDialog:
        flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
        break;
    case bsSingle:
        flags = Qt::Window | Qt::MSWindowsFixedSizeDialogHint;
        break;
    case bsNone:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        flags = Qt::Tool;
        break;
    case bsSizeable:
        break;
    }
    const bool visible = widget->isVisible();
    // Qt hides a visible widget when its window flags change, so a visible form is shown again.
    widget->setWindowFlags(flags);
    if (visible)
        widget->show();
}

void TCustomForm::SetClientSize(int width, int height)
{
    AsWidget()->resize(width, height);
    // A form not shown yet gets no resize event: lay out its controls now.
    AlignChildControls(AsWidget());
}

TWinControl* TCustomForm::ActiveControl() const
{
    QWidget* focus = AsWidget()->focusWidget();
    // The focus widget may belong to no control, or to one that is not a TWinControl; both give
    // nullptr.
    return focus ? dynamic_cast<TWinControl*>(ControlOf(focus)) : nullptr;
}

void TCustomForm::SetActiveControl(TWinControl* control)
{
    if (control)
        control->SetFocus();
    else if (QWidget* focus = AsWidget()->focusWidget())
        focus->clearFocus();
}

void TCustomForm::WndProc(TMessage& message)
{
    if (message.Event) {
        switch (message.Event->type()) {
        case QEvent::Close:
            // The platform's own closing rules decide; Qt only hears the outcome.
            message.Event->ignore();
            if (!HasState(csDestroying))
                Close();
            message.Result = 1;
            return;
        case QEvent::Show:
            // The base handling runs before OnShow, OnHide and OnActivate, so handlers see the
            // updated widget state.
            TWinControl::WndProc(message);
            DoShow();
            return;
        case QEvent::Hide:
            TWinControl::WndProc(message);
            DoHide();
            return;
        case QEvent::WindowActivate:
            TWinControl::WndProc(message);
            Activate();
            return;
        default:
            break;
        }
    }
    TWinControl::WndProc(message);
}

TForm::TForm(TComponent* AOwner)
    : TQtControl<QWidget, TCustomForm>(AOwner)
{
    setWindowFlags(Qt::Window);
    // Turned off so a Qt close never deletes the form; freeing goes only through Release and
    // caFree.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TApplication::TApplication(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
{
    SetName(QStringLiteral("Application"));
}

TApplication::~TApplication() = default;

void TApplication::SetMainForm(TCustomForm* form)
{
    FMainForm = form;
}

TCustomForm* TApplication::ActiveForm() const
{
    QWidget* active = QApplication::activeWindow();
    return active ? dynamic_cast<TCustomForm*>(ControlOf(active)) : nullptr;
}

HWND TApplication::ActiveFormHandle() const
{
    TCustomForm* form = ActiveForm();
    // 0 when no top-level form is active, so message boxes then have no owner.
    return form ? form->Handle() : 0;
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::ScheduleFree(TCustomForm* form)
{
    // The QPointer becomes null if the widget is destroyed before the timer fires, and the
    // csDestroying test skips a form whose destruction has already begun, so the form is not freed
    // twice.
    QPointer<QWidget> guard(form->AsWidget());
    // A zero-delay single shot runs once control returns to the event loop; with this as context
    // it is dropped if the application object goes first.
    QTimer::singleShot(0, this, [guard, form] {
        if (guard && !form->HasState(csDestroying))
            form->Free();
    });
}

QString TApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

void TApplication::HandleException(const std::exception& error)
{
    if (dynamic_cast<const EAbort*>(&error))
        return;
    // The application title is used first, and the Qt application name only when that title is
    // empty.
    QString title = FTitle;
    if (title.isEmpty())
        title = QCoreApplication::applicationName();
    MessageBox(ActiveFormHandle(), ExceptionMessage(error), title, MB_OK | MB_ICONERROR);
}

TCustomForm* GetParentForm(TControl* control)
{
    if (!control)
        return nullptr;
    // window() gives the top-level ancestor, or the widget itself when it is top-level, so a form
    // passed in is its own parent form.
    QWidget* window = control->AsWidget()->window();
    return dynamic_cast<TCustomForm*>(ControlOf(window));
}

TApplication* Application()
{
    // Made on first use; the post routine deletes it when QCoreApplication is torn down and resets
    // the pointer, so a later call builds a new one.
    static TApplication* application = nullptr;
    if (!application) {
        application = new TApplication();
        qAddPostRoutine([] {
            delete application;
            application = nullptr;
        });
    }
    return application;
}
