// Demo data of a correction database. The history is not written row by row
// but replayed through the package's own work entry points (bq_do_*) with
// dates in the past, so the demo holds exactly what the calculation and the
// cancellations would have made.
#include "database/ZelDatabase.h"

#include "database/DemoGenerator.h"
#include "database/PgDatabase.h"
#include "database/SqliteApi.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace zel::database {

namespace {

// splitmix64: small, fast and the same on every platform and compiler, which
// the standard distributions are not.
class Random {
public:
    // The seed is the whole state, so the same seed always gives the same sequence of numbers.
    explicit Random(quint64 seed) : FState(seed) {}
    quint64 Next()
    {
        // Each call advances the state by a fixed step and then mixes the result. All of this
        // works on unsigned 64-bit values, where overflow wraps.
        quint64 z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [low, high].
    qint64 Between(qint64 low, qint64 high) { return low + qint64(Next() % quint64(high - low + 1)); }

private:
    quint64 FState;
};

// Card numbers run from FirstCardNumber + 1 to FirstCardNumber + cards. AddCards and
// AddTransactions both derive them from their loop counter, so the two agree.
constexpr qint64 FirstCardNumber = 7826010000000000;

struct DemoUser {
    qint64 id;
    const char* login;
    const char* name;
    // Written as 0 or 1 into bq_user.can_service.
    int canService;
};

// DemoLogins and DemoAdministratorLogin read this table. The first entry, id 1, is also the user
// who makes the start-up admissions and parameters.
constexpr std::array<DemoUser, 3> DemoUsers{{
    {1, "admin", "Администратор", 1},
    {2, "petrova", "Петрова А.С.", 1},
    {3, "sidorov", "Сидоров В.В.", 0},
}};

struct DemoAcquirer {
    qint64 id;
    const char* name;
    int inWork;
    int inWorkKrz;
};

// 1-14, 19 and 20 work in both senses; 15 and 16 work but not for the
// calculation (15 still has an admission, 16 never had one); 17 and 18 are
// out of work (17 was admitted once, 18 never).
constexpr std::array<DemoAcquirer, 20> Acquirers{{
    {1, "АЗС Северная", 1, 1},          {2, "АЗС Южная", 1, 1},
    {3, "Топливный центр Запад", 1, 1}, {4, "Топливный центр Восток", 1, 1},
    {5, "Трасса М-10 Тверь", 1, 1},     {6, "Трасса М-11 Новгород", 1, 1},
    {7, "Городские заправки", 1, 1},    {8, "Нефтебаза Приозерье", 1, 1},
    {9, "Кольцевая АЗС", 1, 1},         {10, "Портовая АЗС", 1, 1},
    {11, "Заправочная сеть Ладога", 1, 1}, {12, "Придорожный сервис", 1, 1},
    {13, "АЗС Озерки", 1, 1},           {14, "Терминал Пулково", 1, 1},
    {15, "Карельская топливная", 1, 0}, {16, "Балтийский заправщик", 1, 0},
    {17, "Сибирская АЗС", 0, 1},        {18, "Дальняя нефтебаза", 0, 0},
    {19, "АЗС Волховская", 1, 1},       {20, "Ижорская топливная", 1, 1},
}};

// Acquirers a card's guaranteed transaction goes to: admitted since the start
// and never withdrawn.
constexpr qint64 SteadyAcquirerCount = 12;

constexpr std::array<const char*, 16> Surnames{{
    "Иванов", "Смирнов", "Кузнецов", "Попов", "Васильев", "Петров", "Соколов", "Михайлов",
    "Новиков", "Федоров", "Морозов", "Волков", "Алексеев", "Лебедев", "Семенов", "Егоров",
}};
constexpr std::array<const char*, 12> Initials{{
    "А.А.", "А.В.", "В.С.", "Г.Н.", "Д.И.", "Е.П.", "И.М.", "К.О.", "Л.Р.", "М.Т.", "Н.Ю.", "П.Ф.",
}};

// One step of the replayed history, in date order.
struct Event {
    enum Kind { Admit, Withdraw, Calculate, CancelSession, CancelCorrections } kind;
    int daysAgo;
    const char* time;
    qint64 userId;
    qint64 target; // acquirer, session, or number of corrections to cancel
    // Only CancelCorrections uses it: it names the session whose corrections are cancelled, while
    // target gives how many.
    qint64 session = 0;
};

// The list is replayed exactly as it stands, so it has to stay in date order. The optional middle
// part therefore lies between the withdrawals at 200 and 100 days and the admissions at 20 and 10
// days ago.
std::vector<Event> History(DemoOptions::History history)
{
    std::vector<Event> events{
        {Event::Withdraw, 200, "11:05:00", 1, 17},
        {Event::Withdraw, 100, "16:40:00", 2, 20},
    };
    if (history == DemoOptions::History::ThreeSessions) {
        // The aggregate order is kind, daysAgo, time, userId, target, session. So the entry at 50
        // days has user 2 cancel 2 corrections of session 1, and the one at 28 days cancels 3 of
        // session 3.
        events.insert(events.end(), {
            {Event::Calculate, 92, "10:15:00", 1, 0},
            {Event::Calculate, 61, "09:30:00", 2, 0},
            {Event::CancelSession, 60, "12:00:00", 1, 2},
            {Event::CancelCorrections, 50, "15:20:00", 2, 2, 1},
            {Event::Withdraw, 45, "10:00:00", 1, 13},
            {Event::Calculate, 30, "09:40:00", 1, 0},
            {Event::CancelCorrections, 28, "14:10:00", 2, 3, 3},
        });
    } else {
        events.push_back({Event::Calculate, 60, "10:15:00", 1, 0});
    }
    events.insert(events.end(), {
        {Event::Admit, 20, "13:00:00", 1, 20},
        {Event::Admit, 10, "13:30:00", 1, 19},
    });
    return events;
}

class Generator {
public:
    // Every date is counted back from FToday, so a fixed seed and a fixed today give the same
    // database. Without a valid today, the current date is used.
    Generator(detail::DemoWriter& writer, const DemoOptions& options)
        : FWriter(writer), FOptions(options), FRandom(options.seed),
          FToday(options.today.isValid() ? options.today : QDate::currentDate())
    {
    }

