// zel-demo-db: creates a correction database filled with demo data, in a
// folder (SQLite) or on a PostgreSQL server (postgresql://user@host:port/db).
//   zel-demo-db [--scale small|large] [--cards N] [--today YYYY-MM-DD]
//               [--seed N] [--replace] [--create-roles] FOLDER|URI
#include "database/PgDatabase.h"
#include "database/ZelDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

// Exits with 0 on success, 1 on a DatabaseError and 2 on bad arguments. parser.process handles
// --help itself and exits.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zel-demo-db"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates a correction database folder with demo data."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"),
                                 QStringLiteral("Folder of the database, or postgresql://user@host:port/database "
                                                "for a server (the password, if any, from the password file)."));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("small (a few hundred cards, the default) or large "
                                                  "(1,000,000 cards, one correction each)."),
                                   QStringLiteral("scale"), QStringLiteral("small"));
    const QCommandLineOption cards(QStringLiteral("cards"), QStringLiteral("Number of cards instead of the scale's."),
                                   QStringLiteral("count"));
    const QCommandLineOption today(QStringLiteral("today"),
                                   QStringLiteral("Day the data is made relative to (default: today)."),
                                   QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the generator."),
                                  QStringLiteral("number"));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("Replace a database that is already in the folder."));
    const QCommandLineOption createRoles(QStringLiteral("create-roles"),
                                         QStringLiteral("On a server: make a login role for each demo user "
                                                        "that has none."));
    parser.addOptions({scale, cards, today, seed, replace, createRoles});
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList args = parser.positionalArguments();
    // Exactly one positional argument is required: the folder or the server URI.
    if (args.size() != 1) {
        err << "zel-demo-db: give exactly one database folder or server (see --help)\n";
        return 2;
    }

    zel::database::DemoOptions options;
    const QString scaleName = parser.value(scale);
    // The scale's options are taken first and the other options then override single fields. For
    // example, --scale large --cards 10 gives 10 cards with the rest of the large settings.
    if (scaleName == QLatin1String("small"))
        options = zel::database::DemoOptions::ForScale(zel::database::DemoScale::Small);
    else if (scaleName == QLatin1String("large"))
        options = zel::database::DemoOptions::ForScale(zel::database::DemoScale::Large);
    else {
        err << "zel-demo-db: unknown scale \"" << scaleName << "\" (small or large)\n";
        return 2;
    }
    if (parser.isSet(cards)) {
        bool ok = false;
        options.cards = parser.value(cards).toInt(&ok);
        // toInt fails on text that is not a number. Zero is accepted, negatives are not.
        if (!ok || options.cards < 0) {
            err << "zel-demo-db: --cards takes a whole number of 0 or more\n";
            return 2;
        }
    }
    if (parser.isSet(today)) {
        // Only the ISO form is read. Text that does not parse, or a day that does not exist, gives
        // an invalid date.
        options.today = QDate::fromString(parser.value(today), Qt::ISODate);
        if (!options.today.isValid()) {
            err << "zel-demo-db: --today takes a date YYYY-MM-DD\n";
            return 2;
        }
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        // toULongLong refuses a negative number as well as text that is not a number.
        options.seed = parser.value(seed).toULongLong(&ok);
        if (!ok) {
            err << "zel-demo-db: --seed takes a whole number\n";
            return 2;
        }
    }

    const QString folder = args.first();
    try {
        QElapsedTimer timer;
        timer.start();
        zel::database::DemoSummary summary;
        // A PostgreSQL URI goes to the server path; anything else is taken as a folder.
        if (zel::database::IsPgConnectionUri(folder)) {
            zel::database::PgCreateOptions create;
            create.replaceExisting = parser.isSet(replace);
            // Roles are made before the database is created, and only on the server path; on a
            // folder the option is ignored.
            if (parser.isSet(createRoles))
                zel::database::CreateDemoRoles(folder);
            zel::database::CreatePgDatabase(folder, create);
            summary = zel::database::FillPgDemoData(folder, options);
        } else {
            zel::database::CreateOptions create;
            create.replaceExisting = parser.isSet(replace);
            // Without --replace, files already holding a database of this version are kept, and
            // FillDemoData then fails because they hold data, so a second run on the same folder
            // exits with 1.
            zel::database::CreateDatabase(folder, create);
            summary = zel::database::FillDemoData(folder, options);
        }
        // The timer covers creation and filling. Elapsed milliseconds become seconds with one
        // decimal: 12345 ms prints as 12.3 s.
        out << "Database \"" << folder << "\": " << summary.users << " users, " << summary.acquirers
            << " acquirers, " << summary.cards << " cards, " << summary.transactions << " transactions, "
            << summary.sessions << " sessions, " << summary.corrections << " corrections in "
            << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s\n";
    } catch (const zel::database::DatabaseError& e) {
        err << "zel-demo-db: " << e.Message() << "\n";
        return 1;
    }
    return 0;
}
