// The report dialog (title, output, file or printer, copies) and the print
// preview. The preview is a form of its own around Qt's print preview
// widget, so that it goes through the answering service like every modal
// window of the system.
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>

#include "griddesk/GdCommon.h"
#include "griddesk/GdProcedures.h"
#include "griddesk/GdReport.h"
#include "platform/rtl/Exceptions.h"

namespace GridDesk {

namespace {

// The order matches the combo items added in the constructor and the indexes of Extensions. Every
// value from roPdf on is a file output, which is how Accept and OutputChanged test for it.
enum TReportOutput { roPreview, roPrint, roPdf, roCsv, roXlsx };

// The extension for each output, indexed by TReportOutput; preview and print write no file and so
// have none.
const char* const Extensions[] = { "", "", ".pdf", ".csv", ".xlsx" };

class TReportDialog : public TGdDialog {
public:
    // OutputChanged runs once after the signal is connected, so the enabled state of the controls
    // matches the first output, preview, before the user changes anything.
    explicit TReportDialog(const QString& title)
        : TGdDialog(Tr(QStringLiteral("Отчет")), Tr(QStringLiteral("Сформировать")))
    {
        SetName(QStringLiteral("GridDeskReportDialog"));
        auto* form = new QFormLayout;
        FTitle = new QLineEdit(title, this);
        FTitle->setObjectName(QStringLiteral("edTitle"));
        form->addRow(Tr(QStringLiteral("Заголовок")), FTitle);
        FOutput = new QComboBox(this);
        FOutput->setObjectName(QStringLiteral("cbOutput"));
        FOutput->addItems({ Tr(QStringLiteral("Просмотр")), Tr(QStringLiteral("Печать")), QStringLiteral("PDF"),
                            QStringLiteral("CSV"), QStringLiteral("XLSX") });
        form->addRow(Tr(QStringLiteral("Вывод")), FOutput);
        FFile = new QLineEdit(this);
        FFile->setObjectName(QStringLiteral("edFile"));
        form->addRow(Tr(QStringLiteral("Файл")), FFile);
        FPrinter = new QComboBox(this);
        FPrinter->setObjectName(QStringLiteral("cbPrinter"));
        // When there are no printers, the list stays empty and Accept refuses the print output.
        FPrinter->addItems(QPrinterInfo::availablePrinterNames());
        FPrinter->setCurrentText(QPrinterInfo::defaultPrinterName());
        form->addRow(Tr(QStringLiteral("Принтер")), FPrinter);
        FCopies = new QSpinBox(this);
        FCopies->setObjectName(QStringLiteral("seCopies"));
        FCopies->setRange(1, 99);
        form->addRow(Tr(QStringLiteral("Копий")), FCopies);
        Body()->addLayout(form);
        QObject::connect(FOutput, &QComboBox::currentIndexChanged, this, [this] { OutputChanged(); });
        OutputChanged();
        resize(460, 200);
    }

    // The value is read straight from the combo index, so it depends on the item order matching
    // TReportOutput.
    TReportOutput Output() const { return TReportOutput(FOutput->currentIndex()); }
    QString Title() const { return FTitle->text(); }
    QString FileName() const { return FFile->text().trimmed(); }
    QString PrinterName() const { return FPrinter->currentText(); }
    int Copies() const { return FCopies->value(); }

protected:
    // Print needs a printer name. File outputs need a non-empty name whose folder exists;
    // QFileInfo resolves a relative name against the current directory.
    bool Accept() override
    {
        const TReportOutput output = Output();
        if (output == roPrint && FPrinter->currentText().isEmpty())
            return Refuse(Tr(QStringLiteral("Нет доступного принтера")));
        if (output >= roPdf) {
            if (FileName().isEmpty())
                return Refuse(Tr(QStringLiteral("Укажите файл")));
            const QFileInfo info(FileName());
            if (!info.absoluteDir().exists())
                return Refuse(Tr(QStringLiteral("Папка не найдена")) + QStringLiteral(": ") + info.absolutePath());
        }
        return true;
    }

private:
    // For file outputs, the file name is rewritten with the output's extension: "D:/r/Sales.pdf"
    // becomes "D:/r/Sales.csv" when CSV is chosen. completeBaseName drops only the last suffix, so
    // "a.b.pdf" keeps "a.b". An empty name starts from the Documents folder and the title with
    // \/:*?"<>| replaced by '_', or "report" when the title is empty.
    void OutputChanged()
    {
        const TReportOutput output = Output();
        FFile->setEnabled(output >= roPdf);
        FPrinter->setEnabled(output == roPrint);
        FCopies->setEnabled(output == roPrint);
        if (output >= roPdf) {
            // A file beside the last one, named after the report, with the output's extension.
            QString base = FFile->text().trimmed();
            if (base.isEmpty()) {
                QString name = FTitle->text().trimmed();
                for (QChar& ch : name)
                    if (QStringLiteral("\\/:*?\"<>|").contains(ch))
                        ch = u'_';
                base = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                           .filePath(name.isEmpty() ? QStringLiteral("report") : name);
            }
            const QFileInfo info(base);
            FFile->setText(info.dir().filePath(info.completeBaseName() + QLatin1String(Extensions[output])));
        }
    }

