#pragma once
// A mount made by a test and taken away again when the object goes: a small
// file system that fills up, or a read-only view of a folder. Mounting needs
// rights a test may not have, so each call says whether it worked and the
// test decides what to do without it. Tests that need a folder nobody can
// write use the read-only view because permissions do not bind root.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace dbtest {

inline bool RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class TMount {
public:
    TMount() = default;
    TMount(const TMount&) = delete;
    TMount& operator=(const TMount&) = delete;
    ~TMount()
    {
        if (!FPoint.isEmpty())
            RunProgram(QStringLiteral("umount"), { QStringLiteral("-l"), FPoint });
    }
    bool Tmpfs(const QString& point, int kilobytes)
    {
        return Made(point, RunProgram(QStringLiteral("mount"), { QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                   QStringLiteral("-o"), QStringLiteral("size=%1k").arg(kilobytes),
                                   QStringLiteral("tmpfs"), point }));
    }
    // The folder source seen at point, where nothing can be written.
    bool ReadOnlyView(const QString& source, const QString& point)
    {
        if (!Made(point, RunProgram(QStringLiteral("mount"), { QStringLiteral("--bind"), source, point })))
            return false;
        return RunProgram(QStringLiteral("mount"), { QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), point });
    }

private:
    bool Made(const QString& point, bool ok)
    {
        if (ok)
            FPoint = point;
        return ok;
    }
    QString FPoint;
};

} // namespace dbtest
