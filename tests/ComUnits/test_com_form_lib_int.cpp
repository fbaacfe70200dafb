// The bridge to the grid-tools library: field tags, loading GridDesk.dll from
// the host folder on first use, and the calls of its procedures (through a
// stand-in library that records them).
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>

#include "ComUnits/uComFormLibInt.h"
#include "platform/data/OraQuery.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exceptions.h"
#include "platform/windows/Modules.h"

Q_DECLARE_METATYPE(TGridToolCaps)
Q_DECLARE_METATYPE(TFieldType)
Q_DECLARE_METATYPE(TFieldKind)

namespace {

// Runs action and returns the caught exception of type E by value, so a test can read its message
// and fields. If action returns normally, a runtime_error is thrown instead, which QtTest reports
// as a failure of the running test function. Exceptions of any other type pass through untouched.
template <class E>
E Raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return e;
    }
    throw std::runtime_error("expected exception not raised");
}

// Receives the handlers that RunMySelect is given.
class TSelectProbe {
public:
    // Each handler records whether it was given the expected data set. The bool goes through
    // QString::arg as a number, so a match is written as "row 1" or "aux 1" and a mismatch as "row
    // 0" or "aux 0".
    void Row(TDataSet* DataSet) { Calls << QStringLiteral("row %1").arg(DataSet == Expected); }
    void Aux(TDataSet* DataSet) { Calls << QStringLiteral("aux %1").arg(DataSet == Expected); }
    TDataSet* Expected = nullptr;
    QStringList Calls;
};

// Formats an address with %p. The expected logs below are built with it, so they hold only while
// the library prints pointers in the same form. The output of %p is implementation-defined.
QByteArray Ptr(const void* p)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", p);
    return buffer;
}

} // namespace

class TestComFormLibInt : public QObject {
    Q_OBJECT
    QTemporaryDir FHost;

    // The full path the loader looks for in the host folder. The "not found" message in
    // loadsOnFirstUseAndRetriesAfterFailure quotes exactly this path.
    QString LibPath() const { return FHost.filePath(QStringLiteral("GridDesk.dll")); }

    // Puts the stand-in library into the host folder and empties its record.
    void PlaceLibrary()
    {
        // Copies only when the file is absent, because QFile::copy does not overwrite an existing
        // target. LoadLib is then called, and the exported FakeGridDeskClear empties the record,
        // so each test's Log() holds only its own calls.
        if (!QFile::exists(LibPath()))
            QVERIFY(QFile::copy(QStringLiteral(FAKE_GRIDDESK_PATH), LibPath()));
        LoadLib();
        reinterpret_cast<void (*)()>(GetProcAddress(GridDeskHandle(), "FakeGridDeskClear"))();
    }

    QByteArray Log() const
    {
        // Reads the record kept inside the loaded library through its exported FakeGridDeskLog.
        // The returned C string is copied into a QByteArray, which the tests compare line by line.
        return reinterpret_cast<const char* (*)()>(GetProcAddress(GridDeskHandle(), "FakeGridDeskLog"))();
    }

private slots:
    // Points the loader at the temporary folder before any test triggers a load, so only the
    // library placed there can be found.
    void initTestCase()
    {
        QVERIFY(FHost.isValid());
        SetHostExecutableFolder(FHost.path());
    }

    // Unloads the library and resets the host folder to an empty path before FHost, and the folder
    // with it, is destroyed.
    void cleanupTestCase()
    {
        FreeLib();
        SetHostExecutableFolder(QString());
    }

