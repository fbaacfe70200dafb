/*
 * Reads a master data set, and optionally a detail data set, into a TReport, then writes that
 * report as a QTextDocument (for preview, printing and PDF), a CSV file or an XLSX workbook
 * through libxlsxwriter. ReadReport takes the visible fields offered for reports as columns and
 * copies each row's display text and raw value by row index. With a detail, it moves the master to
 * each record so the detail's rows follow, then restores the master's position and controls, also
 * when an exception escapes. The writers only read the finished TReport, and each one throws
 * Exception when its file cannot be written.
 */
#include "griddesk/GdReport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <functional>
#include <xlsxwriter.h>

#include "griddesk/GdCommon.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/Exceptions.h"

namespace GridDesk {

namespace {

// Appends, in field order, the column label, the width (the display width clamped to 4..60, so 100
// becomes 60 and 2 becomes 4) and the type of each field to the table's lists. It also appends the
// field itself to fields, so column c of the table always matches fields[c]. Nothing is cleared
// first.
void ReadColumns(TDataSet* dataSet, const QString& title, TReportTable& table, QList<TField*>& fields)
{
    table.Title = title;
    for (TField* field : OfferedFields(dataSet, fuReport)) {
        if (!field->Visible())
            continue;
        fields << field;
        table.Columns << field->DisplayLabel();
        table.Widths << qBound(4, field->DisplayWidth(), 60);
        table.Types << int(field->DataType());
    }
}

// Reads by row index, so the current record never moves. A null entry in fields gives an empty
// text and an invalid QVariant, which keeps Texts and Values aligned with the columns.
TReportTable::TRow ReadRow(TDataSet* dataSet, int row, const QList<TField*>& fields)
{
    TReportTable::TRow out;
    for (TField* field : fields) {
        out.Texts << (field ? dataSet->DisplayTextAt(row, field->Index()) : QString());
        out.Values << (field ? dataSet->ValueAt(row, field->Index()) : QVariant());
    }
    return out;
}

// A detail that is reopened when its master moves gets new field objects:
// the report's columns are found again by name after every move.
QList<TField*> FieldsByName(TDataSet* dataSet, const QStringList& names)
{
    // The result keeps the order of names, so the detail columns stay in the order that
    // ReadColumns gave them.
    QList<TField*> fields;
    for (const QString& name : names)
        fields << dataSet->FindField(name);
    return fields;
}

} // namespace

// With no master, or an inactive one, the result holds only the title: no columns, no rows and
// HasDetail false. Step(row, total) runs before each master row is read. When it returns false,
// reading stops and the rows read so far are returned.
TReport ReadReport(TDataSet* Master, TDataSet* Detail, const QString& MasterTitle, const QString& DetailTitle,
                   const QString& ReportTitle, const std::function<bool(qint64, qint64)>& Step)
{
    TReport report;
    report.Title = ReportTitle;
    if (!Master || !Master->Active())
        return report;
    QList<TField*> masterFields, detailFields;
    ReadColumns(Master, MasterTitle, report.Master, masterFields);
    // The detail is used only when it is given and already active at the start; its columns are
    // fixed here, once.
    report.HasDetail = Detail && Detail->Active();
    QStringList detailNames;
    if (report.HasDetail) {
        ReadColumns(Detail, DetailTitle, report.Detail, detailFields);
        for (TField* field : detailFields)
            detailNames << field->FieldName();
    }
    // total is taken once, before the walk. keep is the 1-based current record, the same numbering
    // that SetRecNo(row + 1) uses below.
    const int total = Master->RecordCount();
    const int keep = Master->RecNo();
    // Only the detail mode moves the master, so only then are controls disabled; both the normal
    // path and the catch block enable them again.
    if (report.HasDetail)
        Master->DisableControls();
    try {
        for (int row = 0; row < total; ++row) {
            if (Step && !Step(row, total))
                break;
            report.Master.Rows << ReadRow(Master, row, masterFields);
            if (report.HasDetail) {
                // The detail follows the master's current record.
                Master->SetRecNo(row + 1);
                // Checked again for each master record, because the detail can be inactive for
                // some of them; such a master row then gets no details.
                if (Detail->Active()) {
                    const QList<TField*> fields = FieldsByName(Detail, detailNames);
                    const int details = Detail->RecordCount();
                    for (int d = 0; d < details; ++d)
                        report.Master.Rows.last().Details << ReadRow(Detail, d, fields);
                }
            }
        }
    } catch (...) {
        // On an error the master goes back to its kept record and its controls are enabled again
        // before the exception is rethrown unchanged.
        if (report.HasDetail) {
            Master->SetRecNo(keep);
            Master->EnableControls();
        }
        throw;
    }
    if (report.HasDetail) {
        // A kept position of 0 or less means there was no current record, so the master is left
        // where the walk ended.
        if (keep > 0)
            Master->SetRecNo(keep);
        Master->EnableControls();
    }
    return report;
}

namespace {

// A table without columns inserts nothing. Otherwise it builds one header row plus one row per
// entry; headerRowCount(1) makes Qt repeat the header at the top of each printed page.
void AddTable(QTextCursor& cursor, const TReportTable& table, const QList<TReportTable::TRow>& rows)
{
    if (table.Columns.isEmpty())
        return;
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // Each column gets its share of the summed widths as a percentage: widths 10 and 30 give 25%
    // and 75%. qMax keeps the divisor at least 1.
    int totalWidth = 0;
    for (int w : table.Widths)
        totalWidth += w;
    QList<QTextLength> widths;
    for (int w : table.Widths)
        widths << QTextLength(QTextLength::PercentageLength, 100.0 * w / qMax(1, totalWidth));
    format.setColumnWidthConstraints(widths);
    QTextTable* t = cursor.insertTable(int(rows.size()) + 1, int(table.Columns.size()), format);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int c = 0; c < table.Columns.size(); ++c) {
        QTextTableCell cell = t->cellAt(0, c);
        cell.setFormat([&] {
            QTextCharFormat f = cell.format();
            f.setBackground(QColor(0xE8, 0xE8, 0xE8));
            return f;
        }());
        cell.firstCursorPosition().insertText(table.Columns.at(c), bold);
    }
    // Cells are filled only up to the shorter of the column list and the row's texts; any
    // remaining cells stay empty.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < table.Columns.size() && c < rows.at(r).Texts.size(); ++c)
            t->cellAt(r + 1, c).firstCursorPosition().insertText(rows.at(r).Texts.at(c));
    // Moves the cursor past the table, so that later headings are inserted after it and not inside
    // its last cell.
    cursor.movePosition(QTextCursor::End);
}

// Each heading starts a new block with margins of 4. Because the first call also inserts a block,
// the document's original first block stays empty above the title.
void AddHeading(QTextCursor& cursor, const QString& text, qreal size, bool bold)
{
    QTextCharFormat f;
    f.setFontPointSize(size);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    QTextBlockFormat b;
    b.setTopMargin(4);
    b.setBottomMargin(4);
    cursor.insertBlock(b, f);
    cursor.insertText(text, f);
}

} // namespace

