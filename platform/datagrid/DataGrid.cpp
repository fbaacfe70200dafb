/*
 * The grid's Qt table view and the grid component that drives it. Cells are never painted by Qt: a
 * delegate hands each one to TDataGridBase::PaintCell, which works out selection and focus from
 * the dataset's current row. Scroll-bar actions are undone and turned into WM_VSCROLL or
 * WM_HSCROLL messages sent through the grid's Perform; the grid's WndProc hands such a message,
 * when it carries no Qt event, back to ApplyScroll, which moves the bar. Key moves and
 * current-cell changes move the dataset's record, and the model's CurrentRowChanged brings the
 * view back through FollowRow, with FFollowing stopping the loop. When scrolling by columns, the
 * horizontal bar counts whole columns: columns before the left position are hidden rather than
 * offset, and the leading fixed columns stay in place and never become current.
 */
#include "platform/datagrid/DataGrid.h"

#include <QAbstractItemDelegate>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/datagrid/GridHeaders.h"
#include "platform/vcl/Forms.h"

namespace {

// Every data cell is painted by the grid.
class TGridCellDelegate : public QAbstractItemDelegate {
public:
    TGridCellDelegate(TDataGridBase* grid, QObject* parent)
        : QAbstractItemDelegate(parent)
        , FGrid(grid)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option's selection and focus state is ignored; PaintCell decides both from the
        // grid's current row and column.
        FGrid->PaintCell(*painter, option.rect, index.row(), index.column());
    }
    // An invalid size: row heights and column widths come from the header sections the grid sets
    // (default section size, LayoutColumns), not from the cells.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(); }

private:
    TDataGridBase* FGrid;
};

// Any button other than right and middle, including no button, counts as left.
TMouseButton MouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

} // namespace

int GridCharWidth(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The larger of the average width and a digit's width, so a column sized in characters holds
    // that many digits even in a font whose average character is narrower.
    return std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
}

// ---------------------------------------------------------------------------
// The view
// ---------------------------------------------------------------------------

TDataGridView::TDataGridView(QWidget* parent)
    : QTableView(parent)
    , FTitles(new TGridTitleHeader(this))
    , FIndicator(new TGridIndicator(this))
{
    setHorizontalHeader(FTitles);
    setVerticalHeader(FIndicator);
    // Qt's grid lines are off; PaintCell draws its own lines according to the ColLines and
    // RowLines options.
    setShowGrid(false);
    setWordWrap(false);
    // Qt selects and edits nothing: the highlighted cell or row is painted from the dataset's
    // current row.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setCornerButtonEnabled(false);
    // Each bar sends its actions to ScrollAction, which turns them into messages, and its events
    // through eventFilter, which ends a drag with SB_THUMBPOSITION and SB_ENDSCROLL.
    for (QScrollBar* bar : { verticalScrollBar(), horizontalScrollBar() }) {
        const Qt::Orientation orientation = bar == verticalScrollBar() ? Qt::Vertical : Qt::Horizontal;
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, orientation](int action) { ScrollAction(orientation, action); });
        bar->installEventFilter(this);
    }
    // When scrolling by columns the bar's value is the left position among scrollable columns;
    // FSyncingBar keeps values the view sets itself from coming back here.
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int value) {
        if (FByColumns && !FSyncingBar)
            SetLeftPosition(value);
    });
}

void TDataGridView::AttachGrid(TDataGridBase* grid)
{
    FGrid = grid;
    // The delegate is parented to the view, so the view deletes it.
    setItemDelegate(new TGridCellDelegate(grid, this));
}

int TDataGridView::VisibleRows() const
{
    const int height = verticalHeader()->defaultSectionSize();
    // Whole rows of the default height, at least 1: a viewport 200 pixels high with rows of 18
    // gives 11, and a partial last row is not counted.
    return height > 0 ? std::max(1, viewport()->height() / height) : 1;
}