    QLineEdit* FTitle = nullptr;
    QComboBox* FOutput = nullptr;
    QLineEdit* FFile = nullptr;
    QComboBox* FPrinter = nullptr;
    QSpinBox* FCopies = nullptr;
};

// Keeps its own copy of the report, because the preview widget asks for the pages again whenever
// it repaints. The Print button ends the form with mrOk and the Close button with mrCancel.
class TReportPreview : public TForm {
public:
    explicit TReportPreview(const TReport& report)
        : TForm(nullptr)
        , FReport(report)
    {
        SetName(QStringLiteral("GridDeskReportPreview"));
        SetCaption(Tr(QStringLiteral("Просмотр")) + QStringLiteral(": ") + report.Title);
        auto* layout = new QVBoxLayout(this);
        auto* buttons = new QHBoxLayout;
        auto* print = new QPushButton(Tr(QStringLiteral("Печать")), this);
        print->setObjectName(QStringLiteral("btnPrint"));
        auto* close = new QPushButton(Tr(QStringLiteral("Закрыть")), this);
        close->setObjectName(QStringLiteral("btnClose"));
        buttons->addWidget(print);
        buttons->addStretch();
        buttons->addWidget(close);
        layout->addLayout(buttons);
        // Uses the same rule as WritePdf: more than six master columns gives landscape pages.
        FPrinter.setPageOrientation(report.Master.Columns.size() > 6 ? QPageLayout::Landscape : QPageLayout::Portrait);
        FPreview = new QPrintPreviewWidget(&FPrinter, this);
        FPreview->setObjectName(QStringLiteral("pwPreview"));
        layout->addWidget(FPreview);
        // Each paint request builds the document again and prints it into the printer that the
        // widget supplies.
        QObject::connect(FPreview, &QPrintPreviewWidget::paintRequested, this,
                         [this](QPrinter* printer) { PrintReport(FReport, *printer); });
        QObject::connect(close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
        QObject::connect(print, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
        FPreview->fitToWidth();
        resize(900, 700);
    }
    QPrintPreviewWidget* Preview() const { return FPreview; }

private:
    TReport FReport;
    // Members are initialized before the constructor body runs, so this printer already exists
    // when the preview widget is given its address.
    QPrinter FPrinter { QPrinter::ScreenResolution };
    QPrintPreviewWidget* FPreview = nullptr;
};

// The printer is looked up by name; an invalid printer throws before anything is printed.
void PrintTo(const TReport& report, const QString& printerName, int copies)
{
    QPrinter printer(QPrinterInfo::printerInfo(printerName), QPrinter::HighResolution);
    printer.setCopyCount(copies);
    printer.setDocName(report.Title);
    if (!printer.isValid())
        throw Exception(Tr(QStringLiteral("Нет доступного принтера")) + QStringLiteral(": ") + printerName);
    PrintReport(report, printer);
}

} // namespace

// The dialog's values are read while it still exists, inside the callback. A cancelled dialog ends
// the call before any data is read. A cancelled progress also ends it, with no output, because
// complete keeps the last result of the step.
void ReportDataSets(TDataSet* Master, TDataSet* Detail, const QString& MasterTitle, const QString& DetailTitle,
                    const QString& ReportTitle)
{
    TReportOutput output = roPreview;
    QString title, fileName, printerName;
    int copies = 1;
    bool accepted = false;
    WithDialog<TReportDialog>(Construct<TReportDialog>(ReportTitle), [&](TReportDialog* dialog) {
        accepted = dialog->Execute();
        output = dialog->Output();
        title = dialog->Title();
        fileName = dialog->FileName();
        printerName = dialog->PrinterName();
        copies = dialog->Copies();
    });
    if (!accepted)
        return;
    TReport report;
    bool complete = true;
    WithProgress(Tr(QStringLiteral("Формирование отчета")), [&](const TProgressStep& step) {
        report = ReadReport(Master, Detail, MasterTitle, DetailTitle, title, [&](qint64 done, qint64 total) {
            // The assignment both stores the step result and returns it, so a false both stops
            // ReadReport and tells the code below that the report is incomplete.
            return complete = step(done, total);
        });
    });
    if (!complete)
        return;
    switch (output) {
    case roPreview: {
        bool print = false;
        WithDialog<TReportPreview>(Construct<TReportPreview>(report),
                                   [&](TReportPreview* preview) { print = preview->ShowModal() == mrOk; });
        if (print)
            PrintTo(report, QPrinterInfo::defaultPrinterName(), 1);
        break;
    }
    case roPrint:
        PrintTo(report, printerName, copies);
        break;
    case roPdf:
        WritePdf(report, fileName);
        break;
    case roCsv:
        WriteCsv(report, fileName);
        break;
    case roXlsx:
        WriteXlsx(report, fileName);
        break;
    }
}

} // namespace GridDesk
