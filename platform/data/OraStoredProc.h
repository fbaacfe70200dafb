#pragma once
// A stored procedure called by name ("S.PKG.PROC"): its call text is made
// from the name and its parameters ("begin S.PKG.PROC(:A, :B); end;", a
// function's result parameter assigned in front), and made again when the
// name changes. A procedure component may also carry its call text as SQL
// ("begin", "  S.PKG.PROC(:A);", "end;"); ExecProc runs whichever it has.
#include "platform/data/OraQuery.h"

class TOraStoredProc : public TOraDataSet {
    Q_OBJECT
    Q_PROPERTY(QString StoredProcName READ StoredProcName WRITE SetStoredProcName)
public:
    explicit TOraStoredProc(TComponent* AOwner = nullptr);

    QString StoredProcName() const { return FStoredProcName; }
    // A new name makes the call text stale: it is made again by PrepareSQL
    // (ExecProc calls it). The parameters stay.
    void SetStoredProcName(const QString& name);

    // Makes the call text. On a connected session the database describes the
    // procedure (raising when it does not exist): the parameters become the
    // procedure's, those of the same name keep their types and values.
    // Without a connection the parameters the component has are used.
    void PrepareSQL();
    // Runs the call; output parameters receive their values.
    void ExecProc();

protected:
    void SQLChanged() override;

private:
    QString FStoredProcName;
    bool FCallTextStale = false;
    bool FMakingCallText = false;
};