    // The rows fit 248 plus 1, 2 and 4 for cap1, cap2 and cap3. For example, cap1 with cap2 gives
    // 248+1+2 = 251 and all three give 255. An empty set gives 0, and gtcNone gives 0 whatever
    // else is in the set.
    void fieldTagOf_data()
    {
        QTest::addColumn<TGridToolCaps>("caps");
        QTest::addColumn<int>("tag");
        QTest::newRow("empty") << TGridToolCaps {} << 0;
        QTest::newRow("none") << TGridToolCaps { gtcNone } << 0;
        QTest::newRow("none wins over cap3") << TGridToolCaps { gtcNone, gtcCap3 } << 0;
        QTest::newRow("none wins over all") << TGridToolCaps { gtcCap1, gtcCap2, gtcCap3, gtcNone } << 0;
        QTest::newRow("cap1") << TGridToolCaps { gtcCap1 } << 249;
        QTest::newRow("cap2") << TGridToolCaps { gtcCap2 } << 250;
        QTest::newRow("cap3") << TGridToolCaps { gtcCap3 } << 252;
        QTest::newRow("cap1 cap2") << TGridToolCaps { gtcCap1, gtcCap2 } << 251;
        QTest::newRow("all three") << TGridToolCaps { gtcCap1, gtcCap2, gtcCap3 } << 255;
    }

    void fieldTagOf()
    {
        QFETCH(TGridToolCaps, caps);
        QFETCH(int, tag);
        // The result is cast to int so that QCOMPARE compares values of one type.
        QCOMPARE(int(FieldTagOf(caps)), tag);
    }

    // Taken together, the rows show these rules. A field named rcheck in any case, a calculated
    // field or a lookup field gets 252. A nonzero design-time tag is kept. A whitespace-only label
    // gives 0. A hidden field is tagged only when its label is Cyrillic. Some types
    // (auto-increment, bytes, CLOB, GUID, unknown) always get 0.
    void prepareFieldTags_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TFieldType>("type");
        QTest::addColumn<TFieldKind>("kind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("designTag");
        QTest::addColumn<int>("tag");
        const QString noLabel; // the label is the field name
        QTest::newRow("integer Rcheck") << "Rcheck" << ftInteger << fkData << noLabel << true << 0 << 252;
        QTest::newRow("calculated rcheck") << "rcheck" << ftString << fkCalculated << noLabel << true << 0 << 252;
        QTest::newRow("float with label") << "AMOUNT" << ftFloat << fkData << QStringLiteral("Сумма") << true << 0 << 255;
        QTest::newRow("calculated string") << "CALC_NAME" << ftString << fkCalculated << noLabel << true << 0 << 252;
        QTest::newRow("lookup") << "CARD_TYPE" << ftString << fkLookup << noLabel << true << 0 << 252;
        QTest::newRow("design-time tag kept") << "NAME" << ftString << fkData << noLabel << true << 7 << 7;
        QTest::newRow("blank label") << "NAME" << ftString << fkData << QStringLiteral(" \t ") << true << 0 << 0;
        QTest::newRow("hidden Latin label") << "CODE" << ftString << fkData << QStringLiteral("Code") << false << 0 << 0;
        QTest::newRow("hidden Russian label") << "CODE" << ftString << fkData << QStringLiteral("Код") << false << 0 << 255;
        QTest::newRow("hidden calculated Russian") << "C" << ftInteger << fkCalculated << QStringLiteral("Итог") << false << 0 << 252;
        QTest::newRow("auto-increment") << "ID" << ftAutoInc << fkData << noLabel << true << 0 << 0;
        QTest::newRow("bytes") << "RAW" << ftBytes << fkData << noLabel << true << 0 << 0;
        QTest::newRow("Oracle CLOB") << "TEXT" << ftOraClob << fkData << noLabel << true << 0 << 0;
        QTest::newRow("GUID") << "UID" << ftGuid << fkData << noLabel << true << 0 << 0;
        QTest::newRow("unknown") << "X" << ftUnknown << fkData << noLabel << true << 0 << 0;
        QTest::newRow("Oracle BLOB") << "PIC" << ftOraBlob << fkData << noLabel << true << 0 << 255;
        QTest::newRow("timestamp") << "TS" << ftTimeStamp << fkData << noLabel << true << 0 << 255;
        QTest::newRow("FMT BCD") << "SUM" << ftFMTBcd << fkData << noLabel << true << 0 << 255;
        QTest::newRow("variant") << "V" << ftVariant << fkData << noLabel << true << 0 << 255;
    }

