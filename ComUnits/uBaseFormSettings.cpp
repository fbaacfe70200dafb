/*
 * Keeps each query's chosen sort order in an INI file and swaps it into the query's FIELD macro,
 * keeps one process-wide list of e-mail files, and shows a filter indicator button on a grid.
 * ApplyStoredOrder writes the design-time list under a "_def" key before it installs the stored
 * list. SaveStoredOrder later compares against that key and then deletes it, so the default exists
 * only between the two calls. TDBGridOfQuery chains itself in front of the grid's data-set-change
 * handler and the data set's AfterOpen and AfterClose handlers. Its destructor puts all three
 * back.
 */
#include "ComUnits/uBaseFormSettings.h"

#include "ComUnits/uComFunctions.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ImgList.h"
#include "phrasebank/PhraseBank.h"
#include "phrasebank/PhraseBankTexts.h"
#include "platform/data/OraQuery.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/windows/Modules.h"

#include <QDir>

#include <algorithm>

namespace {

// Appended to a query key to form the key of its design-time order, in the same section as the
// stored one.
const QString KeyDefaultSuffix = QStringLiteral("_def");

QString OrderSwitchSection(const QString& Schema)
{
    // For example, schema "hr" gives section "HR_ORDERBY".
    return UpperCase(Schema) + QStringLiteral("_ORDERBY");
}

TMacro* OrderMacro(const TOraDataSet* Query)
{
    return Query->FindMacro(QStringLiteral("ORDER"));
}

TMacro* FieldMacro(const TOraDataSet* Query)
{
    return Query->FindMacro(QStringLiteral("FIELD"));
}

// The item of a stored order that keeps it out of the statement, or nothing
// when every item may go in. An item is taken when it occurs in the comma
// text of the field names and is itself a field name; ASC and DESC are the
// only other words allowed. A double quote or a NUL could hide text from the
// items, so an order holding one is refused as a whole.
std::optional<QString> RefusedOrderItem(const QString& Order, const QStringList& FieldNames)
{
    // The whole order is returned as the refused item, so the error box shows all of it.
    if (Order.contains(u'"') || Order.contains(QChar()))
        return Order;
    TStringList fields;
    for (const QString& name : FieldNames)
        fields.Add(name);
    // An item must occur case-sensitively inside this comma text and also equal a field name
    // ignoring case, or be ASC. With fields NAME and ID, "NAME,DESC" passes: NAME occurs in
    // "NAME,ID" and is a field, and DESC is skipped.
    const QString fieldText = fields.CommaText();
    TStringList items;
    items.SetCommaText(Order);
    for (int i = 0; i < items.Count(); ++i) {
        const QString item = items.Get(i);
        if (SameText(item, QStringLiteral("DESC")))
            continue;
        const bool inFieldText = fieldText.contains(item);
        const bool isField = std::any_of(FieldNames.begin(), FieldNames.end(),
                                         [&](const QString& name) { return SameText(name, item); });
        if (!inFieldText || !(isField || SameText(item, QStringLiteral("ASC"))))
            return item;
    }
    return std::nullopt;
}

} // namespace

// --- Stored sort orders ---------------------------------------------------------

QString OrderIniFileName()
{
    return QDir(HostExecutableFolder()).filePath(QStringLiteral("ComFormGFG.INI"));
}

QString OrderModuleFileName()
{
    return ExtractFileName(GetModuleFileName(ThisModule()));
}

bool SaveOrderEnabled(const QString& Schema)
{
    return TIniFile(OrderIniFileName()).ReadBool(OrderSwitchSection(Schema), QStringLiteral("SAVE"), true);
}

QString OrderSection(const QString& Schema)
{
    return AnsiUpperCase(Schema) + u'/' + OrderModuleFileName() + QStringLiteral("/OrderBy");
}

void WriteDefaultOrder(const QString& Schema, const QString& Key, const QString& Value)
{
    WriteOrder(Schema, Key + KeyDefaultSuffix, Value);
}

std::optional<QString> ReadDefaultOrder(const QString& Schema, const QString& Key)
{
    return ReadOrder(Schema, Key + KeyDefaultSuffix);
}

void DeleteDefaultOrder(const QString& Schema, const QString& Key)
{
    DeleteOrder(Schema, Key + KeyDefaultSuffix);
}

void WriteOrder(const QString& Schema, const QString& Key, const QString& Value)
{
    TIniFile(OrderIniFileName()).WriteString(OrderSection(Schema), Key, Value);
}