    // The order matters for two reasons. Users, acquirers and cards exist before any row refers to
    // them. Also, every draw from the one FRandom shifts all later draws, so reordering steps or
    // adding a draw changes the data a seed gives.
    void Run()
    {
        AddUsers();
        AddAcquirers();
        AddParams();
        AddCards();
        AddTransactions();
        ReplayHistory();
    }

private:
    // Gives the ISO date (year-month-day) that lies daysAgo days before FToday. Moment adds a
    // blank and the time: Moment(400, "09:00:00") is the date 400 days back followed by 09:00:00.
    QByteArray Day(int daysAgo) const { return FToday.addDays(-daysAgo).toString(Qt::ISODate).toLatin1(); }
    QByteArray Moment(int daysAgo, const char* time) const { return Day(daysAgo) + ' ' + time; }

    void AddUsers()
    {
        for (const DemoUser& user : DemoUsers)
            FWriter.AddUser(user.id, QString::fromUtf8(user.login), QString::fromUtf8(user.name), user.canService);
    }

    void AddAcquirers()
    {
        for (const DemoAcquirer& acquirer : Acquirers)
            FWriter.AddAcquirer(acquirer.id, QString::fromUtf8(acquirer.name), acquirer.inWork, acquirer.inWorkKrz);
        // Admitted from the start: everyone in work for the calculation but
        // 14 and 19, plus 15 (no longer in work for it) and 17 and 20 (to be
        // withdrawn).
        for (qint64 id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 20})
            FWriter.SetAcquirerActive(id, 1, Moment(400, "09:00:00"), 1);
    }

