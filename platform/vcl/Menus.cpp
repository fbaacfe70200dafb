/*
 * Builds menu trees on Qt widgets. Each TMenuItem owns a QAction, and its sub-items' actions go
 * into a QMenu created on demand; the root item instead uses the bar or pop-up menu that its TMenu
 * hands over through SetRootContainer. Setters store a field and then push the whole state to the
 * QAction through UpdateQtAction, while UpdateImages carries icons from the menu's image list down
 * the tree. Key combinations are never given to Qt: a handler, installed once, tries the pop-up
 * menus of the focused control and its containers, then the main menus of the focused window's
 * form, and runs the first matching item.
 */
#include "platform/vcl/Menus.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "platform/vcl/Forms.h"

namespace {

// The main menus alive, created on first use; QPointer makes a destroyed menu read as null, and
// TMenu's destructor also removes itself.
QList<QPointer<TMenu>>& MainMenus()
{
    static QList<QPointer<TMenu>> menus;
    return menus;
}

// With execute false it only reports whether some item would take the combination; the first match
// ends the search, and the control walk stops at a control being destroyed.
bool MenuShortCut(QWidget* focus, TShortCut shortCut, bool execute)
{
    // When the focus widget's top-level window is not a TCustomForm, form stays null and no main
    // menu is tried.
    auto* form = dynamic_cast<TCustomForm*>(ControlOf(focus->window()));
    // The pop-up menus of the focused control and of its containers first.
    for (TControl* control = ControlOf(focus); control;
         control = ControlOf(control->AsWidget()->parentWidget())) {
        if (control->HasState(csDestroying))
            break;
        if (TPopupMenu* menu = control->PopupMenu(); menu && menu->IsShortCut(shortCut, execute))
            return true;
    }
    // The loop walks a copy, so a click that adds or destroys a main menu does not change the list
    // under it.
    const auto menus = MainMenus();
    for (const auto& menu : menus)
        if (menu && form && menu->Form() == form && menu->IsShortCut(shortCut, execute))
            return true;
    return false;
}

void InstallMenuShortCuts()
{
    // Installed at most once, and only once an application object exists; a menu built before that
    // leaves the flag false, so a later menu installs it.
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    ActionHooks::SetMenuShortCutHandler(MenuShortCut);
}

} // namespace

// The QAction has no Qt parent and is deleted in the destructor; its triggered signal runs Click
// inside GuardEvent.
TMenuItem::TMenuItem(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
    , FQtAction(new QAction(nullptr))
{
    connect(FQtAction, &QAction::triggered, this, [this] { GuardEvent([this] { Click(); }); });
}

// Detaching first takes this item's action out of the parent's container; each sub-item's Free
// removes it from FItems, so taking the first item always ends the loop.
TMenuItem::~TMenuItem()
{
    if (FParent)
        FParent->Remove(this);
    while (!FItems.isEmpty())
        FItems.first()->Free();
    delete FSubMenu;
    delete FQtAction;
}

// Attaching the sub-menu to the item's action is what makes the item open it.
QMenu* TMenuItem::SubMenu()
{
    if (!FSubMenu) {
        FSubMenu = new QMenu();
        FSubMenu->setToolTipsVisible(true);
        FQtAction->setMenu(FSubMenu);
    }
    return FSubMenu;
}

// The root places its entries in the menu's bar or pop-up menu; any other item places them in its
// own sub-menu, created here.
QWidget* TMenuItem::Container()
{
    return FRootContainer ? FRootContainer : SubMenu();
}

void TMenuItem::SetCaption(const QString& value)
{
    FCaption = value;
    UpdateQtAction();
}

void TMenuItem::SetHint(const QString& value)
{
    FHint = value;
    UpdateQtAction();
}

void TMenuItem::SetEnabled(bool value)
{
    FEnabled = value;
    UpdateQtAction();
}

void TMenuItem::SetVisible(bool value)
{
    FVisible = value;
    UpdateQtAction();
}

void TMenuItem::SetChecked(bool value)
{
    // Checking a radio item unchecks the sibling radio items with the same group index: with B
    // checked in group 1, SetChecked(true) on C clears B.
    if (value && FRadioItem && FParent) {
        // One checked item per group of radio items.
        for (TMenuItem* sibling : FParent->FItems)
            if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex && sibling->FChecked) {
                sibling->FChecked = false;
                sibling->UpdateQtAction();
            }
    }
    FChecked = value;
    UpdateQtAction();
}

void TMenuItem::SetRadioItem(bool value)
{
    FRadioItem = value;
    UpdateQtAction();
}

