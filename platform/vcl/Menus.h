#pragma once
// Menus: a main menu (the bar at the top of its form) and pop-up menus, each
// with a tree of menu items, on QMenu, QMenuBar and QAction. An item whose
// caption is "-" is a separator. Items may be bound to actions, show images
// of their menu's image list and carry key combinations, which work while
// the focus is in the form (main menu) or in a control that names the pop-up
// menu (or one of its containers does).
#include <QList>
#include <QMenuBar>
#include <QPointer>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Published.h"
#include "platform/vcl/ShortCuts.h"

class QAction;
class QMenu;
class TMenu;

class TMenuItem : public TNonVisualComponent {
    Q_OBJECT
    ZEL_PUBLISHED_COMPONENT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    static constexpr const char* ZelClassName = "TMenuItem";

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    QString Hint() const { return FHint; }
    void SetHint(const QString& value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool value);
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool value) { FAutoCheck = value; }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value) { FGroupIndex = value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value);
    bool IsLine() const { return FCaption == QLatin1String("-"); }

    TCustomAction* Action() const { return FActionLink.Action(); }
    void SetAction(TCustomAction* action);

    // The tree.
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const { return FItems.at(index); }
    TMenuItem* operator[](int index) const { return Items(index); }
    TMenuItem* Parent() const { return FParent; }
    int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
    int IndexOf(const TMenuItem* item) const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Delete(int index);
    // Frees every sub-item.
    void Clear();
    TMenuItem* Find(const QString& caption) const;
    // The menu whose tree holds the item, or nullptr.
    TMenu* GetParentMenu() const;

    // What choosing the item does: its OnClick, or its action.
    virtual void Click();
    // Executes the item (or a sub-item) with this key combination.
    bool IsShortCut(TShortCut shortCut, bool execute);

    TNotifyEvent OnClick;

    // The Qt side: the item's action, and its sub-menu once it has items.
    QAction* QtAction() const { return FQtAction; }
    QMenu* SubMenu();

private:
    friend class TMenu;
    void ApplyAction(TCustomAction* action);
    void UpdateQtAction();
    void UpdateImages();
    QWidget* Container();

    QString FCaption;
    QString FHint;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    bool FRadioItem = false;
    bool FAutoCheck = false;
    int FGroupIndex = 0;
    int FImageIndex = -1;
    TShortCut FShortCut = 0;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr; // set on the root item only
    QList<TMenuItem*> FItems;
    QAction* FQtAction = nullptr;
    QMenu* FSubMenu = nullptr;
    QWidget* FRootContainer = nullptr; // the root's menu or bar
    TActionLink FActionLink;
};

class TMenu : public TNonVisualComponent {
    Q_OBJECT
    ZEL_PUBLISHED_COMPONENT
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    static constexpr const char* ZelClassName = "TMenu";

    // The root item; the menu's entries are its sub-items.
    TMenuItem* Items() const { return FItems; }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* images);
    bool IsShortCut(TShortCut shortCut, bool execute);
    // The form that owns the menu (through its owners), or nullptr.
    TCustomForm* Form() const;

    TNotifyEvent OnChange;

protected:
    // The widget the root's entries go into.
    void SetRootContainer(QWidget* container);

private:
    TMenuItem* FItems = nullptr;
    QPointer<TCustomImageList> FImages;
    QMetaObject::Connection FImagesConnection;
};

class TMainMenu : public TMenu {
    Q_OBJECT
public:
    // Owned by a form, the bar shows at the top of it.
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    static constexpr const char* ZelClassName = "TMainMenu";
    QMenuBar* MenuBar() const { return FBar; }

private:
    QPointer<QMenuBar> FBar;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
    Q_OBJECT
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    static constexpr const char* ZelClassName = "TPopupMenu";

    // Opens the menu at a screen position without waiting for a choice. The
    // OnPopup handler may stop it with Abort(): the menu then stays closed.
    virtual void Popup(int x, int y);
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool value) { FAutoPopup = value; }
    // The control whose right click opened the menu.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* component) { FPopupComponent = component; }
    TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment value) { FAlignment = value; }
    QMenu* QtMenu() const { return FMenu; }

    TNotifyEvent OnPopup;

protected:
    virtual void DoPopup();

private:
    QMenu* FMenu = nullptr;
    bool FAutoPopup = true;
    TComponent* FPopupComponent = nullptr;
    TPopupAlignment FAlignment = paLeft;
};

// A new item with these properties (the platform's NewItem).
TMenuItem* NewItem(const QString& caption, TShortCut shortCut, bool checked, bool enabled,
                   const TNotifyEvent& onClick, const QString& name);
TMenuItem* NewLine();
