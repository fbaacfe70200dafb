/*
 * Builds the toolbar, page control, up-down, date-time picker and status bar controls on Qt
 * widgets. A toolbar lays out its child controls itself, left to right with optional wrapping, and
 * watches them through an event filter. Its buttons find the bar through their parent widget to
 * take its image list, flat look and caption setting. A page control keeps FPages in the same
 * order as its tabs and uses FChanging and FLastIndex to tell the user's tab switches, which fire
 * OnChanging and OnChange, from the program's own. An up-down keeps its position as text in an
 * associated edit. The date-time picker converts format strings to Qt display formats, and the
 * status bar paints its panels itself.
 */
#include "platform/vcl/ComCtrls.h"

#include <QKeyEvent>
#include <cmath>
#include <QPainter>
#include <QTabBar>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

// ---------------------------------------------------------------------------
// TToolButton
// ---------------------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner)
    : TQtControl<QToolButton, TGraphicControl>(AOwner)
{
    // Clicking a tool button does not take the keyboard focus from the current control.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    resize(23, 22);
    // Qt's clicked signal is routed through GuardEvent into Click, so the group logic and the
    // OnClick dispatch run on each user click.
    connect(this, &QToolButton::clicked, this, [this] { GuardEvent([this] { Click(); }); });
}

TToolBar* TToolButton::ToolBar() const
{
    // nullptr when the parent widget is not a TToolBar.
    return dynamic_cast<TToolBar*>(ControlOf(parentWidget()));
}

void TToolButton::SetTextRaw(const QString& value)
{
    FCaption = value;
    setText(value);
    UpdateLook();
}

void TToolButton::SetImageIndex(int value)
{
    FImageIndex = value;
    UpdateLook();
}

