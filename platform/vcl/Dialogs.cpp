/*
 * Shows Windows-style message boxes through QMessageBox or, when automatic answering is on,
 * answers them without showing anything. One process-wide AnsweringState, built and read from the
 * environment on first use, holds the on switch, a default answer, a queue of answers, an optional
 * dialog handler and the record of every answered box and dialog. Boxes and modal forms take
 * queued answers from the same queue in call order. Each automatic answer is recorded and, when a
 * log path is set in the environment, appended to that file as one tab-separated line.
 */
#include "platform/vcl/Dialogs.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

#include "platform/vcl/Forms.h"

namespace {

struct AnsweringState {
    bool enabled = false;
    // envRead limits the environment read to the first State() call, so a later Enable call
    // overrides it.
    bool envRead = false;
    int envDefault = 0; // 0: each box's default button
    QList<int> queued;
    QList<TRecordedBox> recorded;
    TModalAnswering::TDialogHandler dialogHandler;
};

AnsweringState& State()
{
    static AnsweringState state;
    if (!state.envRead) {
        state.envRead = true;
        const QString value = qEnvironmentVariable("ZEL_AUTO_ANSWER").trimmed().toLower();
        // Any non-empty value other than "0" turns answering on. The values ok, cancel, yes and
        // no, trimmed and in any case, also fix the answer; any other value keeps each box's
        // default button.
        if (!value.isEmpty() && value != QLatin1String("0")) {
            state.enabled = true;
            if (value == QLatin1String("ok")) state.envDefault = IDOK;
            else if (value == QLatin1String("cancel")) state.envDefault = IDCANCEL;
            else if (value == QLatin1String("yes")) state.envDefault = IDYES;
            else if (value == QLatin1String("no")) state.envDefault = IDNO;
        }
    }
    return state;
}

QList<int> ButtonsOf(UINT flags)
{
    // Only the button-set bits count; MB_OK and any unknown type give a single OK button.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return { IDOK, IDCANCEL };
    case MB_ABORTRETRYIGNORE: return { IDABORT, IDRETRY, IDIGNORE };
    case MB_YESNOCANCEL: return { IDYES, IDNO, IDCANCEL };
    case MB_YESNO: return { IDYES, IDNO };
    case MB_RETRYCANCEL: return { IDRETRY, IDCANCEL };
    default: return { IDOK };
    }
}

int DefaultButton(UINT flags)
{
    const QList<int> buttons = ButtonsOf(flags);
    // MB_DEFBUTTON2 picks the second button when there is one. MB_YESNO with it gives IDNO; MB_OK
    // with it still gives IDOK.
    const int index = (flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    return buttons.at(index);
}

QString OwnerName(HWND owner)
{
    // An unknown handle gives an empty name here and, in WidgetOf, no parent widget for the box.
    auto* control = dynamic_cast<TControl*>(WindowHandles::Find(owner));
    return control ? control->Name() : QString();
}

void Log(const TRecordedBox& box)
{
    // The fields are written in this order: kind, owner name, caption, text, then flags and answer
    // as numbers.
    AppendAnsweringLog({ box.kind == TRecordedBox::Box ? QStringLiteral("box") : QStringLiteral("dialog"),
        box.ownerName, box.caption, box.text, QString::number(box.flags), QString::number(box.answer) });
}

QWidget* WidgetOf(HWND owner)
{
    auto* control = dynamic_cast<TControl*>(WindowHandles::Find(owner));
    return control ? control->AsWidget() : nullptr;
}

int ShowRealBox(HWND owner, const QString& text, const QString& caption, UINT flags)
{
    QMessageBox box(WidgetOf(owner));
    box.setWindowTitle(caption);
    box.setText(text);
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    if (flags & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QHash<QAbstractButton*, int> ids;
    const int defaultId = DefaultButton(flags);
    for (int id : ButtonsOf(flags)) {
        QMessageBox::StandardButton standard = QMessageBox::Ok;
        switch (id) {
        case IDCANCEL: standard = QMessageBox::Cancel; break;
        case IDABORT: standard = QMessageBox::Abort; break;
        case IDRETRY: standard = QMessageBox::Retry; break;
        case IDIGNORE: standard = QMessageBox::Ignore; break;
        case IDYES: standard = QMessageBox::Yes; break;
        case IDNO: standard = QMessageBox::No; break;
        default: break;
        }
        QAbstractButton* button = box.addButton(standard);
        ids.insert(button, id);
        // addButton with a standard button returns a push button, which setDefaultButton requires.
        if (id == defaultId)
            box.setDefaultButton(static_cast<QPushButton*>(button));
    }
    box.exec();
    // When the box was closed without a button, clickedButton matches no entry and the lookup
    // gives 0.
    const int answer = ids.value(box.clickedButton(), 0);
    // Closing the box without a button is Cancel where there is one, as on Windows.
    if (answer == 0)
        return ButtonsOf(flags).contains(IDCANCEL) ? IDCANCEL : defaultId;
    return answer;
}

} // namespace

void AppendAnsweringLog(const QStringList& fields)
{
    const QString path = qEnvironmentVariable("ZEL_AUTO_ANSWER_LOG");
    // With the variable unset, or a file that cannot be opened, nothing is logged and no error is
    // raised; each call appends.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QStringList shown;
    for (const QString& field : fields)
        shown.append(QString(field).replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1String("\\n")));
    QTextStream out(&file);
    out << shown.join(QLatin1Char('\t')) << '\n';
}