    // Each case is followed by an ordinary field, which is tagged whatever
    // happened to the one before it.
    void prepareFieldTags()
    {
        QFETCH(QString, name);
        QFETCH(TFieldType, type);
        QFETCH(TFieldKind, kind);
        QFETCH(QString, label);
        QFETCH(bool, visible);
        QFETCH(int, designTag);
        QFETCH(int, tag);
        // The query has no owner and is never opened: AddField builds the field list directly.
        // Strings get size 20 and every other type gets 0.
        auto q = std::make_unique<TOraQuery>(nullptr);
        TField* field = q->AddField(name, type, type == ftString ? 20 : 0, false, kind);
        field->SetDisplayLabel(label);
        field->SetVisible(visible);
        field->SetTag(designTag);
        TField* next = q->AddField(QStringLiteral("NEXT"), ftFloat);
        // Tags every field of the query in one pass, so the case field and NEXT are handled by the
        // same call.
        PrepareFieldTags(q.get());
        QCOMPARE(field->Tag(), tag);
        QCOMPARE(next->Tag(), 255);
    }

    // The first call finds no file, the second a file that is no library; the
    // third, once the library is in place, works in the same process.
    void loadsOnFirstUseAndRetriesAfterFailure()
    {
        // Starts from a state with the library unloaded and the file gone, whatever earlier tests
        // loaded.
        FreeLib();
        QFile::remove(LibPath());
        auto q = std::make_unique<TOraQuery>(nullptr);

        // The first failure names the full path. The handle stays 0, which lets the next call try
        // to load again instead of reusing a failed result.
        const Exception missing = Raised<Exception>([&] { CallSortDBGrid(q.get(), QStringLiteral("Карты")); });
        QCOMPARE(missing.Message(),
                 QStringLiteral("uComFormLibInt.LoadLib: \"%1\" library is not found").arg(LibPath()));
        QCOMPARE(GridDeskHandle(), HMODULE(0));

        {
            // The file is closed when this scope ends, before the load attempt reads it.
            QFile junk(LibPath());
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("this is not a library");
        }
        // A file that exists but cannot be loaded raises EOSError carrying the system error code
        // from the failed load. The handle is still 0.
        const EOSError broken = Raised<EOSError>([&] { CallSortDBGrid(q.get(), QStringLiteral("Карты")); });
        QVERIFY(!broken.Message().isEmpty());
        QCOMPARE(broken.ErrorCode(), GetLastError());
        QCOMPARE(GridDeskHandle(), HMODULE(0));

        // The junk file must go first, because PlaceLibrary copies only when no file is there.
        QVERIFY(QFile::remove(LibPath()));
        PlaceLibrary();
        CallSortDBGrid(q.get(), QStringLiteral("Карты"));
        // Each call is recorded as procedure name, grid pointer and caption, separated by '|' and
        // ended by a newline. The caption is sent as CP1251 bytes.
        QCOMPARE(Log(), "_SortDBGridB|" + Ptr(q.get()) + "|" + ToCp1251(QStringLiteral("Карты")) + "\n");
    }

    void findPassesAndReturnsTheFieldIndex()
    {
        PlaceLibrary();
        auto q = std::make_unique<TOraQuery>(nullptr);
        // index is passed both ways: the library logs the incoming 4 and writes 5 back into the
        // caller's variable.
        int index = 4;
        CallFindByDBGrid(q.get(), QStringLiteral("Поиск"), index);
        QCOMPARE(index, 5);
        QCOMPARE(Log(), "_FindByDBGridExB|" + Ptr(q.get()) + "|" + ToCp1251(QStringLiteral("Поиск")) + "|4\n");
    }