std::optional<QString> ReadOrder(const QString& Schema, const QString& Key)
{
    const TIniFile ini(OrderIniFileName());
    const QString section = OrderSection(Schema);
    // A missing key gives nullopt while a stored empty string is returned as empty.
    // ApplyStoredOrder reads empty as "no ORDER BY at all".
    if (!ini.ValueExists(section, Key))
        return std::nullopt;
    return ini.ReadString(section, Key, QString());
}

void DeleteOrder(const QString& Schema, const QString& Key)
{
    TIniFile(OrderIniFileName()).DeleteKey(OrderSection(Schema), Key);
}

quint32 SqlTextHash(const QStringList& Sql)
{
    QString text;
    for (const QString& line : Sql)
        text += line + QStringLiteral("\r\n");
    // The appended blank lets the loop read each byte together with the one after it. The blank is
    // never folded in itself.
    const QByteArray s = ToCp1251(text + u' ');
    quint32 hash = 0;
    // Positions count from 1; the appended blank only ends the text.
    for (qsizetype i = 1; i < s.size(); ++i) {
        const auto c = quint8(s[i - 1]);
        // A zero byte followed by another zero byte adds nothing. For bytes 0x41, 0x42 the first
        // two folds are 0x41+1=0x42 and 0x42+2=0x44, giving 0x06.
        if (c == 0 && s[i] == 0)
            continue;
        hash ^= quint32(c) + quint32(i);
    }
    return hash;
}

QString QueryOrderKey(const TOraDataSet* Query)
{
    QString key;
    if (Query->Owner())
        key = Query->Owner()->Name() + u'.';
    // "%.4x" pads to at least four hex digits. For example, owner "Form1", query "Q1" and hash 6
    // give "Form1.Q1.0006".
    return key + Query->Name() + u'.' + Format(QStringLiteral("%.4x"), { qint64(SqlTextHash(Query->SQL())) });
}

bool QueryHasStoredOrder(const TOraDataSet* Query)
{
    const TMacro* order = OrderMacro(Query);
    // Only the first five characters are compared, ignoring case, so "order by ..." qualifies.
    return order && FieldMacro(Query) && SameText(order->Value().left(5), QStringLiteral("ORDER"));
}

void ApplyStoredOrder(const QString& Schema, TOraDataSet* Query, HWND Wnd)
{
    if (!QueryHasStoredOrder(Query))
        return;
    TMacro* field = FieldMacro(Query);
    const QString key = QueryOrderKey(Query);
    // The default is written before the stored order is read. SaveStoredOrder therefore has
    // something to compare against even when nothing is stored yet.
    WriteDefaultOrder(Schema, key, field->Value());
    const std::optional<QString> stored = ReadOrder(Schema, key);
    // Nothing stored: the design-time order stays as it is.
    if (!stored)
        return;
    // An empty stored order switches both macros off, which leaves ORDER BY out of the statement.
    // A non-empty one switches them on.
    const bool active = !stored->isEmpty();
    OrderMacro(Query)->SetActive(active);
    field->SetActive(active);
    if (active) {
        QStringList fieldNames;
        try {
            fieldNames = Query->GetFieldNames();
        } catch (const std::exception&) {
            // The query cannot be described now (its own error is reported
            // when the grid prepares it): keep the design-time order and the
            // stored one for a later window.
            return;
        }
        if (const std::optional<QString> refused = RefusedOrderItem(*stored, fieldNames)) {
            // The message box names the query and the refused item. The stored order is then
            // deleted, so the next window starts from the design-time list.
            NotFindFieldForOrder(Schema, key, Query->Name() + u'.' + *refused, Wnd);
            return;
        }
    }
    // The new FIELD value is set while the query is closed. Only a query that was open before is
    // opened again.
    const bool wasOpen = Query->Active();
    if (wasOpen)
        Query->Close();
    field->SetValue(*stored);
    if (wasOpen)
        Query->Open();
}

void SaveStoredOrder(const QString& Schema, TOraDataSet* Query)
{
    if (!QueryHasStoredOrder(Query))
        return;
    const QString key = QueryOrderKey(Query);
    const std::optional<QString> designTime = ReadDefaultOrder(Schema, key);
    // No default means ApplyStoredOrder recorded nothing under this key, so nothing is written or
    // deleted.
    if (!designTime)
        return;
    const QString current = FieldMacro(Query)->Value();
    // An order equal to the design-time one is deleted, so the file holds only orders that differ
    // from design time.
    if (*designTime != current)
        WriteOrder(Schema, key, current);
    else
        DeleteOrder(Schema, key);
    // Removed on every save, so the default exists only between apply and save.
    DeleteDefaultOrder(Schema, key);
}

