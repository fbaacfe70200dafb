// The four exports of BQ.dll, loaded by file name as the console loads it.
#include <QtTest>

#include "module/uServiceTypes.h"
#include "phrasebank/PhraseBank.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/windows/Modules.h"
#include "platform/windows/Resources.h"

namespace {
// The single service identifier the module is expected to list; the tests pass it as is, in lower
// case and cut to its first group to show which forms are accepted.
const char* const KnownId = "7396C9FB-9D5C-4F9A-91AB-F6261E0898D5";
}

// Loads the module once for the whole run and resolves its four exports into the fields below;
// each test then calls through those pointers, and init clears the recorded modal boxes so every
// test counts boxes from zero.
class TestExports : public QObject {
    Q_OBJECT
    HMODULE FModule = 0;
    TGetServiceList FGetServiceList = nullptr;
    TGetServiceAttribute FGetServiceAttribute = nullptr;
    TGetAccessList FGetAccessList = nullptr;
    TInitServiceForm FInitServiceForm = nullptr;

private slots:
    void initTestCase()
    {
        // If ZEL_BIN_DIR is unset, the path becomes "/BQ.dll", the load fails, and the system
        // error text is shown with the path.
        const QString path = qEnvironmentVariable("ZEL_BIN_DIR") + QStringLiteral("/BQ.dll");
        FModule = LoadLibrary(path);
        QVERIFY2(FModule != 0, qPrintable(path + QStringLiteral(": ") + GetLastErrorText()));
        FGetServiceList = reinterpret_cast<TGetServiceList>(GetProcAddress(FModule, szGetServiceList));
        FGetServiceAttribute = reinterpret_cast<TGetServiceAttribute>(GetProcAddress(FModule, szGetServiceAttribute));
        FGetAccessList = reinterpret_cast<TGetAccessList>(GetProcAddress(FModule, szGetAccessList));
        FInitServiceForm = reinterpret_cast<TInitServiceForm>(GetProcAddress(FModule, szInitServiceForm));
        // One check covers all four pointers, so a missing export stops the run here, before any
        // null pointer could be called.
        QVERIFY(FGetServiceList && FGetServiceAttribute && FGetAccessList && FInitServiceForm);
    }
    void init() { TModalAnswering::ClearRecorded(); }
    void cleanupTestCase() { FreeLibrary(FModule); }

    void serviceListHoldsOneIdentifierThenNull()
    {
        const char* const* list = FGetServiceList();
        QCOMPARE(QByteArray(list[0]), QByteArray(KnownId));
        // The list ends with a null pointer, so a non-null second entry would mean more than one
        // service is listed.
        QCOMPARE(list[1], nullptr);
    }

    void accessListForTheIdentifierInAnyCase()
    {
        // Lower-casing the identifier shows that the lookup ignores case.
        const QByteArray lower = QByteArray(KnownId).toLower();
        const TServiceAccess* list = FGetAccessList(lower.constData());
        QVERIFY(list);
        const QStringList names { "Изменение параметров расчета поправок", "Расчет поправок",
            "Отмена сессий расчета поправок", "Отмена выбранных поправок" };
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(list[i].ID, i + 1);
            // Each right points back at the slot in the service list array itself, so this
            // compares addresses, not texts.
            QCOMPARE(list[i].Service, &FGetServiceList()[0]);
            QCOMPARE(FromCp1251(list[i].Name), names.at(i));
        }
        // After the four rights comes a closing entry with ID -1 and a null Name.
        QCOMPARE(list[4].ID, -1);
        QCOMPARE(list[4].Name, nullptr);
        QVERIFY(TModalAnswering::Recorded().isEmpty());
    }

    void unknownIdentifierIsReported_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::newRow("other") << QByteArray("00000000-0000-0000-0000-000000000000");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("prefix") << QByteArray("7396C9FB");
    }
    void unknownIdentifierIsReported()
    {
        QFETCH(QByteArray, id);
        // Both exports that take an identifier are called, so exactly two error boxes are
        // expected, and the first is inspected.
        QCOMPARE(FGetAccessList(id.constData()), nullptr);
        QCOMPARE(FInitServiceForm(id.constData(), "11111", nullptr), nullptr);
        QCOMPARE(TModalAnswering::Recorded().size(), 2);
        const TRecordedBox& box = TModalAnswering::Recorded().first();
        QCOMPARE(box.owner, HWND(0));
        QCOMPARE(box.caption, QString());
        QCOMPARE(box.icon(), UINT(MB_ICONERROR));
        QVERIFY(box.text.contains(QString::fromLatin1(id)));
        // The expected text is the phrase bank template with "%s" replaced by the identifier; for
        // the "prefix" row, "7396C9FB" takes the place of "%s".
        QCOMPARE(box.text, QString(rstr_fmtmsg_ServiceIsNotFound).replace(QStringLiteral("%s"), QString::fromLatin1(id)));
    }

    void attributesOfAnUnknownServiceAreThoseOfServiceZero()
    {
        TServiceAttr attr {};
        // An unknown name still fills attr, with the attributes of the first service, and also
        // records one error box.
        FGetServiceAttribute(&attr, "no-such-service");
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        // The exact bytes the console reads.
        QCOMPARE(QByteArray(attr.Name), QByteArray("\xC2\xE5\xEB\xFC\xF2\xE0 (\xCA\xD0\xC6)"));
        QCOMPARE(FromCp1251(attr.Hint), QStringLiteral("Вельта (КРЖ)"));
        QCOMPARE(QByteArray(attr.IconName), QByteArray("BQ_ICO"));
        QVERIFY(attr.Icon != 0);
        // The handle must yield a real image, not merely be non-zero.
        QVERIFY(!IconFromHandle(attr.Icon).isNull());
    }

    void attributesOfTheService()
    {
        TServiceAttr attr {};
        FGetServiceAttribute(&attr, KnownId);
        QVERIFY(TModalAnswering::Recorded().isEmpty());
        QCOMPARE(FromCp1251(attr.Name), QStringLiteral("Вельта (КРЖ)"));
        QVERIFY(attr.Icon != 0);
    }

    void knownServiceOutsideTheConsoleIsRefused()
    {
        // With the application handle cleared, the module runs as if outside the console, so
        // InitServiceForm must throw instead of returning, and the message names the check that
        // refused it.
        Application()->SetHandle(0);
        try {
            FInitServiceForm(KnownId, "11111", nullptr);
            QFAIL("a window was made outside the console");
        } catch (const Exception& e) {
            QVERIFY(e.Message().startsWith(QStringLiteral("TMainBaseForm.CheckConsole: ")));
        }
    }
};

QTEST_MAIN(TestExports)
#include "test_exports.moc"