// Clears the document and sets 8-point text, then writes the title (14-point bold), the build time
// and the master title. Without a detail, one table holds all master rows. With a detail, each
// master row becomes a bold line of "column: text" pairs followed by its own detail table, and no
// master table is drawn.
void BuildDocument(const TReport& report, QTextDocument& document)
{
    document.clear();
    QFont font = document.defaultFont();
    font.setPointSize(8);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    AddHeading(cursor, report.Title, 14, true);
    // The time is taken when the document is built, so each rebuild, as in the preview, shows a
    // new time.
    AddHeading(cursor, Tr(QStringLiteral("Сформирован")) + QStringLiteral(": ")
                   + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")), 8, false);
    if (!report.Master.Title.isEmpty())
        AddHeading(cursor, report.Master.Title, 11, true);
    if (!report.HasDetail) {
        // An empty block between the headings and the table, so the table does not start inside
        // the last heading's block.
        cursor.insertBlock();
        AddTable(cursor, report.Master, report.Master.Rows);
        return;
    }
    // Each master row with its detail rows under it.
    for (const TReportTable::TRow& row : report.Master.Rows) {
        QStringList pairs;
        for (int c = 0; c < report.Master.Columns.size() && c < row.Texts.size(); ++c)
            pairs << report.Master.Columns.at(c) + QStringLiteral(": ") + row.Texts.at(c);
        AddHeading(cursor, pairs.join(QStringLiteral("; ")), 9, true);
        if (row.Details.isEmpty())
            continue;
        if (!report.Detail.Title.isEmpty())
            AddHeading(cursor, report.Detail.Title, 8, false);
        cursor.insertBlock();
        AddTable(cursor, report.Detail, row.Details);
    }
}

// A fresh document is built for every call, so the printer always gets the current layout of the
// report.
void PrintReport(const TReport& report, QPrinter& printer)
{
    QTextDocument document;
    BuildDocument(report, document);
    document.print(&printer);
}

void WritePdf(const TReport& report, const QString& fileName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    // More than six master columns switches the page to landscape: 7 columns gives landscape, 6
    // gives portrait.
    printer.setPageOrientation(report.Master.Columns.size() > 6 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(report.Title);
    PrintReport(report, printer);
    // QTextDocument::print returns nothing, so the file's presence afterwards is the only success
    // check made.
    if (!QFileInfo(fileName).isFile())
        throw Exception(Tr(QStringLiteral("Не удалось записать файл")) + QStringLiteral(": ") + fileName);
}

namespace {

// Only texts containing ';', '"', CR or LF are quoted, and inner quotes are doubled: a"b becomes
// "a""b".
QString CsvCell(const QString& text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

// Cells are joined with ';' and every line ends with CRLF.
QString CsvLine(const QStringList& cells)
{
    QStringList out;
    for (const QString& c : cells)
        out << CsvCell(c);
    return out.join(u';') + QStringLiteral("\r\n");
}

// Fills the detail columns of a master row that has no detail rows, so every line has the same
// number of cells.
QStringList Blank(int n)
{
    QStringList cells;
    for (int i = 0; i < n; ++i)
        cells << QString();
    return cells;
}

} // namespace

// The header lists the master columns, followed by the detail columns when there is a detail. A
// master row with two detail rows gives two lines, each repeating the master texts. A master row
// without detail rows gives one line with blank detail cells.
void WriteCsv(const TReport& report, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(Tr(QStringLiteral("Не удалось записать файл")) + QStringLiteral(": ") + fileName);
    // UTF-8 with its mark, separated by ";": what spreadsheets here open as is.
    QString text = QStringLiteral("\xFEFF");
    text += CsvLine(report.HasDetail ? report.Master.Columns + report.Detail.Columns : report.Master.Columns);
    for (const TReportTable::TRow& row : report.Master.Rows) {
        if (!report.HasDetail || row.Details.isEmpty()) {
            text += CsvLine(report.HasDetail ? row.Texts + Blank(int(report.Detail.Columns.size())) : row.Texts);
            continue;
        }
        for (const TReportTable::TRow& detail : row.Details)
            text += CsvLine(row.Texts + detail.Texts);
    }
    // The whole file is built in memory and written at once. A short write or a failed flush
    // throws.
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Exception(Tr(QStringLiteral("Не удалось записать файл")) + QStringLiteral(": ") + fileName);
}

namespace {

// Worksheet names: at most 31 characters, none of []:*?/\ .
QByteArray SheetName(const QString& title, const QString& fallback)
{
    // An empty title takes the fallback. Each forbidden character becomes '_' before the name is
    // cut to 31 characters, so "A/B" becomes "A_B".
    QString name = title.isEmpty() ? fallback : title;
    for (QChar& ch : name)
        if (QStringLiteral("[]:*?/\\").contains(ch))
            ch = u'_';
    return name.left(31).toUtf8();
}

// A null or invalid value leaves the cell empty. Integer and float types are written as numbers.
// Date-time types with a valid value are written as Excel date-times in dateFormat, with whole
// seconds only, so milliseconds are dropped. Everything else, including an invalid date, is
// written as its display text.
void WriteCell(lxw_worksheet* sheet, lxw_row_t r, lxw_col_t c, int type, const QVariant& value, const QString& text,
               lxw_format* dateFormat)
{
    if (!value.isValid() || value.isNull())
        return;
    const TFieldType t = TFieldType(type);
    if (IsIntegerFieldType(t) || IsFloatFieldType(t)) {
        worksheet_write_number(sheet, r, c, value.toDouble(), nullptr);
    } else if (IsDateTimeFieldType(t) && value.toDateTime().isValid()) {
        const QDateTime d = value.toDateTime();
        lxw_datetime dt { d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                          double(d.time().second()) };
        worksheet_write_datetime(sheet, r, c, &dt, dateFormat);
    } else {
        worksheet_write_string(sheet, r, c, text.toUtf8().constData(), nullptr);
    }
}

void WriteSheet(lxw_workbook* book, const QByteArray& name, const QStringList& columns, const QList<int>& widths,
                const std::function<void(lxw_worksheet*)>& rows)
{
    // Row 0 holds the bold headers. Each column is its width in characters plus 2, or 12 when no
    // width is known. Freezing one row keeps the headers visible while scrolling, and the rows
    // callback writes from row 1 on.
    lxw_worksheet* sheet = workbook_add_worksheet(book, name.constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (int c = 0; c < columns.size(); ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).toUtf8().constData(), bold);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), c < widths.size() ? widths.at(c) + 2 : 12, nullptr);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    rows(sheet);
}

} // namespace

void WriteXlsx(const TReport& report, const QString& fileName)
{
    // The workbook only writes the file when it is closed; a null workbook stops here with an
    // exception.
    lxw_workbook* book = workbook_new(QFile::encodeName(fileName).constData());
    if (!book)
        throw Exception(Tr(QStringLiteral("Не удалось записать файл")) + QStringLiteral(": ") + fileName);
    // One date format, owned by the workbook, serves both sheets.
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd.mm.yyyy hh:mm");
    const TReportTable& m = report.Master;
    // Master rows go to sheet rows 1..n, one row below their index, because row 0 holds the
    // headers.
    WriteSheet(book, SheetName(m.Title, QStringLiteral("Master")), m.Columns, m.Widths, [&](lxw_worksheet* sheet) {
        for (int r = 0; r < m.Rows.size(); ++r)
            for (int c = 0; c < m.Columns.size(); ++c)
                WriteCell(sheet, lxw_row_t(r + 1), lxw_col_t(c), m.Types.at(c), m.Rows.at(r).Values.at(c),
                          m.Rows.at(r).Texts.at(c), dateFormat);
    });
    if (report.HasDetail) {
        const TReportTable& d = report.Detail;
        QByteArray name = SheetName(d.Title, QStringLiteral("Detail"));
        // Two equal names would collide in the workbook, so the detail name becomes its title cut
        // to 28 characters plus " 2": two tables both titled "Orders" give "Orders" and "Orders
        // 2".
        if (name == SheetName(m.Title, QStringLiteral("Master")))
            name = SheetName(d.Title.left(28) + QStringLiteral(" 2"), QStringLiteral("Detail"));
        // The detail sheet has one row per detail row, starting with the values of its master row.
        // Master rows without details do not appear on this sheet, unlike in the CSV.
        WriteSheet(book, name, m.Columns + d.Columns, m.Widths + d.Widths, [&](lxw_worksheet* sheet) {
            lxw_row_t r = 1;
            for (const TReportTable::TRow& row : m.Rows)
                for (const TReportTable::TRow& detail : row.Details) {
                    for (int c = 0; c < m.Columns.size(); ++c)
                        WriteCell(sheet, r, lxw_col_t(c), m.Types.at(c), row.Values.at(c), row.Texts.at(c), dateFormat);
                    for (int c = 0; c < d.Columns.size(); ++c)
                        WriteCell(sheet, r, lxw_col_t(m.Columns.size() + c), d.Types.at(c), detail.Values.at(c),
                                  detail.Texts.at(c), dateFormat);
                    ++r;
                }
        });
    }
    // workbook_close writes the file, and any result other than LXW_NO_ERROR throws.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw Exception(Tr(QStringLiteral("Не удалось записать файл")) + QStringLiteral(": ") + fileName);
}

} // namespace GridDesk
