// The access-mode text a module receives and the rights the console keeps
// per service in its INI file.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "console/AccessRights.h"
#include "platform/rtl/IniFiles.h"

namespace {
const QString Velta = QStringLiteral("7396C9FB-9D5C-4F9A-91AB-F6261E0898D5");
}

class TestAccessMode : public QObject {
    Q_OBJECT

private slots:
    void modeText_data()
    {
        QTest::addColumn<QList<bool>>("granted");
        QTest::addColumn<QString>("mode");
        QTest::newRow("all granted") << QList<bool> { true, true, true, true } << QStringLiteral("11111");
        QTest::newRow("none granted") << QList<bool> { false, false, false, false } << QStringLiteral("10000");
        QTest::newRow("mixed") << QList<bool> { true, false, true, false } << QStringLiteral("11010");
        QTest::newRow("only the last") << QList<bool> { false, false, false, true } << QStringLiteral("10001");
        QTest::newRow("no rights") << QList<bool> {} << QStringLiteral("1");
    }

    void modeText()
    {
        QFETCH(QList<bool>, granted);
        QFETCH(QString, mode);
        QCOMPARE(TAccessRights::AccessModeText(granted), mode);
    }

    // A right never set is granted; a choice is kept in the INI file per
    // service, whatever the case of the identifier, in list order.
    void choicesAreKeptPerService()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ini = dir.filePath(QStringLiteral("ZelConsole.ini"));
        const QList<qint32> ids { 1, 2, 3, 4 };
        {
            TAccessRights rights(ini);
            QCOMPARE(rights.AccessMode(Velta, ids), QStringLiteral("11111"));
            QVERIFY(rights.SetGranted(Velta, 2, false));
            QVERIFY(rights.SetGranted(Velta.toLower(), 4, false));
            QCOMPARE(rights.AccessMode(Velta, ids), QStringLiteral("11010"));
            QCOMPARE(rights.AccessMode(QStringLiteral("OTHER"), ids), QStringLiteral("11111"));
        }
        TAccessRights again(ini);
        QCOMPARE(again.AccessMode(Velta.toLower(), ids), QStringLiteral("11010"));
        // The order of the access list decides the positions, not the IDs.
        QCOMPARE(again.AccessMode(Velta, { 4, 3, 2, 1 }), QStringLiteral("10101"));
        QVERIFY(again.SetGranted(Velta, 2, true));
        QCOMPARE(again.AccessMode(Velta, ids), QStringLiteral("11110"));

        const TIniFile file(ini);
        QCOMPARE(file.ReadString(QStringLiteral("Access.") + Velta, QStringLiteral("4"), QString()), QStringLiteral("0"));
        QCOMPARE(file.ReadString(QStringLiteral("Access.") + Velta, QStringLiteral("2"), QString()), QStringLiteral("1"));
    }

    // A file that cannot be written loses nothing while the console runs,
    // and says so.
    void unwritableFileKeepsTheChoice()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A "folder" that is a file: no one, not even root, can write below it.
        QFile blocker(dir.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString ini = dir.filePath(QStringLiteral("blocked/ZelConsole.ini"));

        TAccessRights rights(ini);
        QVERIFY(!rights.SetGranted(Velta, 1, false));
        QVERIFY2(rights.ErrorText().contains(QStringLiteral("ZelConsole.ini")), qPrintable(rights.ErrorText()));
        QCOMPARE(rights.AccessMode(Velta, { 1, 2 }), QStringLiteral("101"));
        QVERIFY(!rights.SetGranted(Velta, 1, true));
        QCOMPARE(rights.AccessMode(Velta, { 1, 2 }), QStringLiteral("111"));
    }
};

QTEST_GUILESS_MAIN(TestAccessMode)
#include "test_access_mode.moc"