void TDataGridView::ScrollAction(Qt::Orientation orientation, int action)
{
    // Ignored while ApplyScroll moves the bar, so applying a message never sends another one.
    if (!FGrid || FApplying)
        return;
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    WORD code = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    // A move while the slider is held is tracking; one without the slider down is sent as a final
    // position.
    case QAbstractSlider::SliderMove: code = bar->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION; break;
    // Other actions send nothing and leave the bar as Qt set it.
    default: return;
    }
    // The bar has moved its slider already; the move waits for the message.
    const int target = bar->sliderPosition();
    bar->setSliderPosition(bar->value());
    // The target is the position Qt worked out (value 10 plus a single step of 1 gives 11);
    // ApplyScroll uses it only for the thumb codes.
    SendScroll(orientation, code, target);
}

void TDataGridView::SendScroll(Qt::Orientation orientation, WORD code, int position)
{
    // o indexes FTrack and FTrackSet: 0 horizontal, 1 vertical.
    const int o = orientation == Qt::Vertical ? 1 : 0;
    // The full position is kept while the message runs, because the high word of wParam holds only
    // its low 16 bits: position 70000 travels as 4464, yet ApplyScroll still uses 70000.
    FTrack[o] = position;
    FTrackSet[o] = true;
    WPARAM wParam = code;
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
        wParam |= WPARAM(position & 0xFFFF) << 16;
    GuardEvent([&] { FGrid->Perform(orientation == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL, wParam, 0); });
    // Cleared once the message returns, so a message sent from elsewhere falls back to the 16-bit
    // position in its own wParam.
    FTrackSet[o] = false;
}

// Line and page codes step by the bar's singleStep and pageStep, thumb codes go to the tracked
// position, and SB_ENDSCROLL and unknown codes change nothing; setValue keeps every result inside
// the bar's range.
void TDataGridView::ApplyScroll(Qt::Orientation orientation, WPARAM wParam)
{
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const int o = orientation == Qt::Vertical ? 1 : 0;
    // The 16-bit position of the message is only what a sender without the
    // bar's 32-bit position has (as GetScrollInfo gives it on the platform).
    const int track = FTrackSet[o] ? FTrack[o] : int((wParam >> 16) & 0xFFFF);
    // While set, ScrollAction ignores what the change triggers; the valueChanged handler still
    // runs and, when scrolling by columns, moves the left position.
    FApplying = true;
    switch (WORD(wParam & 0xFFFF)) {
    case SB_LINEDOWN: bar->setValue(bar->value() + bar->singleStep()); break;
    case SB_LINEUP: bar->setValue(bar->value() - bar->singleStep()); break;
    case SB_PAGEDOWN: bar->setValue(bar->value() + bar->pageStep()); break;
    case SB_PAGEUP: bar->setValue(bar->value() - bar->pageStep()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: bar->setValue(track); break;
    case SB_TOP: bar->setValue(bar->minimum()); break;
    case SB_BOTTOM: bar->setValue(bar->maximum()); break;
    default: break;
    }
    FApplying = false;
}

bool TDataGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (FGrid && event->type() == QEvent::MouseButtonRelease
        && (watched == verticalScrollBar() || watched == horizontalScrollBar())) {
        auto* bar = static_cast<QScrollBar*>(watched);
        const Qt::Orientation orientation = bar == verticalScrollBar() ? Qt::Vertical : Qt::Horizontal;
        // On release of a held slider its final position goes out first; SB_ENDSCROLL with the
        // current value then closes the sequence for either bar.
        if (bar->isSliderDown())
            SendScroll(orientation, SB_THUMBPOSITION, bar->sliderPosition());
        SendScroll(orientation, SB_ENDSCROLL, bar->value());
    }
    // The release still reaches QTableView's filter, so the bar handles it too.
    return QTableView::eventFilter(watched, event);
}

