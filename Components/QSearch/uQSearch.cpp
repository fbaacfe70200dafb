/*
 * Quick search on a grid, built from a non-visual TQSearch and the TSearchEdit inside its panel.
 * SetGrid puts WndMethod in front of the grid's window procedure. An accepted Alt character there
 * shows the panel and types the character into the edit. Each change of the edit's text goes
 * through OnFind and RunFind to the OnSearch handler, which by default is Search and calls Locate.
 * Enter, Escape or leaving the edit goes through OnEditExit, which hides the panel and focuses the
 * grid again.
 */
#include "Components/QSearch/uQSearch.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <cmath>

#include "Components/sources/uZELComFunctions.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/dbgrids/DBGrids.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MessageDialogs.h"
#include "platform/wwgrids/wwDBGrid.h"

namespace {

// Text IDs for GetTextOfID: 136 is the panel label, 137 the message for a field that is not a data
// field (formatted with its display label), and 138 the message shown when there is no field to
// search.
constexpr int SourceLabel = 136;
constexpr int SourceNotDataField = 137;
constexpr int SourceNoField = 138;

const bool Registered = [] {
    RegisterClass<TQSearch>();
    RegisterClass<TSearchEdit>();
    return true;
}();

bool IsDataGrid(const TCustomGrid* grid)
{
    return Is<TDBGrid>(grid) || Is<TwwDBGrid>(grid);
}

// The grid's client area in its own coordinates: inside the frame, without
// the scroll bars (the titles and the indicator are part of it).
QRect GridClientRect(TCustomGrid* grid)
{
    QWidget* widget = grid->AsWidget();
    QRect client = widget->contentsRect();
    // Only a scroll area has scroll bars to take away. For example, a 400-pixel-wide contents rect
    // with a visible 17-pixel vertical bar ends 17 pixels further left.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        const QScrollBar* vertical = area->verticalScrollBar();
        const QScrollBar* horizontal = area->horizontalScrollBar();
        if (vertical && vertical->isVisible())
            client.setRight(client.right() - vertical->width());
        if (horizontal && horizontal->isVisible())
            client.setBottom(client.bottom() - horizontal->height());
    }
    return client;
}

} // namespace

bool IsQuickSearchChar(QChar ch)
{
    // The code page conversion comes first, so Cyrillic letters, whose Unicode values lie far
    // above 255, can land in the 193..255 range.
    const int code = UnicodeToCp1251(ch.unicode());
    return (code >= 48 && code <= 90) || (code >= 96 && code <= 122) || (code >= 193 && code <= 255);
}

// ---------------------------------------------------------------------------
// TSearchEdit
// ---------------------------------------------------------------------------

TSearchEdit::TSearchEdit(TComponent* AOwner)
    : TEdit(AOwner)
{
    // The edit takes its own OnChange and OnExit. Assigning either elsewhere would stop its finds
    // or finishes.
    OnChange = MethodOf(this, &TSearchEdit::EditChange);
    OnExit = MethodOf(this, &TSearchEdit::EditExit);
}

void TSearchEdit::EditChange(QObject*)
{
    DoFind(Text());
}

void TSearchEdit::EditExit(QObject*)
{
    DoFinish();
}

void TSearchEdit::DoFind(const QString& Value)
{
    if (FOnFind.Assigned())
        FOnFind(this, Value);
}

void TSearchEdit::DoFinish()
{
    if (FOnFinish.Assigned())
        FOnFinish(this);
}

void TSearchEdit::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_KEYDOWN:
        if (message.WParam == VK_RETURN || message.WParam == VK_ESCAPE)
            GuardEvent([this] { DoFinish(); });
        // Enter and Escape still go on to TEdit after the finish, because this is a break and not
        // a return.
        break;
    case WM_SYSKEYDOWN:
        // Any other Alt key press is accepted here and never reaches TEdit.
        message.Result = 1;
        if (message.Event)
            message.Event->accept();
        return;
    case WM_SYSCHAR: {
        // Alt with a letter types the letter: the character comes back as
        // an ordinary one, after the keys being handled now.
        message.Result = 1;
        // WParam carries the UTF-16 code unit of the character.
        const QString text(QChar(static_cast<char16_t>(message.WParam)));
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text));
        return;
    }
    default:
        break;
    }
    TEdit::WndProc(message);
}