void TMenuItem::SetImageIndex(int value)
{
    FImageIndex = value;
    UpdateImages();
}

void TMenuItem::SetShortCut(TShortCut value)
{
    FShortCut = value;
    UpdateQtAction();
}

void TMenuItem::SetAction(TCustomAction* action)
{
    // The link receives ApplyAction as its callback for copying the action's properties onto the
    // item.
    FActionLink.SetAction(action, this, [this](TCustomAction* a) { ApplyAction(a); });
}

// Fields are written directly so that one UpdateQtAction and one UpdateImages follow; the radio
// grouping of SetChecked is not applied here.
void TMenuItem::ApplyAction(TCustomAction* action)
{
    FCaption = action->Caption();
    FHint = action->Hint();
    FEnabled = action->Enabled();
    FVisible = action->Visible();
    FChecked = action->Checked();
    FShortCut = action->ShortCut();
    FImageIndex = action->ImageIndex();
    UpdateQtAction();
    UpdateImages();
}

// Rebuilds the whole QAction from the fields, so setters may run in any order. Caption "&Find"
// with Ctrl+F gives the text "&Find\tCtrl+F".
void TMenuItem::UpdateQtAction()
{
    FQtAction->setSeparator(IsLine());
    const QString keys = ShortCutToText(FShortCut);
    // The key combination is shown in the menu's second column; the form's
    // key handling carries it out (Qt's own shortcut would compete).
    // A line carries no text: some styles would draw it as a section title.
    if (IsLine())
        FQtAction->setText(QString());
    else
        FQtAction->setText(keys.isEmpty() ? FCaption : FCaption + QLatin1Char('\t') + keys);
    FQtAction->setToolTip(FHint);
    FQtAction->setStatusTip(FHint);
    FQtAction->setEnabled(FEnabled);
    FQtAction->setVisible(FVisible);
    FQtAction->setCheckable(FChecked || FRadioItem || FAutoCheck);
    FQtAction->setChecked(FChecked);
}

// Index -1, no menu or no image list clears the icon; recursion covers the subtree, and Insert
// calls this again once an item is in a tree.
void TMenuItem::UpdateImages()
{
    TMenu* menu = GetParentMenu();
    TCustomImageList* images = menu ? menu->Images() : nullptr;
    FQtAction->setIcon(images && FImageIndex >= 0 ? images->Icon(FImageIndex) : QIcon());
    for (TMenuItem* item : FItems)
        item->UpdateImages();
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    return static_cast<int>(FItems.indexOf(const_cast<TMenuItem*>(item)));
}

void TMenuItem::Add(TMenuItem* item)
{
    Insert(Count(), item);
}

// A null item is ignored and an index equal to Count appends. The Qt action goes before the action
// of the item now following: with [a, b], Insert(1, x) gives [a, x, b] and inserts before b's
// action.
void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item)
        return;
    if (item->FParent)
        throw EInvalidOperation(QStringLiteral("Menu inserted twice"));
    if (index < 0 || index > Count())
        throw EInvalidOperation(QStringLiteral("Menu index out of range"));
    item->FParent = this;
    FItems.insert(index, item);
    QAction* before = index + 1 < Count() ? FItems.at(index + 1)->FQtAction : nullptr;
    Container()->insertAction(before, item->FQtAction);
    item->UpdateQtAction();
    item->UpdateImages();
}

// Unknown items are ignored; the item is not freed and its owner keeps it.
void TMenuItem::Remove(TMenuItem* item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return;
    FItems.removeAt(index);
    Container()->removeAction(item->FQtAction);
    item->FParent = nullptr;
}

void TMenuItem::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw EInvalidOperation(QStringLiteral("Menu index out of range"));
    Remove(FItems.at(index));
}

// Each Free removes the item from FItems through its destructor, so the list shrinks until empty.
void TMenuItem::Clear()
{
    while (!FItems.isEmpty())
        FItems.last()->Free();
}