// Keys move the dataset rather than Qt's cursor; the index returned is the model's current row
// after the move, in the chosen column.
QModelIndex TDataGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    TDataSet* dataSet = FGrid ? FGrid->DataSet() : nullptr;
    // Without an active dataset or a model, Qt's own movement applies.
    if (!dataSet || !dataSet->Active() || !model())
        return QTableView::moveCursor(action, modifiers);
    const int columns = model()->columnCount();
    // Fixed columns are never current.
    const int first = FirstCurrentColumn();
    // A current column of -1 (none) or a fixed one starts at the first non-fixed column.
    int column = std::max(currentIndex().column(), first);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    GuardEvent([&] {
        switch (action) {
        case MoveUp: dataSet->Prior(); break;
        case MoveDown: dataSet->Next(); break;
        case MovePageUp: dataSet->MoveBy(-VisibleRows()); break;
        case MovePageDown: dataSet->MoveBy(VisibleRows()); break;
        // Home and End with Ctrl go to the first and last record; without Ctrl they go to the
        // first non-fixed column and the last column.
        case MoveHome: ctrl ? dataSet->First() : void(column = first); break;
        case MoveEnd: ctrl ? dataSet->Last() : void(column = columns - 1); break;
        case MoveLeft:
        // With 5 columns and 2 fixed, Left from column 2 stays at 2 and Right from column 4 stays
        // at 4.
        case MovePrevious: column = std::max(column - 1, first); break;
        case MoveRight:
        case MoveNext: column = std::min(column + 1, columns - 1); break;
        }
    });
    // The row is read back from the model, so it is wherever the dataset ended up, not where the
    // key aimed.
    const int row = FGrid->Model()->CurrentRow();
    // Qt makes no move for an invalid index, so nothing changes without a record or columns.
    if (row < 0 || columns == 0)
        return QModelIndex();
    return model()->index(row, std::max(column, 0));
}

void TDataGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current.isValid() && current.column() < FirstCurrentColumn()) {
        // A fixed cell made current some other way than a key or a press
        // (a drag, the program): the row is taken, the column is not.
        const int column = previous.isValid() && previous.column() >= FirstCurrentColumn() ? previous.column()
                                                                                           : FirstCurrentColumn();
        // Setting the index calls currentChanged again with a non-fixed column, which does the
        // work, so this call stops here.
        selectionModel()->setCurrentIndex(current.siblingAtColumn(column), QItemSelectionModel::NoUpdate);
        return;
    }
    QTableView::currentChanged(current, previous);
    // Both viewports repaint because the grid paints the current cell itself and the indicator
    // depends on the current row.
    viewport()->update();
    FIndicator->viewport()->update();
    // A press does not scroll the view (Qt keeps the cell under the
    // mouse), but a column that becomes current comes into view.
    if (FByColumns && current.isValid() && current.column() != previous.column())
        ShowColumn(current.column());
    // A change made by FollowRow to follow the dataset must not move the dataset again.
    if (FFollowing || !FGrid || !current.isValid())
        return;
    TDataSet* dataSet = FGrid->DataSet();
    // No move while the model shows its empty row, or when the dataset is already there (for
    // example after moveCursor moved it first).
    if (!dataSet || !dataSet->Active() || FGrid->Model()->ShowsEmptyRow() || current.row() == dataSet->CurrentRow())
        return;
    // Record numbers count from 1 and model rows from 0: row 4 is record 5.
    GuardEvent([&] { dataSet->SetRecNo(current.row() + 1); });
    // A move refused (a post that failed) leaves the grid on the record.
    if (dataSet->CurrentRow() != current.row())
        FollowRow(FGrid->Model()->CurrentRow());
}

// Makes the current cell follow the dataset's row, keeping the current column (never a fixed one),
// and scrolls it into view; row -1 clears the current index. Skipped while the grid's redraw is
// suspended; WM_SETREDRAW calls it again when redraw resumes.
void TDataGridView::FollowRow(int row)
{
    if (!model() || FGrid->RedrawSuspended())
        return;
    FFollowing = true;
    if (row < 0) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        const QModelIndex index = model()->index(row, std::max(currentIndex().column(), FirstCurrentColumn()));
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        scrollTo(index);
    }
    FFollowing = false;
    viewport()->update();
    FIndicator->viewport()->update();
}

void TDataGridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (FGrid && FGrid->Model())
        FGrid->Model()->SetFetchRows(2 * VisibleRows());
}

// ---------------------------------------------------------------------------
// Scrolling by columns
// ---------------------------------------------------------------------------

void TDataGridView::SetScrollByColumns(bool on)
{
    FByColumns = on;
    // Switching either way starts at the left and clears any pixel offset the header kept from
    // per-pixel scrolling.
    FLeftPosition = 0;
    horizontalHeader()->setOffset(0);
    if (FGrid)
        ArrangeColumns();
    // The bar's range then follows: in columns through ArrangeColumns when on, in pixels when off.
    updateGeometries();
}