// ---------------------------------------------------------------------------
// TQSearch
// ---------------------------------------------------------------------------

TQSearch::TQSearch(TComponent* AOwner)
    : TZELSourcesClient<TNonVisualComponent>(AOwner)
{
    FOwnerControl = dynamic_cast<TWinControl*>(AOwner);
    // Without a windowed owner, FOwnerControl stays null and SetShowPanel returns at once. An Alt
    // character then gives only the beep.
    if (!FOwnerControl) {
        const QString ownerName = AOwner ? AOwner->Name() : QString();
        const QString ownerClass = AOwner ? AOwner->ClassName() : QString();
        ShowMessage(Name() + QStringLiteral("(TQSearch) : \"") + ownerName + QLatin1Char('(') + ownerClass
                    + QStringLiteral("\" Owner is not InheritsFrom TWinControl"));
    }
    // Decided against the grid at the time of the call; with no grid yet this gives true.
    SetUseSelectedColumn(true);
    FLocateOptions = TLocateOptions(loCaseInsensitive | loPartialKey);
    FSearchEnabled = true;
    // The unassigned handler makes SetOnSearch install the built-in Search, so FOnSearch is never
    // left empty.
    SetOnSearch(nullptr);
}

TQSearch::~TQSearch()
{
    // Freed without BeforeDestruction: the grid must not keep our procedure.
    SetGrid(nullptr);
}

void TQSearch::BeforeDestruction()
{
    TZELSourcesClient<TNonVisualComponent>::BeforeDestruction();
    // The destructor's second SetGrid(nullptr) returns at once, because FGrid is already null.
    SetGrid(nullptr);
}

void TQSearch::Notification(TComponent* AComponent, TOperation Operation)
{
    TZELSourcesClient<TNonVisualComponent>::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent)
        return;
    if (AComponent == FGrid) {
        // The grid is going: its window procedure goes with it.
        FGrid = nullptr;
        FOldGridWndProc.Clear();
        // A panel already being destroyed is not touched.
        if (FPanelShown && FPanel && !FPanel->HasState(csDestroying))
            FPanel->SetVisible(false);
        FPanelShown = false;
    }
}

void TQSearch::SetGrid(TCustomGrid* Grid)
{
    // Without this guard, hooking the same grid twice would save WndMethod as the old procedure,
    // and WndMethod would then call itself.
    if (Grid == FGrid)
        return;
    // At design time the grid is only watched for freeing; its window procedure is never replaced.
    const bool designing = HasState(csDesigning);
    if (FGrid) {
        // Only our own procedure is given back: one set over ours since, or
        // one that took ours away, stays (what we kept may be gone by now,
        // as a grid adapter freed before us).
        if (!designing && FOldGridWndProc.Assigned()
            && FGrid->WindowProc.SameBinding(MethodOf(this, &TQSearch::WndMethod)))
            FGrid->WindowProc = FOldGridWndProc;
        RemoveFreeNotification(FGrid);
    }
    // The procedure saved from the previous grid is dropped before the new grid's is taken.
    FOldGridWndProc.Clear();
    if (Grid && !designing)
        FOldGridWndProc = Grid->WindowProc;
    FGrid = Grid;
    if (FGrid) {
        FGrid->FreeNotification(this);
        if (!designing)
            FGrid->WindowProc = MethodOf(this, &TQSearch::WndMethod);
    }
}

QWidget* TQSearch::GridWidget() const
{
    return FGrid ? FGrid->AsWidget() : nullptr;
}

void TQSearch::SetGridWidget(QWidget* widget)
{
    SetGrid(dynamic_cast<TCustomGrid*>(widget));
}

void TQSearch::SetUseSelectedColumn(bool Value)
{
    FUseSelectedColumn = Value && (!FGrid || IsDataGrid(FGrid));
}

