#pragma once
// A small grid and its adapter for tests of the grid interface and of the
// grid-tools library: the grid shows every field of its data source's data
// set as a column (width from the field's display width, in pixels of 8 per
// character), has a cell-drawing and a click event of its own, and the
// adapter builds on the shared adapter mechanics. It stands for a real grid
// where only the interface matters.
#include <QWidget>

#include "ComUnits/uGridIntObjBase.h"
#include "platform/data/DataSource.h"
#include "platform/vcl/Grids.h"

class TTestGrid : public TQtControl<QWidget, TCustomGrid> {
public:
    static constexpr const char* ZelClassName = "TTestGrid";
    explicit TTestGrid(TComponent* AOwner = nullptr)
        : TQtControl<QWidget, TCustomGrid>(AOwner)
    {
    }
    TDataSource* DataSource = nullptr;
    TDBGridOptions Options { dgTitles, dgIndicator };
    QList<int> Widths; // pixels, one per column; filled from the fields when empty
    int IndicatorWidth = 11;
    TNotifyEvent OnResize;
    // The grid's own events.
    std::function<void(QRect&, TField*, TGridDrawState)> OnDrawDataCell;
    std::function<void(TField*)> OnCellClick;
    QStringList DefaultDrawn;

    TDataSet* DataSet() const { return DataSource ? DataSource->DataSet() : nullptr; }
    // What the grid does to paint a cell and take a click.
    void PaintCell(TField* field)
    {
        QRect rect(0, 0, 40, 18);
        if (OnDrawDataCell)
            OnDrawDataCell(rect, field, TGridDrawState());
        else
            DefaultDraw(field);
    }
    void DefaultDraw(TField* field) { DefaultDrawn << (field ? field->FieldName() : QString()); }
    void Click(TField* field)
    {
        if (OnCellClick)
            OnCellClick(field);
    }
};

class TTestGridIntObj : public TGridIntObjBase {
public:
    static constexpr const char* ZelClassName = "TTestGridIntObj";
    explicit TTestGridIntObj(TComponent* AGrid)
        : TGridIntObjBase(AGrid)
        , FGrid(CastGrid<TTestGrid>(AGrid))
    {
        Attach(FGrid);
    }

    int GetColCount() override { return FGrid->DataSet() ? FGrid->DataSet()->FieldCount() : 0; }
    QString GetColTitle(int Index) override { return FGrid->DataSet()->Fields(Index)->DisplayLabel(); }
    int GetColWidth(int Index) override { return FitColumnWidth(Index); }
    TField* GetColField(int Index) override
    {
        TDataSet* dataSet = GetDataSet();
        return dataSet && Index < dataSet->FieldCount() ? dataSet->Fields(Index) : nullptr;
    }
    TDBGridOptions GetOptions() override { return FGrid->Options; }
    void SetOptions(TDBGridOptions Value) override { FGrid->Options = Value; }
    TFont* GetFont() override { return nullptr; }
    bool GetIsNeedCheck() override { return GetDataSet() && GetDataSet()->FindField(FCheckFieldName); }
    bool GetRowChecked() override
    {
        TDataSet* dataSet = GetDataSet();
        return dataSet && dataSet->FieldByName(FCheckFieldName)->AsString() == QLatin1String("+");
    }
    bool GetColVisible(int Index) override { return GetColField(Index) && GetColField(Index)->Visible(); }
    void SetRowChecked(bool Value) override
    {
        TDataSet* dataSet = GetDataSet();
        if (!dataSet)
            return;
        TField* field = dataSet->FieldByName(FCheckFieldName);
        const bool opened = dataSet->State() != dsEdit && dataSet->State() != dsInsert;
        if (opened)
            dataSet->Edit();
        field->SetAsString(Value ? QStringLiteral("+") : QStringLiteral("-"));
        if (opened)
            dataSet->Post();
    }
    TNotifyEvent GetOnResize() override { return FGrid->OnResize; }
    void SetOnResize(const TNotifyEvent& Value) override { FGrid->OnResize = Value; }

    TTestGrid* Grid() const { return FGrid; }

protected:
    TDataSource* GridDataSource() override { return FGrid->DataSource; }
    void SetGridDataSource(TDataSource* Source) override { FGrid->DataSource = Source; }
    void HookDrawCellEvent() override
    {
        if (FGrid->OnDrawDataCell)
            return;
        FGrid->OnDrawDataCell = [this](QRect& rect, TField* field, TGridDrawState state) {
            DispatchDrawCell(nullptr, field, rect, state, [this, field] { FGrid->DefaultDraw(field); });
        };
    }
    void HookCellClickEvent() override
    {
        if (!FGrid->OnCellClick)
            FGrid->OnCellClick = [this](TField* field) { DispatchCellClick(field); };
    }
    int FitColumnCount() override
    {
        if (FGrid->Widths.isEmpty())
            for (int i = 0; i < GetColCount(); ++i)
                FGrid->Widths << FGrid->DataSet()->Fields(i)->DisplayWidth() * 8;
        return FGrid->Widths.size();
    }
    int FitColumnWidth(int Index) override
    {
        FitColumnCount();
        return FGrid->Widths.at(Index);
    }
    void SetFitColumnWidth(int Index, int Width) override { FGrid->Widths[Index] = Width; }
    int FitExtraWidth() override { return FGrid->Options.Contains(dgIndicator) ? FGrid->IndicatorWidth : 0; }

private:
    TTestGrid* FGrid;
};
