#pragma once
// What the standard and the richer data grid share: a QTableView over the
// grid model (GridModel.h), painted cell by cell by the grid itself so that
// its owner-draw events see the platform's canvas, and the data set's
// fields read the painted row (TDisplayRowScope) while they run.
//
// - The current row follows the data set's current record, and a click or a
//   key that moves the grid's cursor moves the record: Up, Down, PgUp, PgDn,
//   Ctrl+Home and Ctrl+End navigate the data set (Ctrl+End is Last, so all
//   rows are fetched), Left, Right, Home, End and Tab move between columns
//   (never onto a fixed one).
// - Scroll-bar actions do not scroll by themselves: each becomes a
//   WM_VSCROLL / WM_HSCROLL message (SB_LINEDOWN, SB_THUMBTRACK..., and
//   SB_ENDSCROLL when the mouse lets go of the bar) sent down the grid's
//   WindowProc; the end of the chain (the grid's WndProc) scrolls. A hook on
//   WindowProc thus sees every real scroll and may keep one from happening.
// - WM_SETREDRAW (SuspendRedraw / ResumeRedraw) stops painting and following
//   the data set; resuming catches up in one step.
// - Rows have one fixed height from the font; nothing is sized to contents.
// - The richer grid scrolls sideways by whole columns, as the platform's
//   grids do, and keeps its first columns in place (fixed columns): the
//   scroll bar counts the columns after the fixed ones, and the view shows
//   them from the first one scrolled to (LeftColumn). Those scrolled past are
//   hidden sections, so the header and the cells never move by an offset
//   and the title row, its group titles and the indicator stay in step;
//   painting stays per visible cell. The standard grid scrolls by pixels.
//
// The concrete grids (TDBGrid, TwwDBGrid) bind this to their own columns,
// options and events: TQtScrollControl<TDataGridView, their mix-in>, with the
// mix-in derived from TDataGridBase.
#include <QFlags>
#include <QTableView>

#include "platform/datagrid/GridModel.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/GridTypes.h"
#include "platform/vcl/Grids.h"

class TDataGridBase;
class TGridIndicator;
class TGridTitleHeader;

// The width of one character of a column's width in characters: the font's
// average character width, and no less than a digit's, so that a date or a
// number of the stated length fits in any font.
int GridCharWidth(const QFont& font);

class TDataGridView : public QTableView {
    Q_OBJECT
public:
    explicit TDataGridView(QWidget* parent = nullptr);

    TGridTitleHeader* TitleHeader() const { return FTitles; }
    TGridIndicator* Indicator() const { return FIndicator; }
    // Rows that fit the viewport (at least 1).
    int VisibleRows() const;

    // The end of the scroll-message chain: carries out the request of a
    // WM_VSCROLL / WM_HSCROLL wParam.
    void ApplyScroll(Qt::Orientation orientation, WPARAM wParam);
    // Makes row the view's current row (the data set moved there).
    void FollowRow(int row);

    // Sideways scrolling by whole columns with fixed columns on the left.
    void SetScrollByColumns(bool on);
    bool ScrollsByColumns() const { return FByColumns; }
    // The fixed columns asked for; more than there are columns is allowed.
    void SetFixedColumns(int count);
    // The fixed columns in effect: those asked for, but one column at least
    // is left to scroll and to be current (fixed cells never are); 0 when
    // the view scrolls by pixels.
    int FixedColumnCount() const;
    // The first scrollable column shown (a column index); -1 without one.
    int LeftColumn() const;
    // Hides the columns the grid does not show and the scrollable ones left
    // of LeftColumn; keeps the scroll bar's range, page and position.
    void ArrangeColumns();
    bool ArrangingColumns() const { return FArranging; }

protected:
    friend class TDataGridBase;
    void AttachGrid(TDataGridBase* grid);

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void mousePressEvent(QMouseEvent* event) override;
    void updateGeometries() override;

private:
    void ScrollAction(Qt::Orientation orientation, int action);
    void SendScroll(Qt::Orientation orientation, WORD code, int position);