void TDataGridView::SetFixedColumns(int count)
{
    // A negative count becomes 0; FixedColumnCount caps it and applies it only when scrolling by
    // columns.
    FFixedColumns = std::max(count, 0);
    FLeftPosition = 0;
    if (!FGrid)
        return;
    ArrangeColumns();
    // A current column that became fixed gives way to the first one after.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.column() < FirstCurrentColumn())
        selectionModel()->setCurrentIndex(current.siblingAtColumn(FirstCurrentColumn()),
                                          QItemSelectionModel::NoUpdate);
    viewport()->update();
}

int TDataGridView::FixedColumnCount() const
{
    if (!FByColumns)
        return 0;
    const int columns = horizontalHeader()->count();
    // At least one column stays non-fixed so a column can be current: 3 fixed of 3 columns gives
    // 2, and no columns gives 0.
    return std::clamp(FFixedColumns, 0, std::max(columns - 1, 0));
}

QList<int> TDataGridView::ScrollableColumns() const
{
    QList<int> columns;
    const int count = horizontalHeader()->count();
    // Sections beyond the grid's own columns always count as shown.
    for (int c = FixedColumnCount(); c < count; ++c)
        if (c >= FGrid->GridColumnCount() || FGrid->ColumnShown(c))
            columns.append(c);
    return columns;
}

int TDataGridView::ColumnWidth(int column) const
{
    // A grid column's width comes from the grid, because the header gives 0 for a hidden section
    // and scrolled-past columns are hidden.
    return column < FGrid->GridColumnCount() ? FGrid->ColumnPixelWidth(column)
                                             : horizontalHeader()->sectionSize(column);
}

int TDataGridView::ScrollWidth() const
{
    int fixed = 0;
    for (int c = 0; c < FixedColumnCount(); ++c)
        if (c >= FGrid->GridColumnCount() || FGrid->ColumnShown(c))
            fixed += ColumnWidth(c);
    // The viewport width less the shown fixed columns; it can be negative when the fixed columns
    // alone overflow.
    return viewport()->width() - fixed;
}

int TDataGridView::MaxLeftPosition(const QList<int>& scrollable) const
{
    // The least position from which every later column fits; the last
    // column when not even that one fits.
    const int room = ScrollWidth();
    int position = int(scrollable.size());
    int width = 0;
    // Widths 50, 80 and 60 with room 150: 60 fits, 60+80 fits, adding 50 gives 190, so the
    // position stops at 1.
    while (position > 0 && width + ColumnWidth(scrollable.at(position - 1)) <= room)
        width += ColumnWidth(scrollable.at(--position));
    // An empty list gives 0, and a last column wider than the room stays reachable: position 3 of
    // 3 becomes 2.
    return std::clamp(position, 0, std::max(int(scrollable.size()) - 1, 0));
}

// Columns that fit from position onwards, at least 1, used as the bar's page step: widths 50, 80
// and 60 from 0 with room 150 give 2.
int TDataGridView::PageAt(const QList<int>& scrollable, int position) const
{
    const int room = ScrollWidth();
    int columns = 0;
    int width = 0;
    for (int i = position; i < scrollable.size(); ++i) {
        width += ColumnWidth(scrollable.at(i));
        if (width > room)
            break;
        ++columns;
    }
    return std::max(columns, 1);
}

int TDataGridView::LeftColumn() const
{
    if (!FGrid)
        return -1;
    const QList<int> scrollable = ScrollableColumns();
    if (scrollable.isEmpty())
        return -1;
    // Without column scrolling nothing is fixed or scrolled past, so the first scrollable column
    // is the first shown one.
    return FByColumns ? scrollable.at(std::clamp(FLeftPosition, 0, int(scrollable.size()) - 1)) : scrollable.first();
}