int MessageBox(HWND owner, const QString& text, const QString& caption, UINT flags)
{
    if (TModalAnswering::Enabled())
        return TModalAnswering::AnswerBox(owner, text, caption, flags);
    return ShowRealBox(owner, text, caption, flags);
}

bool TModalAnswering::Enabled()
{
    return State().enabled;
}

void TModalAnswering::Enable(bool on)
{
    State().enabled = on;
}

void TModalAnswering::QueueAnswers(const QList<int>& answers)
{
    State().queued.append(answers);
}

void TModalAnswering::ClearAnswers()
{
    State().queued.clear();
}

void TModalAnswering::SetDialogHandler(TDialogHandler handler)
{
    State().dialogHandler = std::move(handler);
}

const QList<TRecordedBox>& TModalAnswering::Recorded()
{
    return State().recorded;
}

void TModalAnswering::ClearRecorded()
{
    State().recorded.clear();
}

int TModalAnswering::AnswerBox(HWND owner, const QString& text, const QString& caption, UINT flags)
{
    AnsweringState& state = State();
    const QList<int> offered = ButtonsOf(flags);
    int answer = DefaultButton(flags);
    // Precedence runs from the box's default button, to the environment answer if this box offers
    // it, to the next queued answer.
    if (state.envDefault && offered.contains(state.envDefault))
        answer = state.envDefault;
    if (!state.queued.isEmpty()) {
        // A queued answer is used up even when the box does not offer it: a queued IDRETRY against
        // MB_YESNO is dropped, and the box answers IDYES.
        const int queued = state.queued.takeFirst();
        if (offered.contains(queued))
            answer = queued;
    }
    TRecordedBox box;
    box.kind = TRecordedBox::Box;
    box.owner = owner;
    box.ownerName = OwnerName(owner);
    box.caption = caption;
    box.text = text;
    box.flags = flags;
    box.answer = answer;
    state.recorded.append(box);
    Log(box);
    return answer;
}

int TModalAnswering::AnswerDialog(TCustomForm* form)
{
    AnsweringState& state = State();
    int answer = mrNone;
    // Precedence runs from the handler, to a ModalResult already set on the form, to the queue
    // (taken unchecked), to the environment default, and finally to mrCancel.
    if (state.dialogHandler)
        answer = state.dialogHandler(form);
    if (answer == mrNone && form->ModalResult() != mrNone)
        answer = form->ModalResult();
    if (answer == mrNone && !state.queued.isEmpty())
        answer = state.queued.takeFirst();
    if (answer == mrNone)
        answer = state.envDefault ? state.envDefault : mrCancel;
    // Dialog records carry no text or flags, so those fields stay at their defaults.
    TRecordedBox box;
    box.kind = TRecordedBox::Dialog;
    box.owner = form->Handle();
    box.ownerName = form->Name();
    box.caption = form->Caption();
    box.answer = answer;
    state.recorded.append(box);
    Log(box);
    return answer;
}
