#pragma once
// The demo data generator apart from where it writes. One generator makes
// the same users, acquirers, cards, transactions and replayed history for
// every backend; a DemoWriter carries each step into one database (SQLite
// through its C API, PostgreSQL through libpq). The history is replayed
// through the package's work entry points, so each backend computes its own
// sessions and corrections with its own package body.
#include "database/ZelDatabase.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace zel::database::detail {

class DemoWriter {
public:
    virtual ~DemoWriter() = default;

    virtual void AddUser(qint64 id, const QString& login, const QString& name, int canService) = 0;
    virtual void AddAcquirer(qint64 id, const QString& name, int inWork, int inWorkKrz) = 0;
    virtual void AddCard(qint64 number, const QByteArray& holder, const QByteArray& issued) = 0;
    // moment 'YYYY-MM-DD HH:MM:SS'; the bonus in kopecks.
    virtual void AddTransaction(const QByteArray& moment, qint64 card, qint64 acquirer, qint64 kopecks) = 0;

    // The package's work entry points, with the moment and the user given.
    virtual void SetParam(const QString& name, qint64 value, const QByteArray& when, qint64 user) = 0;
    virtual void SetAcquirerActive(qint64 acquirer, qint64 active, const QByteArray& when, qint64 user) = 0;
    virtual void Calculate(const QByteArray& when, qint64 user) = 0;
    virtual void CancelSession(qint64 session, const QByteArray& when, qint64 user) = 0;
    virtual void CancelCorrection(qint64 id, qint64 card, const QByteArray& when, qint64 user) = 0;

    // The session's corrections that stand, as (id, card) in card order.
    virtual std::vector<std::pair<qint64, qint64>> StandingCorrections(qint64 session) = 0;
};

// Checks the options, then writes the whole demo through the writer.
void GenerateDemoData(DemoWriter& writer, const DemoOptions& options);
void CheckDemoOptions(const DemoOptions& options);

} // namespace zel::database::detail