// Hides each column the grid does not show and, when scrolling by columns, each non-fixed column
// before the left position; then sets the horizontal bar in columns: range up to MaxLeftPosition,
// page from PageAt, step 1.
void TDataGridView::ArrangeColumns()
{
    if (!FGrid)
        return;
    QHeaderView* header = horizontalHeader();
    // Without column scrolling the list is empty, so maxPosition is 0 and left is past every
    // column.
    const QList<int> scrollable = FByColumns ? ScrollableColumns() : QList<int>();
    const int maxPosition = MaxLeftPosition(scrollable);
    FLeftPosition = std::clamp(FLeftPosition, 0, maxPosition);
    const int fixed = FixedColumnCount();
    const int left = scrollable.isEmpty() ? header->count() : scrollable.at(FLeftPosition);
    // Hiding a section emits sectionResized; while FArranging is set the grid does not take that
    // as a user resize. It is saved and restored so a nested call keeps it set.
    const bool arranging = FArranging;
    FArranging = true;
    for (int c = 0; c < header->count(); ++c) {
        const bool shown = c >= FGrid->GridColumnCount() || FGrid->ColumnShown(c);
        const bool scrolledPast = FByColumns && c >= fixed && c < left;
        // Only sections that change are touched, so a repeat call emits no header signals.
        if (header->isSectionHidden(c) != (!shown || scrolledPast))
            header->setSectionHidden(c, !shown || scrolledPast);
    }
    FArranging = arranging;
    if (!FByColumns)
        return;
    QScrollBar* bar = horizontalScrollBar();
    const bool syncing = FSyncingBar;
    // Keeps setRange and setValue here from reaching SetLeftPosition through valueChanged.
    FSyncingBar = true;
    bar->setRange(0, maxPosition);
    bar->setPageStep(PageAt(scrollable, FLeftPosition));
    bar->setSingleStep(1);
    bar->setValue(FLeftPosition);
    FSyncingBar = syncing;
    header->viewport()->update();
    viewport()->update();
}

void TDataGridView::SetLeftPosition(int position)
{
    // Negative becomes 0; ArrangeColumns caps it at MaxLeftPosition.
    FLeftPosition = std::max(position, 0);
    ArrangeColumns();
}

// Moves the left position just far enough: to the column when it lies before it, otherwise
// dropping columns from the left until everything from left through the column fits, keeping the
// column itself. Widths 50, 80 and 60, room 150, left 0 and the column at 2: 190 is too wide,
// dropping 50 leaves 140, left becomes 1. A column that is not scrollable leaves the position as
// it is but the columns are still rearranged.
void TDataGridView::ShowColumn(int column)
{
    if (!FGrid)
        return;
    const QList<int> scrollable = ScrollableColumns();
    const int position = int(scrollable.indexOf(column));
    int left = FLeftPosition;
    if (position >= 0 && position < left) {
        left = position;
    } else if (position > left) {
        const int room = ScrollWidth();
        int width = 0;
        for (int i = left; i <= position; ++i)
            width += ColumnWidth(scrollable.at(i));
        while (left < position && width > room)
            width -= ColumnWidth(scrollable.at(left++));
    }
    SetLeftPosition(left);
}

void TDataGridView::scrollContentsBy(int dx, int dy)
{
    // Sideways the view moves by hiding columns, never by an offset.
    if (FByColumns)
        dx = 0;
    // Nothing moved, nothing passed on.
    if (dx != 0 || dy != 0)
        QTableView::scrollContentsBy(dx, dy);
}

void TDataGridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!FByColumns || !index.isValid() || !FGrid) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // Rows as the table view scrolls them, through a column it shows (it
    // passes over a hidden one); columns by whole columns.
    QHeaderView* header = horizontalHeader();
    int shown = index.column();
    // A hidden (scrolled-past) column has no place to scroll to, so the first visible section in
    // visual order stands in for the row.
    for (int visual = 0; header->isSectionHidden(shown) && visual < header->count(); ++visual)
        shown = header->logicalIndex(visual);
    if (!header->isSectionHidden(shown)) {
        // The table view's own horizontal adjustment must not change the left position.
        FSyncingBar = true;
        QTableView::scrollTo(index.siblingAtColumn(shown), hint);
        FSyncingBar = false;
    }
    ShowColumn(index.column());
}