void TQSearch::SetOnSearch(const TQSearchEvent& Handler)
{
    FOnSearch = Handler.Assigned() ? Handler : MethodOf(this, &TQSearch::Search);
}

void TQSearch::WndMethod(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SYSKEYDOWN:
        // Alt alone does nothing in the grid.
        if (Message.WParam == VK_MENU) {
            Message.Result = 1;
            if (Message.Event)
                Message.Event->accept();
            return;
        }
        break;
    case WM_SYSCHAR: {
        const QChar ch(static_cast<char16_t>(Message.WParam));
        // Characters refused here, or any character while search is disabled, go to the grid's own
        // procedure.
        if (FSearchEnabled && IsQuickSearchChar(ch)) {
            Message.Result = 1;
            GuardEvent([&] {
                // The panel is shown first because it builds FEdit on first use.
                SetShowPanel(true);
                if (FEdit) {
                    // The change of the text runs the first search.
                    FEdit->SetText(QString(ch));
                    // The caret goes after the character, so further typing adds to it.
                    FEdit->SetSelStart(1);
                }
                MessageBeep(MB_ICONEXCLAMATION);
            });
            return;
        }
        break;
    }
    default:
        break;
    }
    // Every message not taken above goes on to the procedure saved by SetGrid.
    if (FOldGridWndProc.Assigned())
        FOldGridWndProc(Message);
}

void TQSearch::BuildPanel()
{
    // The panel and the edit are owned by the component and the label by the panel, so all of them
    // go when the component goes.
    FPanel = new TPanel(this);
    auto* label = new TLabel(FPanel);
    label->SetCaption(GetTextOfID(GetSources(), SourceLabel));
    FEdit = new TSearchEdit(this);

    FPanel->SetParent(FOwnerControl);
    label->SetLeft(6);
    label->SetParent(FPanel);
    // The edit sits 4 pixels right of the label's right edge.
    FEdit->SetLeft(label->Left() + label->Width() + 4);
    FEdit->SetTop(6);
    FEdit->SetParent(FPanel);
    FEdit->SetOnFinish(MethodOf(this, &TQSearch::OnEditExit));
    FEdit->SetOnFind(MethodOf(this, &TQSearch::OnFind));

    // Leaves 6 pixels above and 6 below the edit.
    FPanel->SetHeight(FEdit->Height() + 12);
    // Halves go to the even neighbour, as the platform rounds.
    label->SetTop(static_cast<int>(std::lrint((FPanel->Height() - label->Height()) / 2.0)));
    const int editRight = FEdit->mapToGlobal(QPoint(0, 0)).x() + FEdit->Width();
    // Both edges are taken in screen coordinates, so the width runs from the panel's left to the
    // edit's right plus 6. For example, a panel at x 100 and an edit ending at x 250 give a width
    // of 156.
    FPanel->SetWidth(editRight - FPanel->mapToGlobal(QPoint(0, 0)).x() + 6);
    // Anchored left and bottom, the panel keeps its distance from the owner's bottom edge when the
    // owner is resized.
    FPanel->SetAnchors(TAnchors(akLeft | akBottom));
    FPanel->SetBevelInner(bvLowered);
    FPanel->SetBevelOuter(bvRaised);
}

void TQSearch::SetShowPanel(bool Show)
{
    if (!FOwnerControl)
        return;
    if (!FPanel)
        BuildPanel();
    FPanelShown = Show;
    // The position is worked out again on every show or hide, so the panel follows a grid that has
    // moved.
    if (FGrid) {
        // Right under the grid's client area, in the owner's coordinates.
        const QRect client = GridClientRect(FGrid);
        const QPoint origin = FOwnerControl->AsWidget()->mapFromGlobal(
            FGrid->AsWidget()->mapToGlobal(client.topLeft()));
        // For example, a client top-left that maps to (10, 40) in the owner, with a client height
        // of 200, puts the panel's top at 240.
        FPanel->SetBounds(origin.x(), origin.y() + client.height(), FPanel->Width(), FPanel->Height());
    }
    FPanel->SetVisible(Show);
    if (Show) {
        // Raised so the grid and the other siblings do not cover it.
        FPanel->raise();
        FEdit->SetFocus();
    } else {
        // When the edit held text, clearing it fires a find with empty text, which ends without a
        // search.
        FEdit->Clear();
    }
}

