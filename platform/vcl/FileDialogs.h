#pragma once
// The file and folder dialogs, through one service.
//
// Like message boxes (Dialogs.h), these dialogs never wait on a window while
// answering is on (TModalAnswering::Enabled()): each request is recorded and
// answered by the file-dialog handler, else by the next queued answer, else
// cancelled. Otherwise Qt's file dialog is shown.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct TFileDialogRequest {
    enum TKind { SelectFolder, OpenFiles };
    TKind Kind = SelectFolder;
    QString Caption;
    // Folder selection: the top of the tree offered (may be empty).
    QString Root;
    // Where the dialog starts (the current folder of a folder selection).
    QString Directory;
    // File-name filter of an open dialog ("Text files (*.txt)"), or empty.
    QString Filter;
    bool MultiSelect = false;
    // Without the side bar of common places.
    bool NoPlacesBar = false;
};

struct TRecordedFileDialog {
    TFileDialogRequest Request;
    bool Accepted = false;
    QStringList Chosen;
};

class TFileDialogAnswering {
public:
    // Works a request: fills Chosen and returns true to accept it, false to
    // cancel it.
    using THandler = std::function<bool(const TFileDialogRequest& request, QStringList& chosen)>;
    static void SetHandler(THandler handler);

    // Answers used in turn when there is no handler; an empty answer cancels.
    static void QueueAnswers(const QList<QStringList>& answers);
    static void ClearAnswers();

    static const QList<TRecordedFileDialog>& Recorded();
    static void ClearRecorded();

    // Used by the dialogs below while answering is on.
    static bool Answer(const TFileDialogRequest& request, QStringList& chosen);
};

// The folder-selection dialog. Starts in Directory when it exists, else in
// Root when it exists; true and the chosen folder in Directory when the user
// picked one.
bool SelectDirectory(const QString& caption, const QString& root, QString& directory,
                     QWidget* owner = nullptr);

// The file-open dialog starting in request.Directory; true and the chosen
// files (at least one) when the user picked any.
bool OpenFilesDialog(const TFileDialogRequest& request, QStringList& files, QWidget* owner = nullptr);
