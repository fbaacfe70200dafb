#pragma once
// Handing a document to the desktop: its default action, usually opening it
// with the program associated with its type (the Windows shell's "open" with
// no verb; here the desktop's URL handler).
//
// While answering is on (TModalAnswering::Enabled(): tests, unattended runs)
// nothing is started: the request is recorded and counts as carried out.
#include <QString>
#include <QStringList>

// True when the desktop accepted the document.
bool ShellOpenDocument(const QString& fileName);

class TShellAnswering {
public:
    // The documents asked for while answering, in order.
    static const QStringList& Opened();
    static void ClearOpened();
};
