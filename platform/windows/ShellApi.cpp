/*
 * Opens a document with the desktop's URL handler. While modal answering is on, it only appends
 * the name to a process-wide list, which TShellAnswering reads and clears.
 */
#include "platform/windows/ShellApi.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/vcl/Dialogs.h"

namespace {

QStringList& OpenedList()
{
    static QStringList opened;
    return opened;
}

} // namespace

bool ShellOpenDocument(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    if (TModalAnswering::Enabled()) {
        OpenedList().append(fileName);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

const QStringList& TShellAnswering::Opened()
{
    return OpenedList();
}

void TShellAnswering::ClearOpened()
{
    OpenedList().clear();
}
