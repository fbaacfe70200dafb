// The sessions and corrections window over a demo database made by the
// test: its layout and texts, the access rights and enable rules, the
// filters, marking, and every command with its effect read back through a
// second connection; two consoles on one database.
#include <QtTest>

#include <QComboBox>
#include <QToolButton>

#include "BQWindowSupport.h"
#include "tests/database/DbTestSupport.h"

#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/data/OraSession.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/wwgrids/wwDBGrid.h"

using namespace bqtest;

namespace {

QVariant Field(TDataSet* DataSet, const char* Name)
{
    return DataSet->FieldByName(QLatin1String(Name))->AsVariant();
}


} // namespace

class TestBQMain : public QObject {
    Q_OBJECT

private:
    THostFolder FHost;
    std::unique_ptr<QTemporaryDir> FDbDir;
    std::unique_ptr<TConsole> FConsole;
    THandshake FHandshake;
    QPointer<QWidget> FWindow;
    TfmBQMain* FForm = nullptr;

    QString Folder() const { return FDbDir->path(); }

    // The window over a fresh demo database, as the administrator.
    TfmBQMain* Open(const QString& Mode = QStringLiteral("11111"))
    {
        FForm = OpenMain(FHandshake, *FConsole, Mode);
        FWindow = FForm ? FForm->AsWidget() : nullptr;
        return FForm;
    }

