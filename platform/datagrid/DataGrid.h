#pragma once
// What the standard and the richer data grid share: a QTableView over the
// grid model (GridModel.h), painted cell by cell by the grid itself so that
// its owner-draw events see the platform's canvas, and the data set's
// fields read the painted row (TDisplayRowScope) while they run.
//
// - The current row follows the data set's current record, and a click or a
//   key that moves the grid's cursor moves the record: Up, Down, PgUp, PgDn,
//   Ctrl+Home and Ctrl+End navigate the data set (Ctrl+End is Last, so all
//   rows are fetched), Left, Right, Home, End and Tab move between columns.
// - Scroll-bar actions do not scroll by themselves: each becomes a
//   WM_VSCROLL / WM_HSCROLL message (SB_LINEDOWN, SB_THUMBTRACK..., and
//   SB_ENDSCROLL when the mouse lets go of the bar) sent down the grid's
//   WindowProc; the end of the chain (the grid's WndProc) scrolls. A hook on
//   WindowProc thus sees every real scroll and may keep one from happening.
// - WM_SETREDRAW (SuspendRedraw / ResumeRedraw) stops painting and following
//   the data set; resuming catches up in one step.
// - Rows have one fixed height from the font; nothing is sized to contents.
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

protected:
    friend class TDataGridBase;
    void AttachGrid(TDataGridBase* grid);

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScrollAction(Qt::Orientation orientation, int action);
    void SendScroll(Qt::Orientation orientation, WORD code, int position);

    TDataGridBase* FGrid = nullptr;
    TGridTitleHeader* FTitles;
    TGridIndicator* FIndicator;
    bool FFollowing = false;
    bool FApplying = false;
    int FTrack[2] = { 0, 0 };
    bool FTrackSet[2] = { false, false };
};

class TDataGridBase : public TCustomGrid, public TGridColumnSource {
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
