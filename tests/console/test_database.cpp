// The console's database session: the correction database of a folder,
// made with demo data on first start, and the faults a user can meet.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "console/ConsoleDatabase.h"
#include "platform/data/OraSession.h"

class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void firstStartCreatesTheDemoDatabase()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("demo"));
        {
            TConsoleDatabase database;
            QVERIFY2(database.Open(folder, true), qPrintable(database.ErrorText()));
            QVERIFY(database.Created());
            QVERIFY(database.IsOpen());
            TOraSession* session = database.Session();
            QVERIFY(session);
            QVERIFY(session->Connected());
            QVERIFY(session->Schemas().contains(QStringLiteral("krz_for53xx")));
            QSqlQuery query(session->Database());
            QVERIFY(query.exec(QStringLiteral("select count(*) from krz_for53xx.v_bq_session")));
            QVERIFY(query.next());
            QVERIFY(query.value(0).toInt() > 0);
        }
        // The next start finds it.
        TConsoleDatabase again;
        QVERIFY2(again.Open(folder, false), qPrintable(again.ErrorText()));
        QVERIFY(!again.Created());
        again.Close();
        QVERIFY(!again.IsOpen());
        QCOMPARE(again.Session(), static_cast<TOraSession*>(nullptr));
    }

    void faultsAreExplained_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing folder") << QStringLiteral("missing") << QStringLiteral("Папка базы данных не найдена: ");
        QTest::newRow("a file, not a folder") << QStringLiteral("file") << QStringLiteral(" не является папкой");
        QTest::newRow("foreign main file") << QStringLiteral("foreign") << QStringLiteral("Не удалось открыть базу данных ");
    }

    void faultsAreExplained()
    {
        QFETCH(QString, setup);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString folder = dir.filePath(QStringLiteral("db"));
        if (setup == QLatin1String("file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (setup == QLatin1String("foreign")) {
            QVERIFY(QDir().mkpath(folder));
            QFile file(QDir(folder).filePath(TConsoleDatabase::DatabaseFileName()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is not a database, and it stays as it is");
        }
        TConsoleDatabase database;
        QVERIFY(!database.Open(folder, false));
        QVERIFY2(database.ErrorText().contains(error), qPrintable(database.ErrorText()));
        QVERIFY(!database.IsOpen());
        QCOMPARE(database.Session(), static_cast<TOraSession*>(nullptr));
        if (setup == QLatin1String("foreign")) {
            QFile file(QDir(folder).filePath(TConsoleDatabase::DatabaseFileName()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("this is not a database, and it stays as it is"));
        }
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
