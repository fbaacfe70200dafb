#pragma once
// Actions and action lists.
//
// An action carries a command's caption, hint, state, image and key
// combination; buttons, tool buttons and menu items bound to it (their
// Action property) show what it says and execute it when clicked. Its
// ShortCut works anywhere in the form that owns its action list, before the
// focused control sees the key. Action lists update their actions while the
// application is idle (after input, showing, focus changes): the list's
// OnUpdate, then the action's own OnUpdate, as the platform does.
#include <QPointer>

#include "platform/vcl/Classes.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Published.h"
#include "platform/vcl/ShortCuts.h"

class TBasicAction;
class TCustomActionList;
class TCustomForm;

using TActionEvent = TEvent<TBasicAction*, bool&>;

class TBasicAction : public TNonVisualComponent {
    Q_OBJECT
    ZEL_PUBLISHED_COMPONENT
public:
    explicit TBasicAction(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TBasicAction";

    // True when something carried the action out (or updated it).
    virtual bool Execute();
    virtual bool Update();

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

signals:
    // A property that bound controls show has changed.
    void Changed();
};

class TContainedAction : public TBasicAction {
    Q_OBJECT
    Q_PROPERTY(QString Category READ Category WRITE SetCategory)
public:
    explicit TContainedAction(TComponent* AOwner);
    ~TContainedAction() override;
    static constexpr const char* ZelClassName = "TContainedAction";

    TCustomActionList* ActionList() const { return FActionList; }
    void SetActionList(TCustomActionList* list);
    QString Category() const { return FCategory; }
    void SetCategory(const QString& category) { FCategory = category; }
    int Index() const;

    bool Execute() override;
    bool Update() override;

private:
    friend class TCustomActionList;
    TCustomActionList* FActionList = nullptr;
    QString FCategory;
};

class TCustomAction : public TContainedAction {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
public:
    explicit TCustomAction(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TCustomAction";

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
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value);
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool value) { FAutoCheck = value; }

    // Updates the action first; a disabled action does nothing (false).
    bool Execute() override;

private:
    QString FCaption;
    QString FHint;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    bool FAutoCheck = false;
    int FImageIndex = -1;
    TShortCut FShortCut = 0;
};

class TAction : public TCustomAction {
    Q_OBJECT
public:
    explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) { }
    static constexpr const char* ZelClassName = "TAction";
};

class TCustomActionList : public TNonVisualComponent {
    Q_OBJECT
    ZEL_PUBLISHED_COMPONENT
public:
    explicit TCustomActionList(TComponent* AOwner);
    ~TCustomActionList() override;
    static constexpr const char* ZelClassName = "TCustomActionList";

    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TContainedAction* Actions(int index) const { return FActions.at(index); }
    int IndexOf(const TContainedAction* action) const;

    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* images);

    // The list's own events, asked before the action's.
    bool ExecuteAction(TBasicAction* action);
    bool UpdateAction(TBasicAction* action);
    // One update pass over every action of the list.
    void UpdateActions();
    // Executes the action with this key combination; false when none takes it.
    bool IsShortCut(TShortCut shortCut);
    // The action with this key combination that would take it now, or nullptr.
    TCustomAction* FindShortCut(TShortCut shortCut);

    // The form that owns the list (through its owners), or nullptr.
    TCustomForm* Form() const;

    TActionEvent OnExecute;
    TActionEvent OnUpdate;
    TNotifyEvent OnChange;

signals:
    void ImagesChanged();

private:
    friend class TContainedAction;
    QList<TContainedAction*> FActions;
    QPointer<TCustomImageList> FImages;
    QMetaObject::Connection FImagesConnection;
};

class TActionList : public TCustomActionList {
    Q_OBJECT
public:
    explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) { }
    static constexpr const char* ZelClassName = "TActionList";
};

// What a control keeps of the action it is bound to: the action (gone when
// the action is freed) and the connection that tells the control about
// changes. The control applies the action's properties in Apply.
class TActionLink {
public:
    TActionLink() = default;
    ~TActionLink();
    TActionLink(const TActionLink&) = delete;
    TActionLink& operator=(const TActionLink&) = delete;

    TCustomAction* Action() const { return FAction.data(); }
    // Binds (or unbinds, with nullptr) and applies the action's properties at once.
    void SetAction(TCustomAction* action, QObject* context, std::function<void(TCustomAction*)> apply);
    // The control's click: its own OnClick when it has one that is not the
    // action's OnExecute, otherwise the action.
    void Click(QObject* sender, const TNotifyEvent& onClick);

private:
    QPointer<TCustomAction> FAction;
    QMetaObject::Connection FConnection;
};

// Asks for an action update pass as soon as the application is idle.
void ScheduleActionUpdate();

namespace ActionHooks {
// The menus' part of key-combination handling (Menus.cpp): given the focused
// widget and a combination, whether a menu item takes it (and, with execute,
// clicks it). Asked before the action lists, as the platform asks menus first.
using TMenuShortCutHandler = std::function<bool(QWidget* focus, TShortCut shortCut, bool execute)>;
void SetMenuShortCutHandler(TMenuShortCutHandler handler);
// Installs the application-wide watcher of input (idle updates, shortcuts).
void Install();
}