    void AddParams()
    {
        // Three parameters, set by user 1 ten minutes after the admissions of day 400.
        const QByteArray when = Moment(400, "09:10:00");
        for (const auto& [name, value] : std::array<std::pair<const char*, qint64>, 3>{
                 {{"CALC_MONTH_COUNT", 3}, {"CALC_DELAY", 7}, {"MIN_VALUE_FOR_SEND", 50}}}) {
            FWriter.SetParam(QString::fromLatin1(name), value, when, 1);
        }
    }

    void AddCards()
    {
        // Holders are drawn from the 16 × 12 = 192 surname-and-initials pairs, and issue dates
        // from 1000 days, 400 to 1399 days back. So every card is issued before the day-400
        // admissions and before any transaction, which lie at most 365 days back.
        std::vector<QByteArray> names;
        for (const char* surname : Surnames)
            for (const char* initials : Initials)
                names.push_back(QByteArray(surname) + ' ' + initials);
        std::vector<QByteArray> issueDays;
        for (int d = 0; d < 1000; ++d)
            issueDays.push_back(Day(400 + d));
        for (qint64 i = 1; i <= FOptions.cards; ++i) {
            // Two draws per card, name before date. The modulo maps Next() onto a vector index.
            const QByteArray& name = names[size_t(FRandom.Next() % names.size())];
            const QByteArray& issued = issueDays[size_t(FRandom.Next() % issueDays.size())];
            FWriter.AddCard(FirstCardNumber + i, name, issued);
        }
    }

    void AddTransactions()
    {
        // days[d] is the date d days back, for d from 0 to 365. This matches the range drawn
        // below, whose smallest value is 1, so index 0 (today) is never used.
        std::vector<QByteArray> days;
        for (int d = 0; d <= 365; ++d)
            days.push_back(Day(d));
        // The guaranteed transaction falls into the newest standing session's
        // period and after whatever an earlier session paid.
        const bool three = FOptions.history == DemoOptions::History::ThreeSessions;
        // The window for the guaranteed transaction, in days ago: 40 to 95 with three sessions, 70
        // to 150 with one. Between gets (guaranteedTo, guaranteedFrom) in that order because the
        // smaller number is the later day.
        const int guaranteedFrom = three ? 95 : 150;
        const int guaranteedTo = three ? 40 : 70;

        std::vector<std::array<qint64, 3>> rows; // days ago, acquirer, kopecks
        char moment[32];
        for (qint64 i = 1; i <= FOptions.cards; ++i) {
            rows.clear();
            // Ordinary transactions per card, between the two option bounds inclusive.
            // CheckDemoOptions has already made sure the minimum is not above the maximum.
            const qint64 count = FRandom.Between(FOptions.minTransactionsPerCard, FOptions.maxTransactionsPerCard);
            for (qint64 n = 0; n < count; ++n)
                rows.push_back({FRandom.Between(1, 365), FRandom.Between(1, qint64(Acquirers.size())),
                                FRandom.Between(50, 6000)});
            // The extra row goes only to acquirers 1 to SteadyAcquirerCount. These are admitted at
            // day 400 and withdrawn by neither history, and the amount drawn is 50.00 to 150.00 in
            // money.
            if (FOptions.correctionForEveryCard)
                rows.push_back({FRandom.Between(guaranteedTo, guaranteedFrom), FRandom.Between(1, SteadyAcquirerCount),
                                FRandom.Between(5000, 15000)});
            // Oldest first, as they would have arrived.
            std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a[0] > b[0]; });
            for (const auto& [daysAgo, acquirer, kopecks] : rows) {
                const QByteArray& day = days[size_t(daysAgo)];
                // A moment has the form "yyyy-MM-dd HH:MM:SS", 19 characters for a four-digit
                // year, inside the 32-byte buffer. The hour is drawn from 6 to 22.
                const int length = std::snprintf(moment, sizeof moment, "%s %02d:%02d:%02d", day.constData(),
                                                 int(FRandom.Between(6, 22)), int(FRandom.Between(0, 59)),
                                                 int(FRandom.Between(0, 59)));
                // fromRawData points into moment without copying, and the next row overwrites that
                // buffer. The writer therefore has to use the bytes within this call.
                FWriter.AddTransaction(QByteArray::fromRawData(moment, length), FirstCardNumber + i, acquirer,
                                       kopecks);
            }
        }
    }

    void ReplayHistory()
    {
        for (const Event& event : History(FOptions.history)) {
            const QByteArray when = Moment(event.daysAgo, event.time);
            switch (event.kind) {
            case Event::Admit:
                FWriter.SetAcquirerActive(event.target, 1, when, event.userId);
                break;
            case Event::Withdraw:
                FWriter.SetAcquirerActive(event.target, 0, when, event.userId);
                break;
            case Event::Calculate:
                FWriter.Calculate(when, event.userId);
                break;
            case Event::CancelSession:
                FWriter.CancelSession(event.target, when, event.userId);
                break;
            case Event::CancelCorrections:
                CancelCorrections(event.session, event.target, when, event.userId);
                break;
            }
        }
    }

    // Cancels a few corrections of a session, picked evenly over its cards.
    void CancelCorrections(qint64 session, qint64 count, const QByteArray& when, qint64 user)
    {
        std::vector<std::pair<qint64, qint64>> picked;
        // The list is ordered by card number, so the picks spread over the cards.
        const std::vector<std::pair<qint64, qint64>> all = FWriter.StandingCorrections(session);
        // Takes the middle of each of count equal slices of the list. With 10 standing corrections
        // and count 3, the indices are 1*10/6 = 1, 3*10/6 = 5 and 5*10/6 = 8. An empty list picks
        // nothing.
        for (qint64 n = 0; n < count && !all.empty(); ++n)
            picked.push_back(all[size_t((n * 2 + 1) * qint64(all.size()) / (count * 2))]);
        for (const auto& [id, card] : picked)
            FWriter.CancelCorrection(id, card, when, user);
    }

    // Held by reference, so the writer must outlive the generator.
    detail::DemoWriter& FWriter;
    DemoOptions FOptions;
    Random FRandom;
    QDate FToday;
};