void TToolButton::SetStyle(TToolButtonStyle value)
{
    FStyle = value;
    setCheckable(value == tbsCheck);
    // Separators and dividers shrink to 8 px only when wider; narrower ones keep their width.
    if ((value == tbsSeparator || value == tbsDivider) && width() > 8)
        resize(8, height());
    // Drop-down buttons get a separate arrow part for the menu; other styles use the delayed
    // popup.
    setPopupMode(value == tbsDropDown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    UpdateLook();
    // The style decides whether the bar imposes its button width, so the bar lays itself out
    // again.
    if (TToolBar* bar = ToolBar())
        bar->ArrangeControls();
}

void TToolButton::SetDown(bool value)
{
    // Checkable buttons show down through their checked state, and the others through the pressed
    // look.
    if (isCheckable())
        setChecked(value);
    else
        setDown(value);
}

void TToolButton::SetWrap(bool value)
{
    FWrap = value;
    if (TToolBar* bar = ToolBar())
        bar->ArrangeControls();
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu)
{
    FDropdownMenu = menu;
    setMenu(menu ? menu->QtMenu() : nullptr);
}

void TToolButton::SetAction(TCustomAction* action)
{
    // The callback copies the action's caption, hint, enabled and visible states, and image index
    // onto the button. Checked is copied only when the button is checkable.
    FActionLink.SetAction(action, this, [this](TCustomAction* a) {
        SetCaption(a->Caption());
        SetHint(a->Hint());
        SetEnabled(a->Enabled());
        SetVisible(a->Visible());
        if (isCheckable())
            setChecked(a->Checked());
        SetImageIndex(a->ImageIndex());
    });
}

void TToolButton::Click()
{
    // Only a grouped check button that has just become checked releases the others. This applies
    // to every grouped check button on the same bar, wherever it sits.
    if (FGrouped && FStyle == tbsCheck && isChecked()) {
        // One button of a group of checked buttons is down at a time.
        if (TToolBar* bar = ToolBar())
            for (int i = 0; i < bar->ButtonCount(); ++i) {
                TToolButton* other = bar->Buttons(i);
                if (other != this && other->FGrouped && other->FStyle == tbsCheck)
                    other->setChecked(false);
            }
    }
    FActionLink.Click(this, OnClick);
}

void TToolButton::UpdateLook()
{
    TToolBar* bar = ToolBar();
    // Separators and dividers never show an icon, and their style is left as it is.
    if (FStyle == tbsSeparator || FStyle == tbsDivider) {
        setIcon(QIcon());
        return;
    }
    TCustomImageList* images = bar ? bar->Images() : nullptr;
    // An icon needs both a bar image list and an index of 0 or more; otherwise the button has
    // none.
    const QIcon icon = images && FImageIndex >= 0 ? images->Icon(FImageIndex) : QIcon();
    setIcon(icon);
    if (images)
        setIconSize(QSize(images->Width(), images->Height()));
    setAutoRaise(bar && bar->Flat());
    // With captions the text goes under the icon. Without captions only the icon shows. A button
    // with no icon falls back to text only, so it is never blank.
    if (bar && bar->ShowCaptions())
        setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    else
        setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    update();
}

void TToolButton::WndProc(TMessage& message)
{
    TQtControl<QToolButton, TGraphicControl>::WndProc(message);
    // Moving onto or off a bar changes the image list, flat look and caption setting the button
    // draws with.
    if (message.Event && message.Event->type() == QEvent::ParentChange)
        UpdateLook();
}

void TToolButton::paintEvent(QPaintEvent* event)
{
    // A separator paints nothing and leaves a gap.
    if (FStyle == tbsSeparator)
        return;
    if (FStyle == tbsDivider) {
        QPainter painter(this);
        // The divider is an etched vertical line. For example, at width 8 the shadow line is at x
        // 3 and the highlight at x 4, from y 1 to height - 2.
        const int x = width() / 2 - 1;
        painter.setPen(ColorToQColor(clBtnShadow));
        painter.drawLine(x, 1, x, height() - 2);
        painter.setPen(ColorToQColor(clBtnHighlight));
        painter.drawLine(x + 1, 1, x + 1, height() - 2);
        return;
    }
    QToolButton::paintEvent(event);
}

// ---------------------------------------------------------------------------
// TToolBar
// ---------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner)
    : TQtControl<QWidget, TToolWindow>(AOwner)
{
    resize(150, 29);
    SetAlign(alTop);
    // Sets the margins from the default edges and lays out the bar.
    UpdateEdges();
}

void TToolBar::SetFlat(bool value)
{
    FFlat = value;
    UpdateButtons();
}

void TToolBar::SetWrapable(bool value)
{
    FWrapable = value;
    ArrangeControls();
}

void TToolBar::SetShowCaptions(bool value)
{
    FShowCaptions = value;
    UpdateButtons();
    ArrangeControls();
}

void TToolBar::SetEdgeBorders(TEdgeBorders value)
{
    FEdgeBorders = value;
    UpdateEdges();
}

void TToolBar::SetEdgeInner(TEdgeStyle value)
{
    FEdgeInner = value;
    UpdateEdges();
}

void TToolBar::SetEdgeOuter(TEdgeStyle value)
{
    FEdgeOuter = value;
    UpdateEdges();
}

void TToolBar::SetButtonWidth(int value)
{
    FButtonWidth = value;
    ArrangeControls();
}

void TToolBar::SetButtonHeight(int value)
{
    FButtonHeight = value;
    ArrangeControls();
}

void TToolBar::SetIndent(int value)
{
    FIndent = value;
    ArrangeControls();
}

void TToolBar::SetImages(TCustomImageList* images)
{
    // The old list's connection is dropped first, so it no longer refreshes these buttons.
    QObject::disconnect(FImagesConnection);
    FImages = images;
    if (images)
        FImagesConnection = connect(images, &TCustomImageList::Changed, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

int TToolBar::ButtonCount() const
{
    // Only TToolButton children count, in Qt child order; other controls on the bar are skipped.
    int count = 0;
    for (QObject* child : children())
        if (dynamic_cast<TToolButton*>(child))
            ++count;
    return count;
}

TToolButton* TToolBar::Buttons(int index) const
{
    // The index counts down over buttons only. An index out of range gives nullptr.
    for (QObject* child : children())
        if (auto* button = dynamic_cast<TToolButton*>(child))
            if (index-- == 0)
                return button;
    return nullptr;
}

void TToolBar::UpdateButtons()
{
    for (int i = 0; i < ButtonCount(); ++i)
        Buttons(i)->UpdateLook();
}

void TToolBar::UpdateEdges()
{
    // Each edge style other than esNone adds 1 px, and only the sides named in FEdgeBorders get
    // the margin. For example, inner and outer both set with top and bottom borders gives margins
    // 0, 2, 0, 2.
    const int edge = (FEdgeInner != esNone ? 1 : 0) + (FEdgeOuter != esNone ? 1 : 0);
    setContentsMargins(FEdgeBorders & ebLeft ? edge : 0, FEdgeBorders & ebTop ? edge : 0,
                       FEdgeBorders & ebRight ? edge : 0, FEdgeBorders & ebBottom ? edge : 0);
    ArrangeControls();
    update();
}

void TToolBar::ArrangeControls()
{
    // setGeometry below sends resize events that the event filter would answer with another
    // layout; the flag stops that re-entry.
    if (FArranging)
        return;
    FArranging = true;
    const QRect area = contentsRect();
    const int start = area.left() + FIndent;
    int x = start;
    int y = area.top();
    for (QObject* child : children()) {
        auto* control = dynamic_cast<TControl*>(child);
        // Hidden controls and those being destroyed take no space.
        if (!control || control->HasState(csDestroying) || control->AsWidget()->isHidden())
            continue;
        QWidget* widget = control->AsWidget();
        auto* button = dynamic_cast<TToolButton*>(control);
        int w = widget->width();
        int h = widget->height();
        // Buttons take the bar's button height. Ordinary buttons also take the button width,
        // widened to their size hint when captions show. Separators keep their own width, and
        // other controls keep their own size.
        if (button) {
            h = FButtonHeight;
            if (button->Style() != tbsSeparator && button->Style() != tbsDivider) {
                w = FButtonWidth;
                if (FShowCaptions)
                    w = qMax(w, button->sizeHint().width());
            }
        }
        // A row breaks only when wrapping is on, something already sits in the row, and the
        // control would pass the inclusive right edge. For example, in an area from 0 to 149 a 23
        // px button at x 138 ends at 161, which is past 150, so it moves to the next row.
        if (FWrapable && x > start && x + w > area.right() + 1) {
            x = start;
            y += FButtonHeight;
        }
        widget->setGeometry(x, y, w, h);
        x += w;
        // Wrap breaks the row after this button even when the bar itself does not wrap.
        if (button && button->Wrap()) {
            x = start;
            y += FButtonHeight;
        }
    }
    FArranging = false;
}

void TToolBar::WndProc(TMessage& message)
{
    TQtControl<QWidget, TToolWindow>::WndProc(message);
    if (!message.Event)
        return;
    switch (message.Event->type()) {
    case QEvent::ChildAdded: {
        QObject* child = static_cast<QChildEvent*>(message.Event)->child();
        // Watching each child widget lets its resize, show and hide trigger a new layout.
        if (child->isWidgetType())
            child->installEventFilter(this);
        ArrangeControls();
        break;
    }
    case QEvent::ChildRemoved:
    case QEvent::Resize:
        ArrangeControls();
        break;
    default:
        break;
    }
}

bool TToolBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // Only direct children count, and the layout's own geometry changes are ignored.
        if (!FArranging && watched->parent() == this)
            ArrangeControls();
        break;
    default:
        break;
    }
    // The filter never consumes the event.
    return false;
}

void TToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // clDefault and clNone leave the background unpainted.
    if (Color() != clDefault && Color() != clNone)
        painter.fillRect(rect(), ColorToQColor(Color()));
    // Etched edges: a shadow line and a highlight line on each named side.
    const QColor shadow = ColorToQColor(clBtnShadow);
    const QColor light = ColorToQColor(clBtnHighlight);
    const QRect r = rect();
    // With both edge styles set, each side gets a shadow line and a highlight line. With one style
    // set, top and left get only the shadow and bottom and right only the highlight.
    const bool two = FEdgeInner != esNone && FEdgeOuter != esNone;
    const auto line = [&](const QColor& c, int x1, int y1, int x2, int y2) {
        painter.setPen(c);
        painter.drawLine(x1, y1, x2, y2);
    };
    if (FEdgeBorders & ebTop) {
        line(shadow, r.left(), r.top(), r.right(), r.top());
        if (two)
            line(light, r.left(), r.top() + 1, r.right(), r.top() + 1);
    }
    if (FEdgeBorders & ebBottom) {
        if (two)
            line(shadow, r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
        line(light, r.left(), r.bottom(), r.right(), r.bottom());
    }
    if (FEdgeBorders & ebLeft) {
        line(shadow, r.left(), r.top(), r.left(), r.bottom());
        if (two)
            line(light, r.left() + 1, r.top(), r.left() + 1, r.bottom());
    }
    if (FEdgeBorders & ebRight) {
        if (two)
            line(shadow, r.right() - 1, r.top(), r.right() - 1, r.bottom());
        line(light, r.right(), r.top(), r.right(), r.bottom());
    }
}

// ---------------------------------------------------------------------------
// TTabSheet, TPageControl
// ---------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner)
    : TQtControl<QWidget, TWinControl>(AOwner)
{
}

TTabSheet::~TTabSheet()
{
    // Destroying a sheet takes its tab out of the page control.
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* control)
{
    if (control == FPageControl)
        return;
    // A sheet is taken out of its old control before it joins the new one, at the end.
    if (FPageControl)
        FPageControl->RemovePage(this);
    FPageControl = control;
    if (control)
        control->InsertPage(this);
}

void TTabSheet::SetTextRaw(const QString& value)
{
    FCaption = value;
    if (FPageControl)
        FPageControl->UpdateTab(this);
}

void TTabSheet::SetTabVisible(bool value)
{
    FTabVisible = value;
    if (FPageControl)
        FPageControl->UpdateTab(this);
}

int TTabSheet::PageIndex() const
{
    // -1 when the sheet is on no page control.
    return FPageControl ? static_cast<int>(FPageControl->FPages.indexOf(const_cast<TTabSheet*>(this))) : -1;
}

void TTabSheet::SetPageIndex(int value)
{
    if (FPageControl)
        FPageControl->MovePage(this, value);
}

void TTabSheet::SetImageIndex(int value)
{
    FImageIndex = value;
    if (FPageControl)
        FPageControl->UpdateTab(this);
}

TPageControl::TPageControl(TComponent* AOwner)
    : TQtControl<QTabWidget, TCustomTabControl>(AOwner)
{
    resize(289, 193);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // Programmatic changes, flagged by FChanging, and repeats of the last index fire no
        // events.
        if (FChanging || index == FLastIndex)
            return;
        // The old page is still the active one while OnChanging asks.
        bool allow = true;
        FChanging = true;
        const int wanted = index;
        // OnChanging is asked only when a page was active before. FChanging stays set meanwhile,
        // so ActivePage still reports the old page.
        if (OnChanging.Assigned() && FLastIndex >= 0)
            GuardEvent([&] { OnChanging(this, allow); });
        if (!allow) {
            // A veto switches back to the old page. The currentChanged signal that this raises is
            // ignored because FChanging is still set.
            setCurrentIndex(FLastIndex);
            FChanging = false;
            return;
        }
        FChanging = false;
        FLastIndex = wanted;
        if (OnChange.Assigned())
            GuardEvent([this] { OnChange(this); });
    });
}