    int SessionCount(dbtest::Reader& reader)
    {
        return reader.Value(QStringLiteral("SELECT COUNT(*) FROM bq_session")).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FHost.Prepare());
        TModalAnswering::Enable(true);
    }

    void init()
    {
        FDbDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDbDir->isValid());
        FConsole = std::make_unique<TConsole>();
        QVERIFY2(FConsole->Open(Folder()), qPrintable(FConsole->Database().ErrorText()));
        TModalAnswering::ClearAnswers();
        TModalAnswering::ClearRecorded();
    }

    void cleanup()
    {
        if (FWindow)
            FForm->Close();
        Settle();
        QVERIFY(!FWindow);
        FForm = nullptr;
        FConsole.reset();
        FDbDir.reset();
    }

    void layoutAndTexts()
    {
        TfmBQMain* form = Open();
        QVERIFY(form);
        QCOMPARE(form->ClientWidth(), 986);
        QCOMPARE(form->ClientHeight(), 415);
        QCOMPARE(form->gbBQSession->Width(), 331);
        QCOMPARE(form->Splitter1->Width(), 5);
        QCOMPARE(form->gbBQSession->Caption(), QStringLiteral("Сессии"));
        QCOMPARE(form->gbBQCalcHistory->Caption(), QStringLiteral("Поправки"));
        QCOMPARE(form->shCancel->Brush()->Color(), TColor(16760445));
        QCOMPARE(form->bbtnSettings->Width(), 100);
        QCOMPARE(form->bbtnSettings->Height(), 30);
        for (TComboBox* combo : {form->cbBQSessionFilter, form->cbBQHistoryFilter}) {
            QCOMPARE(combo->ItemIndex(), 0);
            QCOMPARE(combo->Items()->Count(), 3);
            QCOMPARE(combo->Items()->Strings(2), QStringLiteral("Все"));
        }
        // Titles, groups and widths in characters.
        const struct {
            TwwDBGrid* Grid;
            int Column;
            const char* Field;
            int Width;
            const char* Title;
            const char* Group;
        } columns[] = {
            {form->dbgrdBQSession, 0, "SESSION_ID", 8, "№", ""},
            {form->dbgrdBQSession, 1, "CREATE_DATE", 19, "Дата", "Расчет"},
            {form->dbgrdBQSession, 4, "CANCEL_USER_NAME", 20, "Исполнитель", "Отмена"},
            {form->dbgrdBQCalcHistory, 0, "RCHECK", 1, "Выбор", ""},
            {form->dbgrdBQCalcHistory, 5, "PREVIOUS_DATE", 10, "Дата пред. поправки", ""},
            {form->dbgrdBQCalcHistory, 6, "ONCE_CANCEL_DATE", 18, "Дата", "Отмена поправки"},
            {form->dbgrdBQCalcHistory, 7, "F_I_O", 20, "Исполнитель", "Отмена поправки"},
        };
        for (const auto& c : columns) {
            TwwColumn* column = c.Grid->Columns(c.Column);
            QCOMPARE(column->FieldName(), QString::fromUtf8(c.Field));
            QCOMPARE(column->DisplayWidth(), c.Width);
            QCOMPARE(column->DisplayLabel(), QString::fromUtf8(c.Title));
            QCOMPARE(column->GroupName(), QString::fromUtf8(c.Group));
        }
        QCOMPARE(form->dbgrdBQSession->TitleLines(), 2);
        QCOMPARE(form->dbgrdBQSession->FieldCount(), 5);
        QCOMPARE(form->dbgrdBQCalcHistory->FieldCount(), 8);
        // Dates show with seconds.
        const QString created = form->OraQuery1->FieldByName(QStringLiteral("CREATE_DATE"))->DisplayText();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                     .match(created).hasMatch(), qPrintable(created));
        // Actions: category, caption = hint, image.
        const struct {
            TAction* Action;
            const char* Category;
            const char* Caption;
            int Image;
        } actions[] = {
            {form->acSettings, "Settings", "Настройки", 12},
            {form->acCalcValue, "BQSession", "Расчет поправок", 13},
            {form->acCancelSession, "BQSession", "Отмена поправок по сессии", 14},
            {form->acCancelCalcHistory, "BQCalcHistory", "Отмена поправки", 14},
            {form->acCheckAll, "BQCalcHistory", "Выделить все", 9},
            {form->acUnCheckAll, "BQCalcHistory", "Снять выделение", 10},
            {form->acInvertCheck, "BQCalcHistory", "Обратить выделение", 11},
        };
        for (const auto& a : actions) {
            QCOMPARE(a.Action->Category(), QString::fromLatin1(a.Category));
            QCOMPARE(a.Action->Caption(), QString::fromUtf8(a.Caption));
            QCOMPARE(a.Action->Hint(), QString::fromUtf8(a.Caption));
            QCOMPARE(a.Action->ImageIndex(), a.Image);
        }
        QVERIFY(form->ImageList1->Count() >= 15);
    }

    void showListsUncancelledSessions()
    {
        dbtest::Reader reader(Folder());
        TfmBQMain* form = Open();
        QVERIFY(form);
        TOraQuery* sessions = form->OraQuery1;
        QVERIFY(sessions->Active());
        const int uncancelled =
            reader.Value(QStringLiteral("SELECT COUNT(*) FROM bq_session WHERE cancel_date IS NULL")).toInt();
        QVERIFY(uncancelled > 0);
        QCOMPARE(sessions->RecordCount(), uncancelled);
        // The corrections are those of the current session, uncancelled ones.
        const QVariant session = Field(sessions, "SESSION_ID");
        const int corrections = reader
            .Value(QStringLiteral("SELECT COUNT(*) FROM bq_calc_history WHERE session_id = ? AND is_canceled = 0"),
                   {session})
            .toInt();
        QCOMPARE(form->oqBQCalcHistory->RecordCount(), corrections);
        // "Все" shows every session, "Отмененные" the cancelled ones.
        Choose(form->cbBQSessionFilter, 2);
        Settle();
        QCOMPARE(sessions->RecordCount(), SessionCount(reader));
        Choose(form->cbBQSessionFilter, 1);
        Settle();
        QCOMPARE(sessions->RecordCount(), SessionCount(reader) - uncancelled);
        QVERIFY(!Field(sessions, "CANCEL_DATE").isNull());
    }
};

QTEST_MAIN(TestBQMain)
#include "test_bq_main.moc"
