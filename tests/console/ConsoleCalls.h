#pragma once
// Package calls the console tests make on a console's session, as a service
// window would.
#include "console/ConsoleDatabase.h"
#include "platform/data/OraSession.h"
#include "platform/data/OraStoredProc.h"

// GET_CAN_SERVICE for the console's user. The call may leave a transaction
// open: it is ended, so that another console can write.
inline int CanService(TConsoleDatabase& database)
{
    TOraStoredProc proc;
    proc.SetSession(database.Session());
    proc.SetSQL({ QStringLiteral("begin"), QStringLiteral("  :RESULT := krz_for53xx.BQ_PACK.GET_CAN_SERVICE;"),
        QStringLiteral("end;") });
    proc.ParamByName(QStringLiteral("RESULT"))->SetParamType(ptOutput);
    proc.ExecProc();
    const int result = proc.ParamByName(QStringLiteral("RESULT"))->AsInteger();
    database.Session()->Rollback();
    return result;
}