void TDataGridView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.column() >= FirstCurrentColumn()) {
        QTableView::mousePressEvent(event);
        return;
    }
    // A press on a fixed cell moves to its row; the current column stays
    // and the view does not scroll.
    const bool autoScroll = hasAutoScroll();
    // With auto scroll off, Qt's currentChanged does not scroll the cell into view.
    setAutoScroll(false);
    const int column = std::max(currentIndex().column(), FirstCurrentColumn());
    selectionModel()->setCurrentIndex(index.siblingAtColumn(column), QItemSelectionModel::NoUpdate);
    setAutoScroll(autoScroll);
    // Accepted without Qt's press handling, which is skipped for fixed cells.
    event->accept();
}

void TDataGridView::updateGeometries()
{
    if (!FByColumns || !FGrid) {
        QTableView::updateGeometries();
        return;
    }
    // The table view sets the bar for pixels; the range in columns follows.
    FSyncingBar = true;
    QTableView::updateGeometries();
    FSyncingBar = false;
    ArrangeColumns();
}

// ---------------------------------------------------------------------------
// The grid
// ---------------------------------------------------------------------------

TDataGridBase::TDataGridBase(TComponent* AOwner)
    : TCustomGrid(AOwner)
{
}

TDataGridBase::~TDataGridBase()
{
    // The model's link must not call back into a grid being destroyed.
    if (FModel)
        FModel->Detach();
}

TDataGridView* TDataGridBase::View() const
{
    // The grid's widget is the view; const_cast only to reach AsWidget.
    return dynamic_cast<TDataGridView*>(const_cast<TDataGridBase*>(this)->AsWidget());
}

// Creates the font, canvas and model as children of the view, joins model and view, and wires the
// signals: a font change relays out, a model row change moves the view, an editing change repaints
// the indicator, a reset lays out the columns, and a header resize goes to ColumnResizedByUser.
void TDataGridBase::InitGrid()
{
    TDataGridView* view = View();
    FFont = new TFont(view);
    FFont->SetQtFont(view->font());
    FCanvas = new TCanvas(view);
    FModel = new TGridModel(this, view);
    view->AttachGrid(this);
    view->setModel(FModel);
    view->Indicator()->SetGridModel(FModel);
    QObject::connect(FFont, &TFont::Changed, view, [this] { FontChanged(); });
    QObject::connect(FModel, &TGridModel::CurrentRowChanged, view, [view](int row) { view->FollowRow(row); });
    QObject::connect(FModel, &TGridModel::EditingChanged, view,
                     [view] { view->Indicator()->viewport()->update(); });
    QObject::connect(FModel, &QAbstractItemModel::modelReset, view, [this] { LayoutColumns(); });
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, view,
                     [this](int column, int, int width) {
                         // Sizes set by LayoutColumns or changed by ArrangeColumns' hiding are not
                         // the user's.
                         if (!FLayingOut && !View()->ArrangingColumns())
                             ColumnResizedByUser(column, width);
                     });
    // Colour, font and options come last because FontChanged needs the model.
    SetColor(clWindow);
    FontChanged();
    ApplyViewOptions(FViewOptions);
}

void TDataGridBase::SetDataSource(TDataSource* source)
{
    if (FModel)
        FModel->SetDataSource(source);
}

TDataSet* TDataGridBase::DataSet() const
{
    return FModel ? FModel->DataSet() : nullptr;
}