    void filterPassesAndReturnsTheState()
    {
        PlaceLibrary();
        auto q = std::make_unique<TOraQuery>(nullptr);
        // Here the state comes first in the argument list. The library logs the incoming 2 and
        // hands back 1 through the same variable.
        int state = 2;
        CallFilterByDBGrid(state, q.get(), QStringLiteral("Фильтр"));
        QCOMPARE(state, 1);
        QCOMPARE(Log(), "_FilterByDBGridC|2|" + Ptr(q.get()) + "|" + ToCp1251(QStringLiteral("Фильтр")) + "\n");
    }

    void runSelectGridPassesModeAndFlag()
    {
        PlaceLibrary();
        // The address of an int is passed as the grid. The test only reads that address back from
        // the log and never uses it as a grid.
        int gridStandIn = 0;
        auto* grid = reinterpret_cast<IDBGrid*>(&gridStandIn);
        CallRunSelectGrid(grid, smInvertCheck, QStringLiteral("RCHECK"), true);
        CallRunSelectGrid(grid, smUnCheckAll, QStringLiteral("RCHECK"), false);
        // The mode is logged as its number (smInvertCheck 3, smUnCheckAll 1; smCheckAll 0 below),
        // and the flag as 1 or 0.
        QCOMPARE(Log(), "RunSelectGrid|" + Ptr(grid) + "|3|RCHECK|1\nRunSelectGrid|" + Ptr(grid) + "|1|RCHECK|0\n");
    }

    void runMySelectPassesUsableHandlers()
    {
        PlaceLibrary();
        auto q = std::make_unique<TOraQuery>(nullptr);
        TSelectProbe probe;
        probe.Expected = q.get();
        // Both handlers are bound to the probe. The library calls the aux handler first and then
        // the row handler, each time with the query that was passed in.
        CallRunMySelect(q.get(), smCheckAll, TSelectRowHandler::Bind(&probe, &TSelectProbe::Row),
                        TSelectAuxHandler::Bind(&probe, &TSelectProbe::Aux), QStringLiteral("RCHECK"), true);
        QCOMPARE(Log(), "RunMySelect|" + Ptr(q.get()) + "|0|RCHECK|1\n");
        QCOMPARE(probe.Calls, QStringList({ QStringLiteral("aux 1"), QStringLiteral("row 1") }));

        // Unassigned handlers arrive as such.
        probe.Calls.clear();
        // With null handlers nothing reaches the probe; only the empty call list is checked here.
        CallRunMySelect(q.get(), smUnCheckAll, nullptr, nullptr, QStringLiteral("RCHECK"), true);
        QVERIFY(probe.Calls.isEmpty());
    }

    void missingProcedureFailsAnAssertion()
    {
        PlaceLibrary();
        auto q = std::make_unique<TOraQuery>(nullptr);
        // GridReport cannot be found in the loaded library, so the call fails with
        // EAssertionFailed naming the procedure and the unit. The empty log shows that no other
        // procedure was called in its place.
        const EAssertionFailed failed = Raised<EAssertionFailed>([&] {
            CallGridReport(q.get(), nullptr, QStringLiteral("Карты"), QString(), QStringLiteral("Отчёт"));
        });
        QCOMPARE(failed.Message(), QStringLiteral("uComFormLibInt: \"GridReport\" procedure not found in GridDesk.dll"));
        QCOMPARE(failed.UnitName(), QStringLiteral("uComFormLibInt"));
        QCOMPARE(Log(), QByteArray());
    }

    void libraryErrorsReachTheCaller()
    {
        PlaceLibrary();
        auto q = std::make_unique<TOraQuery>(nullptr);
        // Given the caption "FAIL", the library raises EConvertError, and the bridge lets it reach
        // the caller with its message intact.
        const EConvertError error = Raised<EConvertError>([&] { CallSortDBGrid(q.get(), QStringLiteral("FAIL")); });
        QCOMPARE(error.Message(), QStringLiteral("sort failed"));
    }
};

QTEST_GUILESS_MAIN(TestComFormLibInt)
#include "test_com_form_lib_int.moc"
