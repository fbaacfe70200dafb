#pragma once
// A data set of generated rows for the grid tests: no database, a known
// number of rows, a batch size of its own, and a count of the rows it was
// asked for, so a test sees exactly when the grid fetches.
//
// Columns: RCHECK ("-"), ID (1..N), NAME ("Name N"), CREATED (a date-time a
// day apart), IS_CANCELED (1 for every fifth row).
#include <QDateTime>

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

class TGeneratedDataSet : public TDataSet {
public:
    explicit TGeneratedDataSet(int rows, int batch = 25, TComponent* owner = nullptr)
        : TDataSet(owner)
        , FRowTotal(rows)
        , FBatch(batch)
    {
    }
    int RowsRead() const { return FRowsRead; }
    int Batches() const { return FBatches; }
    void SetRowTotal(int rows) { FRowTotal = rows; }

protected:
    void OpenCursor(QList<TColumnDef>& columns) override
    {
        columns = {
            { QStringLiteral("RCHECK"), ftString, 1, false },
            { QStringLiteral("ID"), ftInteger, 0, false },
            { QStringLiteral("NAME"), ftString, 20, false },
            { QStringLiteral("CREATED"), ftDateTime, 0, false },
            { QStringLiteral("IS_CANCELED"), ftInteger, 0, false },
        };
        FNext = 0;
    }
    bool FetchRow(TRowStore& store, const std::vector<TFieldType>&) override
    {
        if (FNext >= FRowTotal)
            return false;
        const int id = ++FNext;
        store.AppendText(0, u"-");
        store.AppendInteger(1, id);
        store.AppendText(2, QStringLiteral("Name %1").arg(id));
        store.AppendDateTime(3, 45292.5 + id); // 2024-01-01 12:00 + id days
        store.AppendInteger(4, id % 5 == 0 ? 1 : 0);
        store.EndRow();
        ++FRowsRead;
        return true;
    }
    void CloseCursor() override { }
    int FetchBatchSize() const override { return FBatch; }
    void DoAfterFetch() override { ++FBatches; }

private:
    int FRowTotal;
    int FBatch;
    int FNext = 0;
    int FRowsRead = 0;
    int FBatches = 0;
};