void TDataGridBase::SetScrollBars(TScrollStyle value)
{
    FScrollBars = value;
    TDataGridView* view = View();
    view->setHorizontalScrollBarPolicy(value == ssHorizontal || value == ssBoth ? Qt::ScrollBarAsNeeded
                                                                                : Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(value == ssVertical || value == ssBoth ? Qt::ScrollBarAsNeeded
                                                                            : Qt::ScrollBarAlwaysOff);
}

int TDataGridBase::DefaultRowHeight() const
{
    // The font's line height plus 4 pixels: a 14-pixel font gives rows of 18.
    return QFontMetrics(FFont->QtFont()).height() + 4;
}

int TDataGridBase::SelectedIndex() const
{
    const TDataGridView* view = View();
    // Never a fixed column: with no current cell (column -1) this is the first non-fixed column;
    // -1 without a model or columns.
    return view->model() && view->model()->columnCount() > 0
        ? std::max(view->currentIndex().column(), view->FixedColumnCount())
        : -1;
}

void TDataGridBase::SetSelectedIndex(int index)
{
    TDataGridView* view = View();
    // Fixed columns and columns beyond the grid's are ignored.
    if (index < view->FixedColumnCount() || index >= GridColumnCount())
        return;
    // With no current record row 0 is used; with no rows nothing changes.
    const int row = std::max(FModel->CurrentRow(), 0);
    if (FModel->rowCount() == 0)
        return;
    view->selectionModel()->setCurrentIndex(FModel->index(row, index), QItemSelectionModel::NoUpdate);
}

TField* TDataGridBase::SelectedField() const
{
    const int index = SelectedIndex();
    return index >= 0 && index < GridColumnCount() ? GridColumnField(index) : nullptr;
}

void TDataGridBase::ApplyViewOptions(const TViewOptions& options)
{
    FViewOptions = options;
    TDataGridView* view = View();
    view->horizontalHeader()->setVisible(options.Titles);
    view->verticalHeader()->setVisible(options.Indicator);
    view->horizontalHeader()->setSectionResizeMode(options.ColumnResize ? QHeaderView::Interactive
                                                                        : QHeaderView::Fixed);
    view->setTabKeyNavigation(options.Tabs);
    view->viewport()->update();
}

void TDataGridBase::LayoutColumns()
{
    TDataGridView* view = View();
    // While FLayingOut is set, the resizes below are not taken as the user's; sections past the
    // header's count are skipped.
    FLayingOut = true;
    QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < GridColumnCount() && c < header->count(); ++c)
        header->resizeSection(c, ColumnPixelWidth(c));
    view->ArrangeColumns();
    FLayingOut = false;
}

void TDataGridBase::ColumnsChanged()
{
    if (FModel)
        FModel->ColumnsChanged(); // the reset lays the columns out
}

void TDataGridBase::FontChanged()
{
    TDataGridView* view = View();
    view->setFont(FFont->QtFont());
    const int height = DefaultRowHeight();
    // Minimum sizes of 1 let rows and columns be smaller than the style's default.
    view->verticalHeader()->setMinimumSectionSize(1);
    view->horizontalHeader()->setMinimumSectionSize(1); // a one-character check column
    view->verticalHeader()->setDefaultSectionSize(height);
    view->horizontalHeader()->setFont(FFont->QtFont());
    view->horizontalHeader()->updateGeometry();
    // updateGeometries is a protected slot, so it is reached through the meta-object.
    QMetaObject::invokeMethod(view, "updateGeometries");
    LayoutColumns();
    FModel->SetFetchRows(2 * view->VisibleRows());
    view->viewport()->update();
}

void TDataGridBase::WndProc(TMessage& message)
{
    if (!message.Event) {
        switch (message.Msg) {
        case WM_VSCROLL:
        case WM_HSCROLL:
            View()->ApplyScroll(message.Msg == WM_VSCROLL ? Qt::Vertical : Qt::Horizontal, message.WParam);
            return;
        case WM_SETREDRAW: {
            TDataGridView* view = View();
            // WParam 0 stops redraw: the viewport stops updating on the first suspend. Since the
            // model is checked after Resume, only the resume that leaves it no longer suspended
            // turns updates back on and brings the view to the current row.
            if (message.WParam == 0) {
                if (!FModel->Suspended())
                    view->viewport()->setUpdatesEnabled(false);
                FModel->Suspend();
            } else if (FModel->Suspended()) {
                FModel->Resume();
                if (!FModel->Suspended()) {
                    view->viewport()->setUpdatesEnabled(true);
                    view->FollowRow(FModel->CurrentRow());
                    view->viewport()->update();
                }
            }
            return;
        }
        default:
            break;
        }
    }
    // Other messages go to the base; afterwards, messages that carry a Qt event also raise
    // OnResize or the mouse handlers.
    TCustomGrid::WndProc(message);
    if (!message.Event)
        return;
    switch (message.Msg) {
    case WM_SIZE:
        if (OnResize)
            GuardEvent([this] { OnResize(AsWidget()); });
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        auto* mouse = dynamic_cast<QMouseEvent*>(message.Event);
        if (!mouse)
            break;
        // The global point is mapped to the grid widget, so coordinates are the grid's whichever
        // child got the event.
        const QPoint at = AsWidget()->mapFromGlobal(mouse->globalPosition().toPoint());
        const TShiftState shift = ShiftStateOf(mouse->modifiers(), mouse->buttons());
        const TMouseButton button = MouseButtonOf(mouse->button());
        GuardEvent([&] {
            if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_RBUTTONDOWN)
                MouseDown(button, shift, at.x(), at.y());
            else
                MouseUp(button, shift, at.x(), at.y());
        });
        break;
    }
    default:
        break;
    }
}