void NotFindFieldForOrder(const QString& Schema, const QString& Key, const QString& Name, HWND Wnd)
{
    ShowMsgBox(Wnd,
               QStringLiteral("TBaseForm.NotFindFieldForOrder: ")
                   + Format(TranslateAplText(rstr_fmtmsg_IncorrectSortingField), { Name }),
               TranslateAplText(rstrError), 1);
    DeleteOrder(Schema, Key);
}

// --- Files for e-mail ------------------------------------------------------------

namespace {
TFilesForEMail* GFilesForEMail = nullptr;
}

TFilesForEMail::TFilesForEMail()
{
    // With sorting and dupIgnore, adding a name already in the list leaves the list unchanged.
    FFiles.SetSorted(true);
    FFiles.SetDuplicates(dupIgnore);
}

void TFilesForEMail::Add(const QString& fileName)
{
    FFiles.Add(fileName);
}

QStringList TFilesForEMail::Files() const
{
    return FFiles.ToStringList();
}

TFilesForEMail* FilesForEMail()
{
    return GFilesForEMail;
}

void CreateFilesForEMail()
{
    // A second call keeps the existing list. After FreeFilesForEMail resets the pointer, the next
    // call makes a fresh list.
    if (!GFilesForEMail)
        GFilesForEMail = new TFilesForEMail;
}

void FreeFilesForEMail()
{
    delete GFilesForEMail;
    GFilesForEMail = nullptr;
}

// --- Filter indicator ---------------------------------------------------------

namespace {

// The condition the grid tools leave when a filter is taken off.
const QString NeutralFilter = QStringLiteral("((1=1)aNd(1=1))");

// Owns the indicator button; has no owner itself.
class TIndicatorOwner : public TNonVisualComponent {
public:
    TIndicatorOwner() : TNonVisualComponent(nullptr) { }
};

} // namespace

TDBGridOfQuery::TDBGridOfQuery(TComponent* Form, IDBGrid* Grid)
{
    Assert(Form != nullptr, QStringLiteral("constructor TDBGridOfQuery.Create: AOwner = nil"),
           QStringLiteral("uBaseFormSettings"));
    Assert(Grid != nullptr, QStringLiteral("constructor TDBGridOfQuery.Create: Grig = nil"),
           QStringLiteral("uBaseFormSettings"));
    FForm = Form;
    FGridIntf = Grid;
    FGridIntf->_AddRef();
    // The button belongs to a private owner that itself has no owner, so neither the form nor the
    // grid frees it. Button() looks it up by name in this owner.
    FButtonOwner = std::make_unique<TIndicatorOwner>();
    auto* button = new TSpeedButton(FButtonOwner.get());
    button->SetName(FilterButtonName());
    button->SetAnchors(TAnchors(akRight | akBottom));
    button->SetShowHint(true);
    // The button starts hidden and without a parent. ShowButton places it on the grid.
    button->AsWidget()->hide();
    // The grid's previous change handler is kept for the destructor. The first Rehook hooks the
    // data set the grid already shows.
    FOldDataSetChange = FGridIntf->GetOnDataSetChange();
    FGridIntf->SetOnDataSetChange(MethodOf(this, &TDBGridOfQuery::Rehook));
    Rehook(Grid, FGridIntf->GetDataSet());
}

TDBGridOfQuery::~TDBGridOfQuery()
{
    // The button may sit on the grid: it goes with its owner.
    if (TSpeedButton* button = Button())
        button->SetParent(nullptr);
    if (FGridIntf) {
        // The grid's own handler goes back first, so no further Rehook arrives from the grid.
        // Rehook with nullptr then restores the data set's handlers.
        FGridIntf->SetOnDataSetChange(FOldDataSetChange);
        Rehook(FGridIntf, nullptr);
        FGridIntf->_Release();
        FGridIntf = nullptr;
    }
    FButtonOwner.reset();
}

QString TDBGridOfQuery::FilterButtonName() const
{
    return FGridIntf->GetGrid()->Name() + QStringLiteral("_SQLFilterButton");
}

