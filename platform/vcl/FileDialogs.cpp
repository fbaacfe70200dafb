/*
 * Routes file and folder dialogs either to Qt's QFileDialog or, while TModalAnswering is enabled,
 * to a process-wide answering state. That state holds an optional handler, a queue of prepared
 * answers and a record of every answered request. Answer tidies each result so the caller can rely
 * on it: an accepted result has at least one path, and only one unless MultiSelect is set. It then
 * records the result and writes it to the answering log. SelectDirectory and OpenFilesDialog build
 * the request, pick the answering or the Qt path, and return paths with native separators when
 * Qt's dialog is shown.
 */
#include "platform/vcl/FileDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTextStream>
#include <QUrl>

#include "platform/vcl/Dialogs.h"

namespace {

// Shared by every static member of TFileDialogAnswering; when a handler is set, the queued answers
// are left untouched.
struct TFileDialogState {
    TFileDialogAnswering::THandler handler;
    QList<QStringList> queued;
    QList<TRecordedFileDialog> recorded;
};

TFileDialogState& State()
{
    // Built on the first call, so the state exists before any static object that might use it.
    static TFileDialogState state;
    return state;
}

// One line a dialog in the answering log, beside the message boxes.
void Log(const TRecordedFileDialog& dialog)
{
    // The log fields are the tag, the kind, the caption, the start directory and the chosen paths
    // joined with '|' (two files a and b give "a|b"), or "-" for a cancel; any kind other than
    // SelectFolder is logged as "open".
    AppendAnsweringLog({ QStringLiteral("filedialog"),
        dialog.Request.Kind == TFileDialogRequest::SelectFolder ? QStringLiteral("folder") : QStringLiteral("open"),
        dialog.Request.Caption, dialog.Request.Directory,
        dialog.Accepted ? dialog.Chosen.join(QLatin1Char('|')) : QStringLiteral("-") });
}

bool IsFolder(const QString& path)
{
    // The empty case is tested first because QDir with an empty path refers to the current
    // directory, which always exists.
    return !path.isEmpty() && QDir(path).exists();
}

} // namespace

void TFileDialogAnswering::SetHandler(THandler handler)
{
    State().handler = std::move(handler);
}

void TFileDialogAnswering::QueueAnswers(const QList<QStringList>& answers)
{
    State().queued.append(answers);
}

void TFileDialogAnswering::ClearAnswers()
{
    State().queued.clear();
}

const QList<TRecordedFileDialog>& TFileDialogAnswering::Recorded()
{
    return State().recorded;
}

void TFileDialogAnswering::ClearRecorded()
{
    State().recorded.clear();
}

bool TFileDialogAnswering::Answer(const TFileDialogRequest& request, QStringList& chosen)
{
    TFileDialogState& state = State();
    // Cleared first so a cancel never hands back paths left over from the caller or from a handler
    // that refused.
    chosen.clear();
    bool accepted = false;
    if (state.handler) {
        accepted = state.handler(request, chosen);
    } else if (!state.queued.isEmpty()) {
        // Each request consumes one queued answer, and an empty list in the queue cancels that one
        // request.
        chosen = state.queued.takeFirst();
        accepted = !chosen.isEmpty();
    }
    if (!accepted)
        chosen.clear();
    // A folder selection gives one folder, an open dialog without multiple
    // selection one file.
    if (accepted && chosen.isEmpty())
        accepted = false;
    // For example, three accepted paths with MultiSelect false are cut to the first one.
    if (accepted && !request.MultiSelect && chosen.size() > 1)
        chosen = chosen.mid(0, 1);
    TRecordedFileDialog record;
    record.Request = request;
    record.Accepted = accepted;
    record.Chosen = chosen;
    // Cancels are recorded as well, so Recorded() has one entry for each request made while
    // answering is on.
    state.recorded.append(record);
    Log(record);
    return accepted;
}

bool SelectDirectory(const QString& caption, const QString& root, QString& directory, QWidget* owner)
{
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::SelectFolder;
    request.Caption = caption;
    request.Root = root;
    // The start folder is the given directory if it exists, else the root if it exists, else
    // empty.
    request.Directory = IsFolder(directory) ? directory : (IsFolder(root) ? root : QString());
    QStringList chosen;
    if (TModalAnswering::Enabled()) {
        if (!TFileDialogAnswering::Answer(request, chosen))
            return false;
        // Answer returns true only with at least one path, so first() has an element; an answered
        // path is stored as given, without separator conversion.
        directory = chosen.first();
        return true;
    }
    const QString folder = QFileDialog::getExistingDirectory(
        owner, caption, request.Directory.isEmpty() ? QDir::homePath() : request.Directory,
        QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return false;
    directory = QDir::toNativeSeparators(folder);
    return true;
}

bool OpenFilesDialog(const TFileDialogRequest& request, QStringList& files, QWidget* owner)
{
    files.clear();
    // files was cleared above, so a cancel leaves it empty on this path too.
    if (TModalAnswering::Enabled())
        return TFileDialogAnswering::Answer(request, files);
    QFileDialog dialog(owner, request.Caption, request.Directory, request.Filter);
    dialog.setFileMode(request.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (request.NoPlacesBar)
        dialog.setSidebarUrls({}); // a native dialog keeps its own look

    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (const QString& file : dialog.selectedFiles())
        files.append(QDir::toNativeSeparators(file));
    // Accepted with no selection still reports false, matching the rule Answer keeps.
    return !files.isEmpty();
}
