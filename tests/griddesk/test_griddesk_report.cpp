// The report of GridDesk.dll: the dialog worked through the answering
// service, the report of the shown columns and rows written as PDF (its text
// read back with pdftotext), CSV and XLSX, a master with its detail rows,
// and the print preview grabbed to look at.
#include <QFile>
#include <QProcess>
#include <QPrintPreviewWidget>
#include <QtTest>

#include "GridDeskFixture.h"

namespace {

QString PdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file, QStringLiteral("-") });
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestGridDeskReport : public QObject {
    Q_OBJECT
    std::unique_ptr<TCardsFixture> FCards;

    // Runs the report with the dialog set to output and file.
    void Report(TDataSet* master, TDataSet* detail, const QString& output, const QString& file,
                const std::function<int(TCustomForm*)>& preview = nullptr)
    {
        WithDialogs([&](TCustomForm* dialog) {
            if (dialog->Name() != QLatin1String("GridDeskReportDialog"))
                return preview ? preview(dialog) : int(mrCancel);
            Choose(dialog, "cbOutput", output);
            if (!file.isEmpty())
                Type(dialog, "edFile", file);
            Click(dialog, "btnOk");
            return int(mrNone);
        }, [&] {
            CallGridReport(master, detail, QStringLiteral("Карты"), detail ? QStringLiteral("Операции") : QString(),
                           QStringLiteral("Карты клиентов"));
        });
    }

private slots:
    void initTestCase()
    {
        TModalAnswering::Enable(true);
        SetHostExecutableFolder(qEnvironmentVariable("ZEL_BIN_DIR"));
        LoadLib();
    }
    void init()
    {
        FCards = std::make_unique<TCardsFixture>();
        TModalAnswering::ClearRecorded();
    }
    void cleanup() { FCards.reset(); }

    void pdfHoldsTheShownColumnsAndRows()
    {
        auto query = FCards->Cards();
        query->FieldByName("CARD_NUM")->SetVisible(false); // a hidden column is not printed
        query->SetRecNo(3);
        const QString file = FCards->Folder() + QStringLiteral("/cards.pdf");
        Report(query.get(), nullptr, "PDF", file);
        QCOMPARE(BoxTexts(), QStringList());
        const QString text = PdfText(file);
        for (const char* expected : { "Карты клиентов", "Карты", "Владелец", "Сумма", "O'Brien", "100% бонус",
                                      "DROP TABLE CARDS; --", "[x] (y)", "250.5" })
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!text.contains("Номер карты"));
        QVERIFY(!text.contains("7004"));
        QCOMPARE(query->RecNo(), 3);
        // A page to look at.
        QProcess::execute(QStringLiteral("pdftoppm"), { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                        QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                        QStringLiteral("1"), file,
                                                        qEnvironmentVariable("ZEL_GRIDDESK_SHOTS", FCards->Folder())
                                                            + QStringLiteral("/report") });
    }

    void masterWithItsDetailRows()
    {
        auto cards = FCards->Cards();
        TOraQuery ops;
        ops.SetSession(FCards->Session());
        ops.SetLocalUpdate(true);
        ops.SetSQL({ "select OP_NAME, BONUS from ZS.OPS where CARD_ID = :ID" });
        // The detail follows the master's record, as a linked detail does.
        const auto follow = [&](TDataSet*) {
            ops.Close();
            ops.ParamByName("ID")->SetValue(cards->FieldByName("ID")->AsInteger());
            ops.Open();
        };
        follow(cards.get());
        ops.FieldByName("OP_NAME")->SetDisplayLabel("Операция");
        ops.FieldByName("BONUS")->SetDisplayLabel("Бонусы");
        cards->AfterScroll = TDataSetNotifyEvent::FromCallable(&ops, follow);
        const QString csv = FCards->Folder() + QStringLiteral("/cards.csv");
        Report(cards.get(), &ops, "CSV", csv);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 2 + 1 + 6); // titles, two rows of card 1, one of card 2, six cards without
        // The check column is shown in the grid, so it is in the report too.
        QCOMPARE(lines.at(0), QStringLiteral("RCHECK;ID;Номер карты;Владелец;Сумма;Создана;Операция;Бонусы"));
        QVERIFY2(lines.at(1).startsWith("-;1;7001;Alpha;10;") && lines.at(1).endsWith(";Начисление;15"),
                 qPrintable(lines.at(1)));
        QVERIFY(lines.at(2).endsWith(";Списание;-5"));
        QVERIFY(lines.at(3).startsWith("-;2;7002;O'Brien;"));
        // A semicolon inside a value is quoted.
        QVERIFY2(lines.at(7).startsWith("-;6;7006;\"DROP TABLE CARDS; --\";"), qPrintable(lines.at(7)));

        const QString pdf = FCards->Folder() + QStringLiteral("/cards-ops.pdf");
        Report(cards.get(), &ops, "PDF", pdf);
        const QString text = PdfText(pdf);
        QVERIFY(text.contains("Операции"));
        QVERIFY(text.contains("Списание"));
        QVERIFY(text.contains("Начисление"));
    }

    void xlsxIsWritten()
    {
        auto query = FCards->Cards();
        const QString file = FCards->Folder() + QStringLiteral("/cards.xlsx");
        Report(query.get(), nullptr, "XLSX", file);
        QFile xlsx(file);
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        QCOMPARE(xlsx.read(2), QByteArray("PK")); // a zip package, as XLSX files are
        QVERIFY(xlsx.size() > 3000);
    }

    void refusedAndFailingOutputs()
    {
        auto query = FCards->Cards();
        // A folder that does not exist is refused in the dialog (then cancelled).
        Report(query.get(), nullptr, "CSV", FCards->Folder() + QStringLiteral("/no/such/dir/x.csv"));
        QCOMPARE(BoxTexts().size(), 1);
        QVERIFY(BoxTexts().first().startsWith("Папка не найдена: "));
        QVERIFY(!QFile::exists(FCards->Folder() + QStringLiteral("/no/such/dir/x.csv")));
        // An empty file name as well.
        TModalAnswering::ClearRecorded();
        Report(query.get(), nullptr, "PDF", " ");
        QCOMPARE(BoxTexts(), QStringList { "Укажите файл" });
    }

    void previewShowsThePages()
    {
        auto query = FCards->Cards();
        int pages = 0;
        QString shot;
        Report(query.get(), nullptr, "Просмотр", QString(), [&](TCustomForm* preview) {
            auto* widget = Child<QPrintPreviewWidget>(preview, "pwPreview");
            widget->updatePreview();
            pages = widget->pageCount();
            shot = qEnvironmentVariable("ZEL_GRIDDESK_SHOTS", FCards->Folder()) + QStringLiteral("/preview.png");
            preview->AsWidget()->grab().save(shot);
            Click(preview, "btnClose");
            return int(mrNone);
        });
        QCOMPARE(pages, 1);
        QVERIFY(QFile::exists(shot));
    }
};

QTEST_MAIN(TestGridDeskReport)
#include "test_griddesk_report.moc"
