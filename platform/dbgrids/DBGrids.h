#pragma once
// The platform's standard data grid, TDBGrid: a collection of columns (field,
// title, width in pixels, visibility), the thirteen standard options, the
// owner-draw event of a column cell with its default drawing, and the click
// on a cell (the option set is in GridTypes.h, for code that reaches a grid
// through an interface). Without columns of its own the grid shows one column per
// visible field of the data set, made anew whenever the fields change.
#include <QList>

#include "platform/datagrid/DataGrid.h"
#include "platform/vcl/Published.h"


class TCustomDBGrid;

class TColumnTitle {
public:
    // The field's display label until a caption is set.
    QString Caption() const;
    void SetCaption(const QString& caption);

private:
    friend class TColumn;
    class TColumn* FColumn = nullptr;
    QString FCaption;
    bool FCaptionSet = false;
};

class TColumn {
public:
    TColumn(TCustomDBGrid* grid, int index);
    TColumn(const TColumn&) = delete;
    TColumn& operator=(const TColumn&) = delete;

    int Index() const { return FIndex; }
    TCustomDBGrid* Grid() const { return FGrid; }
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name);
    // The field of that name while the grid's data set is open, else null.
    TField* Field() const { return FField; }
    TColumnTitle* Title() { return &FTitle; }
    const TColumnTitle* Title() const { return &FTitle; }
    // Pixels; until set, the field's display width in characters.
    int Width() const;
    void SetWidth(int width);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);

private:
    friend class TCustomDBGrid;
    friend class TDBGridColumns;
    TCustomDBGrid* FGrid;
    int FIndex;
    QString FFieldName;
    TField* FField = nullptr;
    TColumnTitle FTitle;
    int FWidth = -1;
    bool FVisible = true;
};

enum TDBGridColumnsState { csDefault, csCustomized };

class TDBGridColumns {
public:
    explicit TDBGridColumns(TCustomDBGrid* grid) : FGrid(grid) { }
    ~TDBGridColumns();
    int Count() const { return int(FItems.size()); }
    TColumn* Items(int index) const { return FItems.at(index); }
    TColumn* operator[](int index) const { return FItems.at(index); }
    // A column of the program's own: the collection is customized from then on.
    TColumn* Add();
    // Back to the default columns (one per visible field).
    void Clear();
    TDBGridColumnsState State() const { return FState; }

private:
    friend class TCustomDBGrid;
    void Rebuild(const QList<TField*>& fields); // default columns
    TCustomDBGrid* FGrid;
    QList<TColumn*> FItems;
    TDBGridColumnsState FState = csDefault;
};

using TDrawColumnCellEvent = TEvent<QObject*, const QRect&, int, TColumn*, TGridDrawState>;
using TDBGridClickEvent = TEvent<TColumn*>;

class TCustomDBGrid : public TDataGridBase {
public:
    explicit TCustomDBGrid(TComponent* AOwner);
    ~TCustomDBGrid() override;
    static constexpr const char* ZelClassName = "TCustomDBGrid";

    TDBGridColumns* Columns() { return &FColumns; }
    const TDBGridColumns* Columns() const { return &FColumns; }

    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions options);

    // The default drawing runs before OnDrawColumnCell while this is true.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool value) { FDefaultDrawing = value; }
    // Fills the cell with the canvas brush and writes the column's text.
    void DefaultDrawColumnCell(const QRect& rect, int dataCol, TColumn* column, TGridDrawState state);
    // The width of the indicator column (the first cell column).
    int IndicatorWidth() const;

    TDrawColumnCellEvent OnDrawColumnCell;
    // A left click on a data cell, with its column.
    TDBGridClickEvent OnCellClick;

    // The model's view of the columns.
    int GridColumnCount() const override { return FColumns.Count(); }
    TField* GridColumnField(int column) const override;
    QString GridColumnTitle(int column) const override;
    QString GridColumnGroup(int) const override { return QString(); }
    void GridFieldsChanged() override;

    // A column changed its field, title, width or visibility.
    void ColumnChanged(TColumn* column);
    int CharWidth() const;

protected:
    void DrawCell(const QRect& rect, int column, TField* field, TGridDrawState state) override;
    int ColumnPixelWidth(int column) const override;
    void ColumnResizedByUser(int column, int width) override;
    bool ColumnShown(int column) const override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    friend class TDBGridColumns;
    void BindColumns();

    TDBGridColumns FColumns;
    TDBGridOptions FOptions;
    bool FDefaultDrawing = true;
};

class TDBGrid : public TQtScrollControl<TDataGridView, TCustomDBGrid> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
public:
    explicit TDBGrid(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TDBGrid";
};
