#pragma once
// The IDBGrid adapter of the richer grid TwwDBGrid, the grid of every window
// of the module: columns are the grid's displayed fields with widths in
// characters, its own option set is read by ordinal (0 to 14) and left as it
// is when options are set, drawing goes through the data-cell drawing event,
// any mouse press counts as a click on the selected field, the check mark is
// written as the text "+" or "-" with the data set's controls disabled, and
// every scroll message is protected, the end-of-scroll notification too.
#include "ComUnits/uGridIntObjBase.h"
#include "platform/wwgrids/wwDBGrid.h"

class TwwDBGridIntObj : public TGridIntObjBase {
public:
    static constexpr const char* ZelClassName = "TwwDBGridIntObj";
    // AGrid must be a TwwDBGrid (else EInvalidCast).
    explicit TwwDBGridIntObj(TComponent* AGrid);

    int GetColCount() override;
    QString GetColTitle(int Index) override;
    // Characters.
    int GetColWidth(int Index) override;
    TField* GetColField(int Index) override;
    // Bit i set when the grid's option of ordinal i (0 to 14) is.
    TDBGridOptions GetOptions() override;
    // The grid keeps the options it was given at design time.
    void SetOptions(TDBGridOptions Value) override;
    TFont* GetFont() override;
    // The check field exists (visible or not); an assertion without a data set.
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
    // All cell columns, the indicator included.
    int FitColumnCount() override;
    int FitColumnWidth(int Index) override;
    void SetFitColumnWidth(int Index, int Width) override;

private:
    void DrawDataCell(QObject* Sender, const QRect& Rect, TField* Field, TGridDrawState State);
    void MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    TwwDBGrid* FGrid;
};