// Writes into the krz_for53xx file through the SQLite C API, each statement
// prepared once: the large scale steps them a million times.
class SqliteDemoWriter final : public detail::DemoWriter {
public:
    // Prepares each statement once, in the constructor. Every Add or Set call then binds the
    // parameters of its statement by position, starting at 1, and runs it.
    explicit SqliteDemoWriter(detail::SqliteConnection& db)
        : FDb(db),
          FUser(db, "INSERT INTO bq_user (user_id, login, user_name, can_service) VALUES (?, ?, ?, ?)"),
          FAcquirer(db, "INSERT INTO bq_acquirer (acquirer_id, name, in_work, in_work_krz) VALUES (?, ?, ?, ?)"),
          FCard(db, "INSERT INTO bq_card (card_num, holder_name, issue_date) VALUES (?, ?, ?)"),
          FTransaction(db, "INSERT INTO bq_fuel_transaction (trans_date, card_num, acquirer_id, bonus_amount) "
                           "VALUES (?, ?, ?, ?)"),
          FParam(db, "INSERT INTO bq_do_set_param (PARAM_NAME, PARAM_VALUE, AS_OF, USER_ID) VALUES (?, ?, ?, ?)"),
          FActive(db, "INSERT INTO bq_do_set_acquirer_active (ACQUIRER_ID, ACTIVE, AS_OF, USER_ID) "
                      "VALUES (?, ?, ?, ?)"),
          FCalculate(db, "INSERT INTO bq_do_add_session (AS_OF, USER_ID) VALUES (?, ?)"),
          FCancelSession(db, "INSERT INTO bq_do_cancel_session (SESSION_ID, AS_OF, USER_ID) VALUES (?, ?, ?)"),
          FCancelCorrection(db, "INSERT INTO bq_do_cancel_calc_history (CALC_HISTORY_ID, CARD_NUM, AS_OF, USER_ID) "
                                "VALUES (?, ?, ?, ?)")
    {
    }