// Ampersands are stripped and case ignored, so "&Open" matches "open"; only direct sub-items are
// searched, and the first match wins.
TMenuItem* TMenuItem::Find(const QString& caption) const
{
    const auto strip = [](QString s) { return s.remove(QLatin1Char('&')); };
    for (TMenuItem* item : FItems)
        if (strip(item->FCaption).compare(strip(caption), Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

// Only the root carries FMenu, so a tree that is not in a menu yields nullptr.
TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* item = this;
    while (item->FParent)
        item = item->FParent;
    return item->FMenu;
}

void TMenuItem::Click()
{
    if (!FEnabled)
        return;
    // AutoCheck toggles the item only when no action is bound.
    if (FAutoCheck && !Action())
        SetChecked(!FChecked);
    FActionLink.Click(this, OnClick);
}

// Depth-first in item order, and a zero combination never matches. The bound action is updated
// first so Enabled is current; a disabled match ends the search with false even if a later item
// has the same keys.
bool TMenuItem::IsShortCut(TShortCut shortCut, bool execute)
{
    for (TMenuItem* item : FItems) {
        if (item->FShortCut == shortCut && shortCut != 0) {
            if (TCustomAction* action = item->Action())
                action->Update();
            if (!item->FEnabled)
                return false;
            if (execute)
                item->Click();
            return true;
        }
        if (item->IsShortCut(shortCut, execute))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
{
    // FMenu on the root lets GetParentMenu find the menu from any item.
    FItems = new TMenuItem(this);
    FItems->FMenu = this;
    InstallMenuShortCuts();
}

TMenu::~TMenu()
{
    MainMenus().removeAll(this);
}

void TMenu::SetRootContainer(QWidget* container)
{
    FItems->FRootContainer = container;
}

void TMenu::SetImages(TCustomImageList* images)
{
    // Drops the old list's connection; later changes to the new list reload icons for the whole
    // tree, and a null list clears them.
    QObject::disconnect(FImagesConnection);
    FImages = images;
    if (images)
        FImagesConnection = connect(images, &TCustomImageList::Changed, this, [this] { FItems->UpdateImages(); });
    FItems->UpdateImages();
}

bool TMenu::IsShortCut(TShortCut shortCut, bool execute)
{
    return FItems->IsShortCut(shortCut, execute);
}

TCustomForm* TMenu::Form() const
{
    for (TComponent* owner = Owner(); owner; owner = owner->Owner())
        if (auto* form = dynamic_cast<TCustomForm*>(owner))
            return form;
    return nullptr;
}

// The bar takes the owning form's widget as parent, if any; setNativeMenuBar(false) keeps it
// inside the window instead of a system-wide bar.
TMainMenu::TMainMenu(TComponent* AOwner)
    : TMenu(AOwner)
{
    QWidget* parent = nullptr;
    if (auto* form = Form())
        parent = form->AsWidget();
    FBar = new QMenuBar(parent);
    FBar->setNativeMenuBar(false);
    SetRootContainer(FBar);
    MainMenus().append(this);
    if (parent)
        AlignChildControls(parent);
}

TMainMenu::~TMainMenu()
{
    // The items go with the menu, before the bar they sit in.
    Items()->Clear();
    delete FBar.data();
}

// The QMenu has no Qt parent; the destructor deletes it.
TPopupMenu::TPopupMenu(TComponent* AOwner)
    : TMenu(AOwner)
    , FMenu(new QMenu())
{
    FMenu->setToolTipsVisible(true);
    SetRootContainer(FMenu);
}

TPopupMenu::~TPopupMenu()
{
    // The items go with the menu, before the Qt menu they sit in.
    Items()->Clear();
    delete FMenu;
}

void TPopupMenu::DoPopup()
{
    if (OnPopup.Assigned())
        OnPopup(this);
}

void TPopupMenu::Popup(int x, int y)
{
    // An EAbort from the handler leaves the menu closed; any other exception propagates.
    try {
        DoPopup();
    } catch (const EAbort&) {
        return; // the handler decided the menu stays closed
    }
    // Bound actions show their current state.
    for (int i = 0; i < Items()->Count(); ++i)
        if (TCustomAction* action = Items()->Items(i)->Action())
            action->Update();
    QPoint at(x, y);
    // x is the left edge for paLeft; with a menu width of 200 and x 500, paRight opens at 300 and
    // paCenter at 400.
    if (FAlignment != paLeft) {
        const int width = FMenu->sizeHint().width();
        at.rx() -= FAlignment == paRight ? width : width / 2;
    }
    FMenu->popup(at);
}

TMenuItem* NewItem(const QString& caption, TShortCut shortCut, bool checked, bool enabled,
                   const TNotifyEvent& onClick, const QString& name)
{
    // The item has no owner and no parent yet, so SetChecked applies no radio grouping; the caller
    // inserts or frees it.
    auto* item = new TMenuItem(nullptr);
    item->SetName(name);
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    item->SetChecked(checked);
    item->SetEnabled(enabled);
    item->OnClick = onClick;
    return item;
}

TMenuItem* NewLine()
{
    auto* item = new TMenuItem(nullptr);
    // The caption "-" makes the item a separator through IsLine.
    item->SetCaption(QStringLiteral("-"));
    return item;
}
