// Check, uncheck or invert every row. Without a row handler the marks are
// written in one pass through the data set's bulk field write (no record
// moves, one notice to the grids; checking or unchecking all reaches the
// rows not fetched yet without fetching them); with a row handler, or when
// changes go to the database, row by row with a progress dialog that can be
// cancelled (rows done stay done).
#include "griddesk/GdCommon.h"
#include "griddesk/GdProcedures.h"

#include "platform/rtl/Exceptions.h"

namespace GridDesk {

namespace {

bool NewMark(unsigned char mode, bool checked)
{
    switch (mode) {
    case 0: return true;
    case 1: return false;
    case 3: return !checked;
    default:
        throw Exception(QStringLiteral("GridDesk: select mode %1 is not supported").arg(int(mode)));
    }
}

} // namespace

void SelectRows(TDataSet* DataSet, unsigned char Mode, const QString& FieldName, const TSelectRowHandler* RowHandler,
                const TSelectAuxHandler* AuxHandler)
{
    NewMark(Mode, false); // an unknown mode fails before anything changes
    if (!DataSet || !DataSet->Active())
        return;
    TField* field = DataSet->FieldByName(FieldName);
    const QVariant checkedValue = CheckValue(field, true);
    const QVariant uncheckedValue = CheckValue(field, false);
    const bool byRow = RowHandler && RowHandler->Assigned();
    const bool aux = AuxHandler && AuxHandler->Assigned();
    const bool bulk = !byRow && DataSet->ChangesStayLocal() && DataSet->CanModify();

    if (aux)
        (*AuxHandler)(DataSet);
    if (bulk && Mode != 3) {
        // One mark for every row: the rows not fetched yet get it as they come.
        DataSet->SetFieldValueOfAll(field, NewMark(Mode, false) ? checkedValue : uncheckedValue);
    } else if (bulk) {
        DataSet->SetFieldValues(field, [&](const QVariant& old, QVariant& now) {
            const bool was = IsChecked(field, old);
            const bool mark = NewMark(Mode, was);
            if (mark == was && !old.isNull())
                return false;
            now = mark ? checkedValue : uncheckedValue;
            return true;
        });
    } else {
        if (DataSet->State() == dsEdit || DataSet->State() == dsInsert)
            DataSet->Post();
        const int keep = DataSet->RecNo();
        DataSet->DisableControls();
        try {
            WithProgress(Tr(QStringLiteral("Отметка строк")), [&](const TProgressStep& step) {
                const qint64 total = DataSet->RecordCount();
                for (int row = 0; row < total; ++row) {
                    if (!step(row, total))
                        break;
                    const QVariant old = DataSet->ValueAt(row, field->Index());
                    const bool was = IsChecked(field, old);
                    const bool mark = NewMark(Mode, was);
                    if (mark == was && !old.isNull())
                        continue;
                    DataSet->SetRecNo(row + 1);
                    DataSet->Edit();
                    field->SetAsVariant(mark ? checkedValue : uncheckedValue);
                    DataSet->Post();
                    if (byRow)
                        (*RowHandler)(DataSet);
                }
            });
        } catch (...) {
            DataSet->EnableControls();
            throw;
        }
        if (keep > 0 && keep <= DataSet->RecordCount())
            DataSet->SetRecNo(keep);
        DataSet->EnableControls();
    }
    if (aux)
        (*AuxHandler)(DataSet);
}

} // namespace GridDesk
