#pragma once
// The statements of the correction windows as the windows write them
// (macros and the Oracle constructs the dialects carry), for the tests that
// run them through the data-access layer.
#include <QStringList>

namespace windowsql {

const QStringList SessionsQuery { "SELECT vads.*", "FROM &shema.v_bq_session vads", "&ORDER &FIELD" };
const QStringList CorrectionsQuery { "select '-' as RCHECK,", "       vadch.*", "from &shema.v_bq_calc_history vadch",
                                     "where vadch.session_id = :pSessionID", "&order", "&field" };
const QStringList AcquirersQuery {
    "SELECT DECODE(VAAA.ACQUIRER_ID, NULL, '-', ",
    "              DECODE(VAAA.CANCEL_USER_ID, NULL, '+', '-')) AS RCHECK,",
    "       EM.ID,",
    "       EM.NAME,",
    "       EM.IN_WORK,",
    "       EM.IN_WORK_KRZ,",
    "       EM.FULL_NAME",
    "FROM  &SHEMA.V_BQ_ACQUIRER EM, ",
    "      &SHEMA.V_BQ_ALLOW_ACQUIRER VAAA",
    "WHERE EM.ID = VAAA.ACQUIRER_ID(+)",
    "  and ((em.in_work = 1 and em.in_work_krz = 1) or vaaa.acquirer_id is not null)",
    "&ORDER &FIELD",
};
const QStringList ParamsQuery { "select vap.*", "from &shema.v_bq_param vap", "order by param_name" };

} // namespace windowsql