TPageControl::~TPageControl()
{
    // The back-pointers are cleared so that sheets destroyed later do not call RemovePage on this
    // control.
    for (TTabSheet* page : FPages)
        page->FPageControl = nullptr;
}

void TPageControl::InsertPage(TTabSheet* page)
{
    FPages.append(page);
    // Adding the first tab makes it current; FChanging keeps that from firing the change events.
    FChanging = true;
    addTab(page, page->FCaption);
    FChanging = false;
    UpdateTab(page);
    // FLastIndex follows whatever tab Qt now shows as current.
    FLastIndex = currentIndex();
}

void TPageControl::RemovePage(TTabSheet* page)
{
    const auto index = FPages.indexOf(page);
    if (index < 0)
        return;
    FPages.removeAt(index);
    FChanging = true;
    removeTab(static_cast<int>(index));
    FChanging = false;
    FLastIndex = currentIndex();
}

void TPageControl::MovePage(TTabSheet* page, int index)
{
    const auto from = FPages.indexOf(page);
    // An unknown page, an index out of range or no actual move is ignored.
    if (from < 0 || index < 0 || index >= PageCount() || from == index)
        return;
    FChanging = true;
    tabBar()->moveTab(static_cast<int>(from), index);
    FChanging = false;
    // FPages is moved the same way as the tab bar, so list positions and tab indices keep
    // matching.
    FPages.move(from, index);
    FLastIndex = currentIndex();
}

