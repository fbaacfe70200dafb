#pragma once
// The corrections list of the sessions window as the benchmarks open it: its
// SQL and a query on a session for one calculation session.
#include <QStringList>

#include <memory>

#include "platform/data/OraQuery.h"
#include "platform/data/OraSession.h"

namespace bench {

// The corrections list of the sessions window, as the window has it.
inline const QStringList CorrectionsSql = {
    QStringLiteral("select '-' as RCHECK,"),
    QStringLiteral("       vadch.*"),
    QStringLiteral("from &shema.v_bq_calc_history vadch"),
    QStringLiteral("where vadch.session_id = :pSessionID"),
    QStringLiteral("&order"),
    QStringLiteral("&field"),
};

inline std::unique_ptr<TOraQuery> CorrectionsQuery(TOraSession& session, qint64 sessionId, const QStringList& sql = CorrectionsSql)
{
    auto q = std::make_unique<TOraQuery>();
    q->SetSession(&session);
    q->SetSQL(sql);
    q->MacroByName(QStringLiteral("shema"))->SetValue(QStringLiteral("krz_for53xx"));
    q->MacroByName(QStringLiteral("order"))->SetValue(QStringLiteral("order by"));
    q->MacroByName(QStringLiteral("field"))->SetValue(QStringLiteral("card_num"));
    q->ParamByName(QStringLiteral("pSessionID"))->SetAsInteger(int(sessionId));
    return q;
}

} // namespace bench