void TDataGridBase::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(AsWidget(), button, shift, x, y);
}

void TDataGridBase::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(AsWidget(), button, shift, x, y);
}

void TDataGridBase::PaintCell(QPainter& painter, const QRect& rect, int row, int column)
{
    TDataGridView* view = View();
    TField* field = column < GridColumnCount() ? GridColumnField(column) : nullptr;
    const bool focused = view->hasFocus();
    const int currentColumn = view->currentIndex().column();
    // A fixed cell is drawn as the title row and the indicator are: never
    // selected, in the button face colour inside a raised edge.
    const bool fixed = column < view->FixedColumnCount();
    TGridDrawState state;
    if (fixed) {
        state |= gdFixed;
    } else if (row == FModel->CurrentRow() && (FViewOptions.RowSelect || column == currentColumn)) {
        if (focused || FViewOptions.AlwaysShowSelection)
            state |= gdSelected;
        if (focused && column == currentColumn)
            state |= gdFocused;
    }
    // The fill keeps off the edges: a fixed cell shrinks by 1 on each side inside its raised edge,
    // and a normal cell gives its right or bottom pixel to the lines.
    QRect cell = rect;
    if (fixed)
        cell.adjust(1, 1, -1, -1);
    if (FViewOptions.ColLines && !fixed)
        cell.adjust(0, 0, -1, 0);
    if (FViewOptions.RowLines && !fixed)
        cell.adjust(0, 0, 0, -1);
    FCanvas->SetPainter(&painter);
    painter.save();
    FCanvas->Brush()->SetStyle(bsSolid);
    FCanvas->Brush()->SetColor(state.testFlag(gdSelected) ? clHighlight : fixed ? clBtnFace : Color());
    FCanvas->Font()->Assign(FFont);
    if (state.testFlag(gdSelected))
        FCanvas->Font()->SetColor(clHighlightText);
    {
        // DrawCell runs inside a display-row scope for the painted row, which ends before the
        // painter is restored.
        TDisplayRowScope displayRow(DataSet(), row);
        GuardEvent([&] { DrawCell(cell, column, field, state); });
    }
    painter.restore();
    // The canvas drops the painter, which belongs to this paint call only.
    FCanvas->SetPainter(nullptr);
    if (fixed) {
        PaintFixedCellEdges(&painter, rect);
        return;
    }
    const QColor lines = ColorToQColor(clSilver);
    painter.setPen(lines);
    if (FViewOptions.ColLines)
        painter.drawLine(rect.topRight(), rect.bottomRight());
    if (FViewOptions.RowLines)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

// Fills the cell, then draws the field's display text with 2 pixels of padding, vertically centred
// and clipped to the cell; numeric fields are right-aligned, all others left-aligned. Nothing is
// drawn without a field, for a field of another dataset, on the model's empty row, or for empty
// text.
void TDataGridBase::DrawCellText(const QRect& rect, TField* field)
{
    FCanvas->FillRect(rect);
    if (!field)
        return;
    TDataSet* dataSet = DataSet();
    if (!dataSet || field->DataSet() != dataSet || FModel->ShowsEmptyRow())
        return;
    const QString text = field->DisplayText();
    if (text.isEmpty())
        return;
    QPainter* painter = FCanvas->Painter();
    const bool number = IsIntegerFieldType(field->DataType()) || IsFloatFieldType(field->DataType());
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setFont(FCanvas->Font()->QtFont());
    painter->setPen(ColorToQColor(FCanvas->Font()->Color()));
    painter->drawText(rect.adjusted(2, 0, -2, 0), int(number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
    painter->restore();
}