void TPageControl::UpdateTab(TTabSheet* page)
{
    const auto index = static_cast<int>(FPages.indexOf(page));
    if (index < 0)
        return;
    setTabText(index, page->FCaption);
    setTabVisible(index, page->FTabVisible);
    // Without an image list, or with a negative index, the tab's icon is cleared.
    setTabIcon(index, FImages && page->FImageIndex >= 0 ? FImages->Icon(page->FImageIndex) : QIcon());
}

TTabSheet* TPageControl::ActivePage() const
{
    // During a change the last index is reported, so handlers see the page being left. An index of
    // -1 gives nullptr.
    return FPages.value(FChanging ? FLastIndex : currentIndex(), nullptr);
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    SetActivePageIndex(static_cast<int>(FPages.indexOf(page)));
}

int TPageControl::ActivePageIndex() const
{
    return FChanging ? FLastIndex : currentIndex();
}

void TPageControl::SetActivePageIndex(int index)
{
    // The program's choice fires neither OnChanging nor OnChange.
    FChanging = true;
    setCurrentIndex(index);
    FChanging = false;
    // The index is read back from the widget rather than taken from the request.
    FLastIndex = currentIndex();
}

void TPageControl::SetImages(TCustomImageList* images)
{
    FImages = images;
    for (TTabSheet* page : FPages)
        UpdateTab(page);
}