TSpeedButton* TDBGridOfQuery::Button() const
{
    // The name is built from the grid's current name, so renaming the grid makes this return
    // nullptr.
    return FButtonOwner ? dynamic_cast<TSpeedButton*>(FButtonOwner->FindComponent(FilterButtonName())) : nullptr;
}

void TDBGridOfQuery::Rehook(IDBGrid*, TDataSet* NewDataSet)
{
    // FHookedDataSet is a QPointer, so a data set destroyed in the meantime is not touched.
    if (FHookedDataSet) {
        FHookedDataSet->AfterOpen = FOldAfterOpen;
        FHookedDataSet->AfterClose = FOldAfterClose;
    }
    // The saved handlers are cleared first, so a null new data set leaves no stale handlers
    // behind.
    FOldAfterOpen.Clear();
    FOldAfterClose.Clear();
    FHookedDataSet = NewDataSet;
    if (NewDataSet) {
        FOldAfterOpen = NewDataSet->AfterOpen;
        FOldAfterClose = NewDataSet->AfterClose;
        NewDataSet->AfterOpen = MethodOf(this, &TDBGridOfQuery::HookedAfterOpen);
        NewDataSet->AfterClose = MethodOf(this, &TDBGridOfQuery::HookedAfterClose);
    }
}

void TDBGridOfQuery::HookedAfterOpen(TDataSet* DataSet)
{
    // The previous handler runs first and the indicator is updated after it. On close the order is
    // reversed.
    if (FOldAfterOpen.Assigned())
        FOldAfterOpen(DataSet);
    UpdateButton();
}

void TDBGridOfQuery::HookedAfterClose(TDataSet* DataSet)
{
    HideButton();
    if (FOldAfterClose.Assigned())
        FOldAfterClose(DataSet);
}

void TDBGridOfQuery::UpdateButton()
{
    if (FilterIsSet())
        ShowButton();
    else
        HideButton();
}

bool TDBGridOfQuery::FilterIsSet() const
{
    const auto* query = dynamic_cast<const TOraQuery*>(FHookedDataSet.data());
    // An empty filter or the neutral one counts as no filter.
    return query && !query->FilterSQL().isEmpty() && query->FilterSQL() != NeutralFilter;
}

void TDBGridOfQuery::ShowButton()
{
    TSpeedButton* button = Button();
    if (!button)
        return;
    TWinControl* grid = FGridIntf->GetGrid();
    button->SetParent(grid);
    // For example, grid hint Orders and action hint Filter give ` "Orders" Filter`.
    QString hint = QStringLiteral(" \"") + grid->Hint() + QLatin1Char('"');
    auto* filter = dynamic_cast<TCustomAction*>(FForm->FindComponent(QStringLiteral("pFilter")));
    if (filter)
        hint += QLatin1Char(' ') + filter->Hint();
    button->SetHint(hint);
    TCustomImageList* images = filter && filter->ActionList() ? filter->ActionList()->Images() : nullptr;
    // The glyph is used only when the action's image index lies inside a non-empty image list.
    // Otherwise the button shows the caption "F".
    if (images && images->Count() > 0 && filter->ImageIndex() >= 0 && filter->ImageIndex() < images->Count())
        button->SetGlyph(images->Pixmap(filter->ImageIndex()));
    else
        button->SetCaption(QStringLiteral("F"));
    // The button is 24 by 24 pixels in the client area's bottom-right corner. raise puts it above
    // the grid's other children.
    button->SetBounds(grid->ClientWidth() - 24, grid->ClientHeight() - 24, 24, 24);
    button->OnClick = MethodOf(this, &TDBGridOfQuery::IndicatorClick);
    button->SetVisible(true);
    button->AsWidget()->raise();
}

void TDBGridOfQuery::HideButton()
{
    TSpeedButton* button = Button();
    if (!button)
        return;
    button->SetGlyph(QPixmap());
    button->SetParent(nullptr);
    button->AsWidget()->hide();
    // Clearing OnClick leaves a hidden button with no click handler. ShowButton binds it again.
    button->OnClick.Clear();
}

void TDBGridOfQuery::IndicatorClick(QObject*)
{
    TWinControl* grid = FGridIntf->GetGrid();
    // The grid takes focus before pFilter runs. If it cannot take focus, the click does nothing.
    if (!grid->CanFocus())
        return;
    grid->SetFocus();
    if (auto* filter = dynamic_cast<TBasicAction*>(FForm->FindComponent(QStringLiteral("pFilter"))))
        filter->Execute();
}
