/*
 * Binds the components a form owns to an Oracle session and to a schema. Queries get the schema
 * through their "Shema" macro. Packages and stored procedures get it by having the text before the
 * first dot of their name replaced through fSetShemaName. A procedure whose name really changes is
 * prepared again through RenameStoredProc, which carries its parameters across. fSetShema stops at
 * the first exception that leaves fSetComponentShema and puts that component's name in front of
 * its message.
 */
#include "ComUnits/uOraFunctions.h"

#include "ComUnits/uComFunctions.h"
#include "platform/data/OraErrors.h"
#include "platform/data/OraPackage.h"
#include "platform/data/OraQuery.h"
#include "platform/data/OraStoredProc.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Gives a procedure its new name and call text without losing the
// definitions and values of the parameters the form has set up.
void RenameStoredProc(TOraStoredProc* Proc, const QString& NewName)
{
    // A copy of the parameters taken before the rename; after PrepareSQL the definitions and then
    // the values are put back from it.
    TParams kept; // freed on every way out
    try {
        kept.Assign(Proc->Params());
        Proc->SetStoredProcName(NewName);
        Proc->PrepareSQL();
        Proc->Params().Assign(kept);
        Proc->Params().AssignValues(kept);
    } catch (const std::exception& e) {
        ShowMsgBox(Proc->Name() + QStringLiteral(": ") + Trim(ExceptionMessage(e)),
                   QStringLiteral("Conversion  of parameters"), 1);
    }
}

} // namespace

void fSetSession(TComponent* Container, TOraSession* Session)
{
    // Only components owned directly by Container are visited, and a component of none of the
    // three classes is left as it is.
    for (int i = 0; i < Container->ComponentCount(); ++i) {
        TComponent* component = Container->Components(i);
        if (auto* dataSet = dynamic_cast<TOraDataSet*>(component))
            dataSet->SetSession(Session);
        else if (auto* package = dynamic_cast<TOraPackage*>(component))
            package->SetSession(Session);
        else if (auto* handler = dynamic_cast<TOraErrorHandler*>(component))
            handler->SetSession(Session);
    }
}

void fSetComponentShema(TComponent* Component, const QString& Shema)
{
    if (Component->Tag() != 0)
        return;
    auto* query = dynamic_cast<TOraDataSet*>(Component);
    // Data sets of other classes skip the macro and can still be handled by name below, because
    // the package and procedure checks do not depend on this branch.
    if (query && (dynamic_cast<TOraQuery*>(Component) || dynamic_cast<TSmartQuery*>(Component))) {
        try {
            query->MacroByName(QStringLiteral("Shema"))->SetValue(Shema);
        } catch (const std::exception& e) {
            ShowKindMsg(QStringLiteral("Component: ") + Component->Name() + QStringLiteral(":\r\n")
                            + Trim(ExceptionMessage(e)),
                        1);
        }
    }
    if (auto* package = dynamic_cast<TOraPackage*>(Component)) {
        QString name = package->PackageName();
        // A name without a dot throws here; nothing in this function catches that, so it reaches
        // fSetShema.
        fSetShemaName(name, Shema);
        package->SetPackageName(name);
    } else if (auto* proc = dynamic_cast<TOraStoredProc*>(Component)) {
        QString name = proc->StoredProcName();
        fSetShemaName(name, Shema);
        // The procedure is prepared again only when its name changed: "OLD.P_RUN" given schema
        // "OLD" stays as it is and keeps its prepared parameters.
        if (name != proc->StoredProcName())
            RenameStoredProc(proc, name);
    }
}

void fSetShema(TComponent* Form, const QString& Shema)
{
    if (Shema.isEmpty()) {
        ShowKindMsg(QStringLiteral("uOraFunctions.fSetShema: \r\nSchema is not define"), 1);
        return;
    }
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        TComponent* component = Form->Components(i);
        try {
            fSetComponentShema(component, Shema);
        } catch (Exception& e) {
            e.SetMessage(component->Name() + QStringLiteral(": ") + e.Message());
            throw;
        } catch (const std::exception& e) {
            throw Exception(component->Name() + QStringLiteral(": ") + ExceptionMessage(e));
        }
    }
}

void fSetShemaName(QString& Name, const QString& Shema)
{
    // Only the first dot counts: "SCH.PKG.PROC" with schema "NEW" becomes "NEW.PKG.PROC", because
    // mid(dot) keeps the dot and everything after it.
    const qsizetype dot = Name.indexOf(u'.');
    if (dot < 0)
        throw Exception(QStringLiteral("uOraFunctions.fSetShemaName: Symbol \".\" is not found in \"") + Name
                        + QStringLiteral("\""));
    Name = Shema + Name.mid(dot);
}