void TPageControl::SelectNextPage(bool goForward)
{
    const int count = PageCount();
    if (count == 0)
        return;
    int index = currentIndex();
    for (int i = 0; i < count; ++i) {
        // Adding count - 1 steps backward without going negative: with 4 pages, going back from
        // index 0 gives 3. Each page is tried at most once, and if no tab is visible nothing
        // changes.
        index = (index + (goForward ? 1 : count - 1)) % count;
        if (FPages.at(index)->FTabVisible) {
            setCurrentIndex(index); // as the user's choice: the events fire
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// TUpDown
// ---------------------------------------------------------------------------

TUpDown::TUpDown(TComponent* AOwner)
    : TQtControl<QWidget, TCustomUpDown>(AOwner)
    , FUp(new QToolButton(this))
    , FDown(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    // Holding a button steps repeatedly, and the buttons never take focus.
    for (QToolButton* button : { FUp, FDown }) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(FUp, &QToolButton::clicked, this, [this] { GuardEvent([this] { Step(btNext); }); });
    connect(FDown, &QToolButton::clicked, this, [this] { GuardEvent([this] { Step(btPrev); }); });
    resize(16, 21);
    SetOrientation(udVertical);
}

TUpDown::~TUpDown()
{
    if (FAssociate)
        FAssociate->removeEventFilter(this);
}

void TUpDown::SetOrientation(TUDOrientation value)
{
    FOrientation = value;
    FUp->setArrowType(value == udVertical ? Qt::UpArrow : Qt::RightArrow);
    FDown->setArrowType(value == udVertical ? Qt::DownArrow : Qt::LeftArrow);
    PlaceButtons();
}

void TUpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceButtons();
}

void TUpDown::PlaceButtons()
{
    const QRect r = rect();
    if (FOrientation == udVertical) {
        // The up button gets the top half and the down button the rest; height 21 gives 10 and 11.
        // Horizontally the down button is on the left and the up button on the right.
        const int half = r.height() / 2;
        FUp->setGeometry(0, 0, r.width(), half);
        FDown->setGeometry(0, half, r.width(), r.height() - half);
    } else {
        const int half = r.width() / 2;
        FDown->setGeometry(0, 0, half, r.height());
        FUp->setGeometry(half, 0, r.width() - half, r.height());
    }
}

TWinControl* TUpDown::Associate() const
{
    // nullptr when there is no associate or it is not a TWinControl.
    return FAssociate ? dynamic_cast<TWinControl*>(ControlOf(FAssociate.data())) : nullptr;
}

void TUpDown::SetAssociate(TWinControl* control)
{
    // The old edit stops sending its arrow keys here before the associate changes; a null control
    // just ends the association.
    if (FAssociate)
        FAssociate->removeEventFilter(this);
    FAssociate = control ? control->AsWidget() : nullptr;
    if (FAssociate) {
        FAssociate->installEventFilter(this);
        AttachToAssociate();
    }
}

void TUpDown::SetAlignButton(TUDAlignButton value)
{
    // Only stored; it takes effect the next time AttachToAssociate runs.
    FAlignButton = value;
}

void TUpDown::AttachToAssociate()
{
    TWinControl* edit = Associate();
    if (!edit)
        return;
    // The up-down moves into the edit's container so that both geometries use the same
    // coordinates.
    if (TWinControl* container = edit->Parent(); container && AsWidget()->parentWidget() != edit->AsWidget()->parentWidget())
        SetParent(container);
    // The up-down takes its width off the edit's side.
    const int w = Width();
    const QRect r = edit->AsWidget()->geometry();
    // The up-down takes its width from the edit. For example, an edit at x 10 that is 121 wide,
    // with w 16, becomes 105 wide and the up-down sits at x 115. With left alignment the edit
    // shifts right by w instead.
    if (FAlignButton == udRight) {
        edit->SetBounds(r.left(), r.top(), r.width() - w, r.height());
        SetBounds(r.left() + r.width() - w, r.top(), w, r.height());
    } else {
        edit->SetBounds(r.left() + w, r.top(), r.width() - w, r.height());
        SetBounds(r.left(), r.top(), w, r.height());
    }
}

void TUpDown::SetMin(int value)
{
    FMin = value;
    // Narrowing the range pulls the stored position inside it, without rewriting the edit's text.
    if (FPosition < FMin)
        FPosition = FMin;
}

void TUpDown::SetMax(int value)
{
    FMax = value;
    if (FPosition > FMax)
        FPosition = FMax;
}

int TUpDown::Position() const
{
    // With an edit, the number in it is the position.
    if (TWinControl* edit = Associate()) {
        // Thousand separators are stripped before parsing. Text that does not parse falls back to
        // the stored position.
        QString text = edit->GetText().trimmed();
        text.remove(FormatSettings.ThousandSeparator);
        bool ok = false;
        const int value = text.toInt(&ok);
        // Taking qMin and qMax of the bounds keeps qBound valid even when Min is greater than Max.
        if (ok)
            return qBound(qMin(FMin, FMax), value, qMax(FMin, FMax));
    }
    return FPosition;
}

void TUpDown::SetPosition(int value)
{
    FPosition = qBound(qMin(FMin, FMax), value, qMax(FMin, FMax));
    WritePosition();
}

QString TUpDown::PositionText(int value) const
{
    QString digits = QString::number(qAbs(value));
    // Groups are inserted from the right: "1234567" becomes "1234,567" and then "1,234,567". The
    // sign is added afterward, so it never counts as a digit.
    if (FThousands && !FormatSettings.ThousandSeparator.isNull())
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, FormatSettings.ThousandSeparator);
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

void TUpDown::WritePosition()
{
    if (TWinControl* edit = Associate())
        edit->SetText(PositionText(FPosition));
}

void TUpDown::Step(TUDBtnType button)
{
    const int current = Position();
    const int delta = button == btNext ? FIncrement : -FIncrement;
    int next = current + delta;
    // Past either end the value wraps to the other end when Wrap is on, or else stops at the end.
    // For example, with Min 0, Max 10, Increment 3 and position 9, the next value is 0 with wrap
    // and 10 without.
    if (next > FMax)
        next = FWrap ? FMin : FMax;
    else if (next < FMin)
        next = FWrap ? FMax : FMin;
    bool allow = true;
    // OnChanging can veto the step; then neither the position nor the edit changes and OnClick
    // does not fire.
    if (OnChanging.Assigned())
        OnChanging(this, allow);
    if (!allow)
        return;
    FPosition = next;
    WritePosition();
    if (OnClick.Assigned())
        OnClick(this, button);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down with no modifier step the value and are consumed. Other keys pass on to the
    // edit.
    if (watched == FAssociate && event->type() == QEvent::KeyPress && FArrowKeys && isEnabled()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            GuardEvent([&] { Step(key->key() == Qt::Key_Up ? btNext : btPrev); });
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// TDateTimePicker
// ---------------------------------------------------------------------------

QString DateTimePickerFormatToQt(const QString& format)
{
    QString result;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        // Quoted text is copied as it is, quotes included. A quote that is never closed runs to
        // the end of the string.
        if (c == u'\'') {
            const qsizetype end = format.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? format.size() : end + 1;
            result += format.mid(i, stop - i);
            i = stop;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        // A run of 't' becomes "AP", so "hh:mm tt" becomes "hh:mm AP". A run of 'y' of 1 or 2
        // becomes "yy" and 3 or more "yyyy". Other runs are copied unchanged.
        if (c == u't')
            result += QLatin1String("AP");
        else if (c == u'y')
            result += run >= 3 ? QLatin1String("yyyy") : QLatin1String("yy");
        else
            result += format.mid(i, run);
        i += run;
    }
    return result;
}

QString DelphiDateFormatToQt(const QString& format)
{
    EnsureFormatSettings();
    QString result;
    bool afterHour = false;
    // Any am/pm or ampm marker anywhere switches every hour token to 12-hour 'h'.
    const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
                            || format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end + 1;
            const QString text = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            // Both quote kinds become a single-quoted Qt literal: "d \"of\" mmmm" becomes "d 'of'
            // MMMM".
            result += QLatin1Char('\'') + text + QLatin1Char('\'');
            i = stop;
            continue;
        }
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            result += QLatin1String("AP");
            i += 5;
            continue;
        }
        if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            result += QLatin1String("AP");
            i += 4;
            continue;
        }
        qsizetype run = 1;
        // Runs are matched case-insensitively, so "Mm" counts as one run of length 2.
        while (i + run < format.size() && format[i + run].toLower() == lower)
            ++run;
        switch (lower.unicode()) {
        case 'd': result += QString(qMin<qsizetype>(run, 4), u'd'); afterHour = false; break;
        case 'm':
            // An 'm' run of up to 2 right after an hour token means minutes. Any other 'm' run is
            // a month, capped at MMMM. Separators and other characters do not reset afterHour, so
            // "h:mm" becomes "H:mm" while "d/m" keeps M.
            if (afterHour && run <= 2)
                result += QString(run, u'm');
            else
                result += QString(qMin<qsizetype>(run, 4), u'M');
            afterHour = false;
            break;
        case 'n': result += QString(qMin<qsizetype>(run, 2), u'm'); afterHour = false; break;
        case 'y': result += run <= 2 ? QLatin1String("yy") : QLatin1String("yyyy"); afterHour = false; break;
        case 'h': result += QString(qMin<qsizetype>(run, 2), twelveHour ? u'h' : u'H'); afterHour = true; break;
        case 's': result += QString(qMin<qsizetype>(run, 2), u's'); afterHour = false; break;
        case 'z': result += run >= 3 ? QLatin1String("zzz") : QLatin1String("z"); afterHour = false; break;
        // '/' and ':' are replaced by the locale's date and time separators, one per character.
        case '/': result += QString(run, FormatSettings.DateSeparator); break;
        case ':': result += QString(run, FormatSettings.TimeSeparator); break;
        default: result += format.mid(i, run); break;
        }
        i += run;
    }
    return result;
}

