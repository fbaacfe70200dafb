#pragma once
// The richer third-party data grid, TwwDBGrid: displayed fields with a
// width in characters (turned into pixels from the font's average character
// width, so a grid keeps its proportions in any font), titles over one or
// two lines where a group title spans the columns that share it ("Расчет"
// over "Дата" and "Исполнитель"), its own option set of 29 members, a
// cell-colour event that sets the font and brush of a cell before it is
// drawn, an owner-draw event of a data cell with its default drawing, and
// the saved-layout delimiter. It scrolls sideways by whole columns and keeps
// its fixed columns (FixedCols) in place on the left.
//
// Column indexes of Columns/Fields count the displayed fields; ColCount and
// ColWidths count all cell columns, the indicator column first when shown.
#include <QHash>
#include <QList>

#include "platform/datagrid/DataGrid.h"
#include "platform/rtl/EnumSet.h"
#include "platform/vcl/Published.h"

// The grid's options; ordinals 0 to 11 mean what the standard options of
// the same ordinal mean.
enum class TwwDBGridOption {
    Editing,
    AlwaysShowEditor,
    Titles,
    Indicator,
    ColumnResize,
    ColLines,
    RowLines,
    Tabs,
    RowSelect,
    AlwaysShowSelection,
    ConfirmDelete,
    CancelOnExit,
    WordWrap,
    PerfectRowFit,
    MultiSelect,
    ShowFooter,
    FooterCells3D,
    NoLimitColSize,
    TrailingEllipsis,
    ShowCellHint,
    TabExitsOnLastCol,
    FixedResizable,
    FixedEditable,
    FixedProportionalResize,
    ProportionalColResize,
    RowResize,
    DblClickColSizing,
    HideBottomDataLine,
    ShowFocusRect,
};
using TwwDBGridOptions = TEnumSet<TwwDBGridOption>;

class TwwCustomDBGrid;

class TwwColumn {
public:
    TwwColumn(TwwCustomDBGrid* grid, const QString& fieldName);
    TwwColumn(const TwwColumn&) = delete;
    TwwColumn& operator=(const TwwColumn&) = delete;

    QString FieldName() const { return FFieldName; }
    TField* Field() const { return FField; }
    // The title; the field's display label until set.
    QString DisplayLabel() const;
    void SetDisplayLabel(const QString& label);
    // Characters; until set, the field's display width.
    int DisplayWidth() const;
    void SetDisplayWidth(int width);
    // The title shared with the neighbouring columns of the same group.
    QString GroupName() const { return FGroupName; }
    void SetGroupName(const QString& group);

private:
    friend class TwwCustomDBGrid;
    TwwCustomDBGrid* FGrid;
    QString FFieldName;
    TField* FField = nullptr;
    QString FLabel;
    bool FLabelSet = false;
    int FDisplayWidth = -1;
    int FPixelWidth = -1; // set in pixels (ColWidths, resizing)
    QString FGroupName;
};

// Where the grid's layout is saved; only the delimiter of the saved items
// is kept here.
class TwwIniAttributes {
public:
    QString Delimiter() const { return FDelimiter; }
    void SetDelimiter(const QString& delimiter) { FDelimiter = delimiter; }

private:
    QString FDelimiter = QStringLiteral(";;");
};

using TwwCalcCellColorsEvent = TEvent<QObject*, TField*, TGridDrawState, bool, TFont*, TBrush*>;
using TwwDrawDataCellEvent = TEvent<QObject*, const QRect&, TField*, TGridDrawState>;

class TwwCustomDBGrid : public TDataGridBase {
public:
    explicit TwwCustomDBGrid(TComponent* AOwner);
    ~TwwCustomDBGrid() override;
    static constexpr const char* ZelClassName = "TwwCustomDBGrid";

    // The displayed fields. Without columns of its own the grid shows every
    // visible field of the data set.
    TwwColumn* AddColumn(const QString& fieldName, int displayWidth = -1, const QString& title = QString(),
                         const QString& group = QString());
    void ClearColumns();
    int FieldCount() const { return int(FColumns.size()); }
    TwwColumn* Columns(int index) const { return FColumns.at(index); }
    // The field of displayed column index: bound while the data set is open,
    // else the data set's field of that name (null when there is none).
    TField* Fields(int index) const;
    // The saved layout: one item per column, field name, width and title
    // joined with the delimiter (a group title after a further delimiter).
    QStringList Selected() const;
    void SetSelected(const QStringList& items);
    TwwIniAttributes* IniAttributes() { return &FIniAttributes; }

    TwwDBGridOptions Options() const { return FOptions; }
    void SetOptions(TwwDBGridOptions options);
    int TitleLines() const;
    void SetTitleLines(int lines);
    TAlignment TitleAlignment() const { return FTitleAlignment; }
    void SetTitleAlignment(TAlignment alignment);
    bool TitleButtons() const { return FTitleButtons; }
    void SetTitleButtons(bool value) { FTitleButtons = value; }
    // Data columns kept in place on the left (after the indicator) when the
    // grid scrolls sideways; drawn as fixed cells and never current. The
    // windows of the system use none.
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int value);

    // All cell columns, the indicator first when it is shown.
    int ColCount() const;
    int ColWidths(int index) const;
    void SetColWidths(int index, int width);
    int CharWidth() const;

    // Sets the font and brush of a cell before it is drawn; Highlight tells
    // that the cell is drawn selected.
    TwwCalcCellColorsEvent OnCalcCellColors;
    TwwDrawDataCellEvent OnDrawDataCell;
    void DefaultDrawDataCell(const QRect& rect, TField* field, TGridDrawState state);

    int GridColumnCount() const override { return FieldCount(); }
    TField* GridColumnField(int column) const override;
    QString GridColumnTitle(int column) const override;
    QString GridColumnGroup(int column) const override;
    void GridFieldsChanged() override;

    void ColumnChanged();

protected:
    void DrawCell(const QRect& rect, int column, TField* field, TGridDrawState state) override;
    int ColumnPixelWidth(int column) const override;
    void ColumnResizedByUser(int column, int width) override;

private:
    bool HasIndicator() const { return FOptions.Contains(TwwDBGridOption::Indicator); }
    // A column with a title of its own lends it (after its group's title) to
    // its field as the field's display label, as the original grid does, so
    // that what works on the data set alone (the grid tools' dialogs and
    // reports) names the field as the grid shows it. A label the field has
    // of its own stays; one lent before is replaced.
    void LendLabelsToFields();

    QList<TwwColumn*> FColumns;
    bool FOwnColumns = false;
    TwwDBGridOptions FOptions;
    TwwIniAttributes FIniAttributes;
    TAlignment FTitleAlignment = taLeftJustify;
    bool FTitleButtons = false;
    int FFixedCols = 0;
    QHash<const TField*, QString> FLentLabels;
};

class TwwDBGrid : public TQtScrollControl<TDataGridView, TwwCustomDBGrid> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
public:
    explicit TwwDBGrid(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TwwDBGrid";
};
