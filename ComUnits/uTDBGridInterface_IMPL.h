#pragma once
// The IDBGrid adapter of the standard data grid TDBGrid: columns are the
// grid's Columns collection with widths in pixels, the options are the
// grid's own, drawing goes through OnDrawColumnCell, clicks through
// OnCellClick, the check mark is read and written in the check field's own
// type, and the end-of-scroll notification is not protected (only the scroll
// steps before it hide the grid's child controls).
#include "ComUnits/uGridIntObjBase.h"
#include "platform/dbgrids/DBGrids.h"

class TDBGridIntObj : public TGridIntObjBase {
public:
    static constexpr const char* ZelClassName = "TDBGridIntObj";
    // AGrid must be a TDBGrid (else EInvalidCast).
    explicit TDBGridIntObj(TComponent* AGrid);

    int GetColCount() override;
    QString GetColTitle(int Index) override;
    int GetColWidth(int Index) override;
    // Nil without a data set; the column's field while the data set is
    // open; while it is closed, the data set's field of the column's name.
    TField* GetColField(int Index) override;
    TDBGridOptions GetOptions() override;
    void SetOptions(TDBGridOptions Value) override;
    TFont* GetFont() override;
    // The check field exists and is visible; false without a data set.
    bool GetIsNeedCheck() override;
    bool GetRowChecked() override;
    bool GetColVisible(int Index) override;
    void SetRowChecked(bool Value) override;
    TNotifyEvent GetOnResize() override;
    void SetOnResize(const TNotifyEvent& Value) override;

protected:
    TDataSource* GridDataSource() override;
    void SetGridDataSource(TDataSource* Source) override;
    void HookDrawCellEvent() override;
    void HookCellClickEvent() override;
    int FitColumnCount() override;
    int FitColumnWidth(int Index) override;
    void SetFitColumnWidth(int Index, int Width) override;
    int FitExtraWidth() override;
    void NewWindowProc(TMessage& Message) override;

private:
    void DrawColumnCell(QObject* Sender, const QRect& Rect, int DataCol, TColumn* Column, TGridDrawState State);
    void CellClick(TColumn* Column);

    TDBGrid* FGrid;
};