    void AddUser(qint64 id, const QString& login, const QString& name, int canService) override
    {
        FUser.Bind(1, id).Bind(2, login).Bind(3, name).Bind(4, qint64(canService)).Run();
    }
    void AddAcquirer(qint64 id, const QString& name, int inWork, int inWorkKrz) override
    {
        FAcquirer.Bind(1, id).Bind(2, name).Bind(3, qint64(inWork)).Bind(4, qint64(inWorkKrz)).Run();
    }
    void AddCard(qint64 number, const QByteArray& holder, const QByteArray& issued) override
    {
        FCard.Bind(1, number).BindText(2, holder.constData(), int(holder.size()));
        FCard.BindText(3, issued.constData(), int(issued.size())).Run();
    }
    void AddTransaction(const QByteArray& moment, qint64 card, qint64 acquirer, qint64 kopecks) override
    {
        FTransaction.BindText(1, moment.constData(), int(moment.size())).Bind(2, card).Bind(3, acquirer);
        // Amounts are stored in whole money units, computed as kopecks / 100, so 1234 becomes
        // 12.34.
        FTransaction.Bind(4, double(kopecks) / 100.0).Run();
    }
    void SetParam(const QString& name, qint64 value, const QByteArray& when, qint64 user) override
    {
        FParam.Bind(1, name).Bind(2, value).BindText(3, when.constData(), int(when.size())).Bind(4, user).Run();
    }
    void SetAcquirerActive(qint64 acquirer, qint64 active, const QByteArray& when, qint64 user) override
    {
        FActive.Bind(1, acquirer).Bind(2, active).BindText(3, when.constData(), int(when.size()));
        FActive.Bind(4, user).Run();
    }
    void Calculate(const QByteArray& when, qint64 user) override
    {
        FCalculate.BindText(1, when.constData(), int(when.size())).Bind(2, user).Run();
    }
    void CancelSession(qint64 session, const QByteArray& when, qint64 user) override
    {
        FCancelSession.Bind(1, session).BindText(2, when.constData(), int(when.size())).Bind(3, user).Run();
    }
    void CancelCorrection(qint64 id, qint64 card, const QByteArray& when, qint64 user) override
    {
        FCancelCorrection.Bind(1, id).Bind(2, card).BindText(3, when.constData(), int(when.size()));
        FCancelCorrection.Bind(4, user).Run();
    }
    std::vector<std::pair<qint64, qint64>> StandingCorrections(qint64 session) override
    {
        // Prepared on each call rather than held, since it runs only when corrections are
        // cancelled. It lists only the corrections not yet cancelled.
        detail::SqliteStatement rows(FDb,
                                     "SELECT calc_history_id, card_num FROM bq_calc_history "
                                     "WHERE session_id = ? AND is_canceled = 0 ORDER BY card_num");
        rows.Bind(1, session);
        std::vector<std::pair<qint64, qint64>> all;
        while (rows.Step())
            all.emplace_back(rows.ColumnInt(0), rows.ColumnInt(1));
        rows.Reset();
        return all;
    }

private:
    // Held by reference, so the connection must outlive the writer, as it does in FillDemoData.
    detail::SqliteConnection& FDb;
    detail::SqliteStatement FUser, FAcquirer, FCard, FTransaction, FParam, FActive, FCalculate, FCancelSession,
        FCancelCorrection;
};

} // namespace

void detail::CheckDemoOptions(const DemoOptions& options)
{
    // Zero cards is accepted and writes no cards or transactions. A maximum below the minimum, say
    // 3 and 2, is refused, so Between never gets a range whose high end is below its low end.
    if (options.cards < 0 || options.minTransactionsPerCard < 0
        || options.maxTransactionsPerCard < options.minTransactionsPerCard)
        throw DatabaseError(QStringLiteral("Demo options out of range"));
}