TDateTimePicker::TDateTimePicker(TComponent* AOwner)
    : TQtControl<QDateTimeEdit, TCommonCalendar>(AOwner)
{
    resize(186, 21);
    setCalendarPopup(true);
    ApplyFormat();
    // FQuiet counts nested programmatic updates, and OnChange fires only when it is zero.
    ++FQuiet;
    setDateTime(QDateTime::currentDateTime());
    --FQuiet;
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (FQuiet == 0 && OnChange.Assigned())
            GuardEvent([this] { OnChange(this); });
    });
}

void TDateTimePicker::ApplyFormat()
{
    EnsureFormatSettings();
    QString format;
    // An explicit Format wins. Otherwise Kind picks the short or long date format, or the long
    // time format, from FormatSettings.
    if (!FFormat.isEmpty())
        format = DateTimePickerFormatToQt(FFormat);
    else if (FKind == dtkDate)
        format = DelphiDateFormatToQt(FDateFormat == dfShort ? FormatSettings.ShortDateFormat
                                                             : FormatSettings.LongDateFormat);
    else
        format = DelphiDateFormatToQt(FormatSettings.LongTimeFormat);
    ++FQuiet;
    // The value is kept across the display format change, and under FQuiet the change fires no
    // OnChange.
    const QDateTime value = dateTime();
    setDisplayFormat(format);
    setDateTime(value);
    // Only the date kind gets the calendar popup.
    setCalendarPopup(FKind == dtkDate);
    --FQuiet;
}