    // Scrolling by columns: positions of the bar are indexes into the shown
    // columns after the fixed ones.
    QList<int> ScrollableColumns() const;
    int ColumnWidth(int column) const; // also of a hidden column
    int ScrollWidth() const;           // the viewport's width right of the fixed columns
    int MaxLeftPosition(const QList<int>& scrollable) const;
    int PageAt(const QList<int>& scrollable, int position) const;
    void SetLeftPosition(int position);
    // Scrolls so that column is wholly in view beside the fixed columns
    // (its left part when it is wider than the room).
    void ShowColumn(int column);
    int FirstCurrentColumn() const { return FixedColumnCount(); }

    TDataGridBase* FGrid = nullptr;
    TGridTitleHeader* FTitles;
    TGridIndicator* FIndicator;
    bool FFollowing = false;
    bool FApplying = false;
    int FTrack[2] = { 0, 0 };
    bool FTrackSet[2] = { false, false };
    bool FByColumns = false;
    int FFixedColumns = 0;
    int FLeftPosition = 0;
    bool FArranging = false;
    bool FSyncingBar = false; // the bar is being set to our position
};

class TDataGridBase : public TCustomGrid, public TGridColumnSource {
    friend class TDataGridView; // widths and visibility of the columns
public:
    explicit TDataGridBase(TComponent* AOwner);
    ~TDataGridBase() override;
    static constexpr const char* ZelClassName = "TDataGridBase";

    TDataGridView* View() const;
    TGridModel* Model() const { return FModel; }

    TDataSource* DataSource() const { return FModel ? FModel->DataSource() : nullptr; }
    void SetDataSource(TDataSource* source);
    // The data set of the data source (null without one).
    TDataSet* DataSet() const;

    // The grid's own font (not a copy); a change applies at once: row
    // height, title height and widths given in characters follow it.
    TFont* Font() const { return FFont; }
    // The canvas of the cell being painted (draw and colour events).
    TCanvas* Canvas() const { return FCanvas; }

    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    int DefaultRowHeight() const;

    // The current column among the grid's columns (-1 without one), and its
    // field.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    TField* SelectedField() const;

    // Redraw off and on again, as WM_SETREDRAW down the window procedure.
    void SuspendRedraw() { Perform(WM_SETREDRAW, 0, 0); }
    void ResumeRedraw() { Perform(WM_SETREDRAW, 1, 0); }
    bool RedrawSuspended() const { return FModel && FModel->Suspended(); }

    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

    void WndProc(TMessage& message) override;

    // Paints one data cell (called by the view for every visible cell).
    void PaintCell(QPainter& painter, const QRect& rect, int row, int column);

protected:
    // What the concrete grid's options say about the view.
    struct TViewOptions {
        bool Titles = true;
        bool Indicator = true;
        bool ColumnResize = true;
        bool ColLines = true;
        bool RowLines = true;
        bool Tabs = false;
        bool RowSelect = false;
        bool AlwaysShowSelection = false;
    };
    // Builds the view, the model and their wiring; the concrete grid's
    // constructor calls it once the widget is whole.
    void InitGrid();
    void ApplyViewOptions(const TViewOptions& options);
    const TViewOptions& ViewOptions() const { return FViewOptions; }

    // Draws one cell: the concrete grid fires its own events here and draws
    // by default where they leave it. Rect leaves out the grid lines.
    virtual void DrawCell(const QRect& rect, int column, TField* field, TGridDrawState state) = 0;
    // Fills rect with the canvas brush and writes the field's text of the
    // painted row (numbers to the right).
    void DrawCellText(const QRect& rect, TField* field);
    // The pixel width of a column as the concrete grid keeps it.
    virtual int ColumnPixelWidth(int column) const = 0;
    virtual void ColumnResizedByUser(int column, int width) { Q_UNUSED(column); Q_UNUSED(width); }
    // Whether a column is shown (hidden columns keep their place).
    virtual bool ColumnShown(int column) const { Q_UNUSED(column); return true; }
    // Gives every column the width the concrete grid keeps and shows or
    // hides it.
    void LayoutColumns();
    virtual void FontChanged();
    // After the view has handled a press or release on a cell.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The columns changed: headers anew, widths applied.
    void ColumnsChanged();

private:
    TGridModel* FModel = nullptr;
    TFont* FFont = nullptr;
    TCanvas* FCanvas = nullptr;
    TScrollStyle FScrollBars = ssBoth;
    TViewOptions FViewOptions;
    bool FLayingOut = false;
};
