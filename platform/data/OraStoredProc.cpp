/*
 * Makes and runs the anonymous-block call of a named procedure. Setting a new name marks the call
 * text stale. PrepareSQL refreshes the parameters from the session's description when connected,
 * then writes "begin", the call line and "end;" through SetSQL. SQLChanged treats SQL set from
 * outside as current call text, so hand-written text is used until the name changes again.
 * ExecProc rebuilds the text only when it is stale or empty, then executes it.
 */
#include "platform/data/OraStoredProc.h"

TOraStoredProc::TOraStoredProc(TComponent* AOwner)
    : TOraDataSet(AOwner)
{
}

void TOraStoredProc::SetStoredProcName(const QString& name)
{
    if (name == FStoredProcName)
        return;
    Close();
    UnPrepare();
    FStoredProcName = name;
    FCallTextStale = true;
}

void TOraStoredProc::SQLChanged()
{
    TOraDataSet::SQLChanged();
    // FMakingCallText is set only while PrepareSQL writes its own text, so only SQL set by other
    // code marks the call text as current.
    if (!FMakingCallText)
        FCallTextStale = false;
}

void TOraStoredProc::PrepareSQL()
{
    if (FStoredProcName.trimmed().isEmpty())
        DatabaseError(QStringLiteral("StoredProcName is empty"), this);
    TOraSession* session = UsedSession();
    if (session && session->Connected()) {
        const QList<TProcParamDesc> described = session->Dialect().DescribeProcedure(*session, FStoredProcName);
        TParams fresh(this);
        for (const TProcParamDesc& d : described) {
            TOraParam* p = fresh.Add(d.Name, d.DataType, d.ParamType);
            if (const TOraParam* old = Params().FindParam(d.Name)) {
                // A type the description leaves unknown is taken from the old parameter of the
                // same name; size and value are always carried over.
                if (d.DataType == ftUnknown)
                    p->SetDataType(old->DataType());
                if (d.ParamType == ptUnknown)
                    p->SetParamType(old->ParamType());
                p->SetSize(old->Size());
                p->SetValue(old->Value());
            }
        }
        Params().Assign(fresh);
    }
    QString result;
    QStringList args;
    for (int i = 0; i < Params().Count(); ++i) {
        const TOraParam* p = Params()[i];
        // Only the first result parameter becomes the assignment target; any further one is passed
        // as an ordinary argument, e.g. R (result), A, B give "  :R := S.PKG.F(:A, :B);".
        if (p->ParamType() == ptResult && result.isEmpty())
            result = p->Name();
        else
            args.append(u':' + p->Name());
    }
    QString call = QStringLiteral("  ");
    if (!result.isEmpty())
        call += u':' + result + QStringLiteral(" := ");
    call += FStoredProcName;
    if (!args.isEmpty())
        call += u'(' + args.join(QStringLiteral(", ")) + u')';
    call += u';';
    FMakingCallText = true;
    // The parameters are copied before SetSQL and assigned back after it, so whatever SetSQL does
    // to the parameter list, the described types and values are what remain.
    const TParams kept = Params();
    SetSQL({ QStringLiteral("begin"), call, QStringLiteral("end;") });
    Params().Assign(kept);
    FMakingCallText = false;
    FCallTextStale = false;
}

void TOraStoredProc::ExecProc()
{
    if (!FStoredProcName.trimmed().isEmpty() && (FCallTextStale || SQLText().trimmed().isEmpty())) {
        WorkSession();
        PrepareSQL();
    }
    ExecSQL();
}