void TDateTimePicker::SetFormat(const QString& format)
{
    FFormat = format;
    ApplyFormat();
}

void TDateTimePicker::SetKind(TDateTimeKind value)
{
    FKind = value;
    ApplyFormat();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat value)
{
    FDateFormat = value;
    ApplyFormat();
}

TDateTime TDateTimePicker::DateTime() const
{
    return QDateTimeToDateTime(dateTime());
}

void TDateTimePicker::SetDateTime(TDateTime value)
{
    ++FQuiet;
    setDateTime(DateTimeToQDateTime(value));
    --FQuiet;
}

TDateTime TDateTimePicker::Date() const
{
    return QDateToDateTime(date());
}

void TDateTimePicker::SetDate(TDateTime value)
{
    // The date changes, the time of day stays.
    const TDateTime current = DateTime();
    // The whole part of a TDateTime is the day and the fraction is the time of day. For example,
    // current 45000.75 with value 45010.2 gives 45010.75.
    const double fraction = current - std::floor(current);
    SetDateTime(std::floor(value) + fraction);
}

TDateTime TDateTimePicker::Time() const
{
    const TDateTime current = DateTime();
    return current - std::floor(current);
}

void TDateTimePicker::SetTime(TDateTime value)
{
    const TDateTime current = DateTime();
    // The day comes from the current value and the time of day from value.
    SetDateTime(std::floor(current) + (value - std::floor(value)));
}