void TQSearch::OnFind(QObject*, const QString& Value)
{
    // For both data grids, an empty data set closes the panel instead of searching. Other grids
    // search straight away, and GetDS is asked on every change of the text.
    if (Is<TDBGrid>(FGrid)) {
        if (GetDS()->IsEmpty()) {
            SetShowPanel(false);
            return;
        }
        RunFind(Value);
    } else if (Is<TwwDBGrid>(FGrid)) {
        if (!GetDS()->IsEmpty())
            RunFind(Value);
        else
            SetShowPanel(false);
    } else {
        RunFind(Value);
    }
}

QString TQSearch::SelectedFieldName() const
{
    auto* grid = dynamic_cast<TDataGridBase*>(FGrid);
    // The index is -1 for grids without a selection index.
    const int index = grid ? grid->SelectedIndex() : -1;
    if (index < 0)
        return QString();
    if (TField* field = grid->SelectedField())
        return field->FieldName();
    // A column whose field the data set does not have (yet).
    if (auto* dbGrid = dynamic_cast<TCustomDBGrid*>(FGrid))
        return index < dbGrid->Columns()->Count() ? dbGrid->Columns()->Items(index)->FieldName() : QString();
    if (auto* wwGrid = dynamic_cast<TwwCustomDBGrid*>(FGrid))
        return index < wwGrid->FieldCount() ? wwGrid->Columns(index)->FieldName() : QString();
    return QString();
}

void TQSearch::RunFind(const QString& Value)
{
    if (Value.isEmpty())
        return;
    // The selected column is used only when enabled and for the two data grids; otherwise
    // SearchField is used, which may be empty.
    QString fieldName = FUseSelectedColumn && IsDataGrid(FGrid) ? SelectedFieldName() : FSearchField;
    bool cancel = false;
    // The handler may replace the field name or set cancel before the checks below.
    if (FOnBeforeSearch.Assigned())
        FOnBeforeSearch(this, fieldName, cancel);
    // Without a field at all the search itself says so (source 138).
    if (!fieldName.isEmpty()) {
        TField* field = GetDS()->FindField(fieldName);
        if (!field)
            throw Exception(Format(QStringLiteral("\"%s\" field is not found"), fieldName));
        // Any field kind other than fkData is reported, and the search is cancelled.
        if (field->FieldKind() != fkData) {
            MessageDlg(Format(GetTextOfID(GetSources(), SourceNotDataField), field->DisplayLabel()), mtInformation,
                       mbOK);
            cancel = true;
        }
    }
    if (cancel)
        SetShowPanel(false);
    else
        FOnSearch(this, fieldName, Value);
}

void TQSearch::Search(QObject*, const QString& FieldName, const QString& Value)
{
    if (!FieldName.isEmpty()) {
        // The result of Locate is not checked; the panel stays open whether or not a record
        // matched.
        GetDS()->Locate(FieldName, Value, FLocateOptions);
        return;
    }
    ShowMessage(GetTextOfID(GetSources(), SourceNoField));
    SetShowPanel(false);
}

void TQSearch::OnEditExit(QObject*)
{
    SetShowPanel(false);
    // The focus goes back only to a grid that can take it.
    if (FGrid && FGrid->CanFocus())
        FGrid->SetFocus();
}

TDataSet* TQSearch::GetDS() const
{
    TDataSource* source = nullptr;
    if (FGrid)
        source = qobject_cast<TDataSource*>(FGrid->GetPropValue("DataSource").value<QObject*>());
    Assert(source != nullptr, (FGrid ? FGrid->Name() : QString()) + QStringLiteral(".DataSource = nil"));
    auto* dataSet = qobject_cast<TDataSet*>(source->GetPropValue("DataSet").value<QObject*>());
    Assert(dataSet != nullptr, QStringLiteral("DataSet = nil"));
    return dataSet;
}

// Does nothing; the component keeps the sources reference it was last given.
void TQSearch::UpdateSource(TZELSources*)
{
}
