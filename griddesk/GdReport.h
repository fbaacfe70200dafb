#pragma once
// The report of a grid's data: the shown columns (fields offered for
// reports and visible) and all rows of a master data set, and, when a detail
// data set is given, the detail rows under each master row. Read once into
// TReport; written as a document for the preview, the printer and PDF, or as
// CSV and XLSX files.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QPrinter;
class QTextDocument;
class TDataSet;

namespace GridDesk {

struct TReportTable {
    QString Title;
    QStringList Columns;
    QList<int> Widths; // characters
    QList<int> Types;  // TFieldType of each column
    struct TRow {
        QStringList Texts;
        QVariantList Values;
        QList<TRow> Details; // rows of the detail table under this master row
    };
    QList<TRow> Rows;
};

struct TReport {
    QString Title;
    TReportTable Master;
    TReportTable Detail; // columns and title only; rows live under the master rows
    bool HasDetail = false;
};

// Reads the report; the master keeps its current record, and the detail
// follows each master row as the data sets' link makes it. Step is called
// per master row and may stop the reading (false).
TReport ReadReport(TDataSet* Master, TDataSet* Detail, const QString& MasterTitle, const QString& DetailTitle,
                   const QString& ReportTitle, const std::function<bool(qint64, qint64)>& Step);

// The report as a document (tables with their titles repeated on each page).
void BuildDocument(const TReport& report, QTextDocument& document);
void PrintReport(const TReport& report, QPrinter& printer);
// Throws Exception when the file cannot be written.
void WritePdf(const TReport& report, const QString& fileName);
void WriteCsv(const TReport& report, const QString& fileName);
void WriteXlsx(const TReport& report, const QString& fileName);

} // namespace GridDesk