// ---------------------------------------------------------------------------
// TStatusBar
// ---------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* AOwner)
    : TQtControl<QWidget, TWinControl>(AOwner)
{
    resize(200, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar()
{
    // Panels are deleted with the bar.
    ClearPanels();
}

void TStatusBar::SetSimpleText(const QString& value)
{
    FSimpleText = value;
    update();
}

void TStatusBar::SetSimplePanel(bool value)
{
    FSimplePanel = value;
    update();
}

TStatusPanel* TStatusBar::AddPanel()
{
    // The bar owns each panel it creates; ClearPanels and the destructor delete them.
    auto* panel = new TStatusPanel();
    FPanels.append(panel);
    update();
    return panel;
}

void TStatusBar::ClearPanels()
{
    qDeleteAll(FPanels);
    FPanels.clear();
    update();
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    // index must be a valid panel index.
    FPanels.at(index)->Text = text;
    update();
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor shadow = ColorToQColor(clBtnShadow);
    const QColor light = ColorToQColor(clBtnHighlight);
    painter.setPen(palette().color(QPalette::WindowText));
    // Simple text is shown when SimplePanel is on or when there are no panels.
    if (FSimplePanel || FPanels.isEmpty()) {
        painter.drawText(rect().adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, FSimpleText);
        return;
    }
    int x = 0;
    for (int i = 0; i < FPanels.size(); ++i) {
        const TStatusPanel* panel = FPanels.at(i);
        // The last panel stretches to the right edge, and the others use their own Width. For
        // example, at width 300 with panels of 100 and 50, the third panel gets 150.
        const int w = i + 1 == FPanels.size() ? width() - x : panel->Width;
        // Each cell leaves a 2 px gap on its right and starts 2 px down.
        QRect cell(x, 2, w - 2, height() - 2);
        const QRect inner = Frame3D(painter, cell, shadow, light, 1);
        painter.setPen(palette().color(QPalette::WindowText));
        const int align = panel->Alignment == taRightJustify ? Qt::AlignRight
                          : panel->Alignment == taCenter     ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
        painter.drawText(inner.adjusted(2, 0, -2, 0), align | Qt::AlignVCenter, panel->Text);
        x += w;
    }
}