// Checks the options again here, because GenerateDemoData can be called with any writer, not only
// through FillDemoData.
void detail::GenerateDemoData(DemoWriter& writer, const DemoOptions& options)
{
    CheckDemoOptions(options);
    Generator(writer, options).Run();
}

// Returns the logins in table order: admin, petrova, sidorov.
QStringList DemoLogins()
{
    QStringList logins;
    for (const DemoUser& user : DemoUsers)
        logins.append(QString::fromUtf8(user.login));
    return logins;
}

QString DemoAdministratorLogin()
{
    return QString::fromUtf8(DemoUsers[0].login);
}

DemoOptions DemoOptions::ForScale(DemoScale scale)
{
    DemoOptions options;
    // Any other scale keeps the defaults of DemoOptions. Large means a million cards, each with
    // one ordinary and one guaranteed transaction: two million transaction rows and a single
    // session.
    if (scale == DemoScale::Large) {
        options.cards = 1'000'000;
        options.minTransactionsPerCard = 1;
        options.maxTransactionsPerCard = 1;
        options.correctionForEveryCard = true;
        options.history = History::OneSession;
    }
    return options;
}

DemoSummary FillDemoData(const QString& folder, DemoScale scale)
{
    return FillDemoData(folder, DemoOptions::ForScale(scale));
}

DemoSummary FillDemoData(const QString& folder, const DemoOptions& options)
{
    // The options are checked before any file is opened.
    detail::CheckDemoOptions(options);

    const QString path = QDir(folder).filePath(SchemaFileName(QStringLiteral("krz_for53xx")));
    // Both the krz_for53xx schema file and the main file have to be present in the folder.
    if (!QFileInfo::exists(path) || !QFileInfo::exists(QDir(folder).filePath(MainFileName())))
        throw DatabaseError(QStringLiteral("No correction database in \"%1\"").arg(folder));

    detail::SqliteConnection db(path, false, DefaultBusyTimeoutMs);
    db.Exec("PRAGMA foreign_keys = ON");
    db.Exec("PRAGMA cache_size = -131072"); // 128 MiB: the large scale's indexes stay in memory
    {
        // The emptiness check and every write run in one transaction. Commit is reached only when
        // generation finishes without throwing.
        detail::SqliteTransaction transaction(db);
        // Sums the rows of five tables; any non-zero total, even a single user, stops the fill.
        const qint64 rows = db.QueryInt("SELECT (SELECT COUNT(*) FROM bq_user) + (SELECT COUNT(*) FROM bq_acquirer)"
                                        " + (SELECT COUNT(*) FROM bq_card) + (SELECT COUNT(*) FROM bq_session)"
                                        " + (SELECT COUNT(*) FROM bq_param)");
        if (rows != 0)
            throw DatabaseError(QStringLiteral("The database in \"%1\" already holds data; demo data goes only "
                                               "into an empty one")
                                    .arg(folder));
        SqliteDemoWriter writer(db);
        detail::GenerateDemoData(writer, options);
        transaction.Commit();
    }

    // The summary is counted after the commit, straight from the tables.
    DemoSummary summary;
    summary.users = db.QueryInt("SELECT COUNT(*) FROM bq_user");
    summary.acquirers = db.QueryInt("SELECT COUNT(*) FROM bq_acquirer");
    summary.cards = db.QueryInt("SELECT COUNT(*) FROM bq_card");
    summary.transactions = db.QueryInt("SELECT COUNT(*) FROM bq_fuel_transaction");
    summary.sessions = db.QueryInt("SELECT COUNT(*) FROM bq_session");
    summary.corrections = db.QueryInt("SELECT COUNT(*) FROM bq_calc_history");
    return summary;
}

} // namespace zel::database
