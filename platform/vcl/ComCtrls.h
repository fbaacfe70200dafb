/*
 * Declares the common controls as Qt widgets. Each one is joined to a VCL-style base class through
 * TQtControl and publishes its settings as Qt properties. A tool bar keeps the layout settings
 * (button size, indent, wrapping, images) that its buttons and ArrangeControls work from. A page
 * control keeps its own ordered list of tab sheets, and the two classes befriend each other so
 * each can reach the other's private members. The up-down control, the date-time picker with its
 * format converters, and the status bar with its panel list stand alone.
 */
#pragma once
// The common controls: tool bars and tool buttons, page controls and tab
// sheets, up-down controls, date-time pickers and status bars.
#include <QDateTimeEdit>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

// ---------------------------------------------------------------------------
// Tool bars
// ---------------------------------------------------------------------------

enum TEdgeBorder : unsigned { ebLeft = 0x1, ebTop = 0x2, ebRight = 0x4, ebBottom = 0x8 };
// TEdgeBorders is a QFlags set over the single-bit values, so sides combine with |; for example
// ebLeft | ebBottom gives 0x9, and testing ebTop on it gives false.
Q_DECLARE_FLAGS(TEdgeBorders, TEdgeBorder)
Q_DECLARE_OPERATORS_FOR_FLAGS(TEdgeBorders)
enum TEdgeStyle { esNone, esRaised, esLowered };
enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolBar;

// A button of a tool bar: its picture is the tool bar's image ImageIndex (or
// that of its action); separators and dividers only keep their width apart.
class TToolButton : public TQtControl<QToolButton, TGraphicControl> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
public:
    explicit TToolButton(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TToolButton";

    // The caption is read through GetText, while the TextRaw hook below returns FCaption.
    QString Caption() const { return GetText(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle value);
    // Down is true when the button is checked or when it is held pressed, so a toggled check-style
    // button still reads as Down after the mouse is released.
    bool Down() const { return isChecked() || isDown(); }
    void SetDown(bool value);
    bool Grouped() const { return FGrouped; }
    // SetGrouped only stores the flag; it starts no layout or repaint.
    void SetGrouped(bool value) { FGrouped = value; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool value);
    TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* menu);
    TToolBar* ToolBar() const;

    // The action is not stored here; it is read from the action link each time.
    TCustomAction* Action() const { return FActionLink.Action(); }
    void SetAction(TCustomAction* action);
    virtual void Click();

    // Takes the tool bar's images, flatness and caption display.
    void UpdateLook();
    void WndProc(TMessage& message) override;

protected:
    // The text hooks keep the caption in FCaption, which Caption reaches through GetText and
    // SetCaption through SetText.
    QString TextRaw() const override { return FCaption; }
    void SetTextRaw(const QString& value) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString FCaption;
    // Starts at -1, meaning no image is chosen until SetImageIndex is called.
    int FImageIndex = -1;
    TToolButtonStyle FStyle = tbsButton;
    bool FGrouped = false;
    bool FWrap = false;
    // QPointer turns null by itself if the popup menu is destroyed, so DropdownMenu can return
    // nullptr even after a menu was set.
    QPointer<TPopupMenu> FDropdownMenu;
    TActionLink FActionLink;
};

class TToolWindow : public TWinControl {
public:
    using TWinControl::TWinControl;
    static constexpr const char* ZelClassName = "TToolWindow";
};

// Lays its controls out in a row (rows when Wrapable), tool buttons
// ButtonWidth by ButtonHeight, other controls in their own width; the edge
// borders are etched lines on the named sides.
class TToolBar : public TQtControl<QWidget, TToolWindow> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(bool Wrapable READ Wrapable WRITE SetWrapable)
    Q_PROPERTY(bool ShowCaptions READ ShowCaptions WRITE SetShowCaptions)
public:
    explicit TToolBar(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TToolBar";

    QString Caption() const { return FCaption; }
    // The caption is written through SetText, which ends in SetTextRaw below, but Caption reads
    // FCaption directly.
    void SetCaption(const QString& caption) { SetText(caption); }
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    bool Wrapable() const { return FWrapable; }
    void SetWrapable(bool value);
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool value);
    TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
    void SetEdgeBorders(TEdgeBorders value);
    TEdgeStyle EdgeInner() const { return FEdgeInner; }
    void SetEdgeInner(TEdgeStyle value);
    TEdgeStyle EdgeOuter() const { return FEdgeOuter; }
    void SetEdgeOuter(TEdgeStyle value);
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int value);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int value);
    int Indent() const { return FIndent; }
    void SetIndent(int value);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* images);

    int ButtonCount() const;
    TToolButton* Buttons(int index) const;

    // Places the controls again (they call it when they change).
    void ArrangeControls();
    void WndProc(TMessage& message) override;

protected:
    QString TextRaw() const override { return FCaption; }
    void SetTextRaw(const QString& value) override { FCaption = value; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateEdges();
    void UpdateButtons();

    QString FCaption;
    bool FFlat = false;
    // Wrapable is on by default, so controls go onto further rows unless it is turned off.
    bool FWrapable = true;
    bool FShowCaptions = false;
    // By default only the top edge is drawn, with a raised inner and a lowered outer line.
    TEdgeBorders FEdgeBorders = ebTop;
    TEdgeStyle FEdgeInner = esRaised;
    TEdgeStyle FEdgeOuter = esLowered;
    // The default buttons are 23 wide by 22 high.
    int FButtonWidth = 23;
    int FButtonHeight = 22;
    int FIndent = 0;
    // Guarded like the button's menu: FImages becomes null if the image list is destroyed.
    QPointer<TCustomImageList> FImages;
    QMetaObject::Connection FImagesConnection;
    bool FArranging = false;
};

// ---------------------------------------------------------------------------
// Page controls
// ---------------------------------------------------------------------------

class TPageControl;

// A page of a TPageControl. It keeps a plain back pointer to its control, and the friend
// declaration lets the control write that pointer and read FCaption, FTabVisible and FImageIndex.
class TTabSheet : public TQtControl<QWidget, TWinControl> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
    Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex)
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    static constexpr const char* ZelClassName = "TTabSheet";

    // The caption goes through GetText and SetText, and its storage is FCaption through the text
    // hooks.
    QString Caption() const { return GetText(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* control);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool value);
    // PageIndex has no field of its own; unlike ImageIndex it is worked out on each call.
    int PageIndex() const;
    void SetPageIndex(int value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);

protected:
    QString TextRaw() const override { return FCaption; }
    void SetTextRaw(const QString& value) override;

private:
    friend class TPageControl;
    QString FCaption;
    // A hidden tab is skipped by SelectNextPage, as its comment describes.
    bool FTabVisible = true;
    int FImageIndex = -1;
    // Stays nullptr until the sheet is placed in a page control; it is a plain pointer, not a
    // QPointer.
    TPageControl* FPageControl = nullptr;
};

class TCustomTabControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    static constexpr const char* ZelClassName = "TCustomTabControl";
};

using TTabChangingEvent = TEvent<QObject*, bool&>;

// A QTabWidget that keeps its own ordered FPages list beside the widget's tabs. Sheets join, leave
// and move through the private InsertPage, RemovePage and MovePage, which the TTabSheet friend can
// call.
class TPageControl : public TQtControl<QTabWidget, TCustomTabControl> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    static constexpr const char* ZelClassName = "TPageControl";

    int PageCount() const { return static_cast<int>(FPages.size()); }
    // QList::at does no range check in release builds, so index must be from 0 to PageCount() - 1;
    // with no pages, no index is valid.
    TTabSheet* Pages(int index) const { return FPages.at(index); }
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* images);
    // The next (or previous) page whose tab is visible.
    void SelectNextPage(bool goForward);

    TNotifyEvent OnChange;
    // The handler gets a bool by reference, so it can hand a value back to the page control.
    TTabChangingEvent OnChanging;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void MovePage(TTabSheet* page, int index);
    void UpdateTab(TTabSheet* page);
    void TabBarClicked(int index);

    QList<TTabSheet*> FPages;
    // FImages becomes null by itself if the image list is destroyed.
    QPointer<TCustomImageList> FImages;
    int FLastIndex = -1;
    bool FChanging = false;
};

// ---------------------------------------------------------------------------
// Up-down controls
// ---------------------------------------------------------------------------

enum TUDBtnType { btNext, btPrev };
enum TUDAlignButton { udLeft, udRight };
enum TUDOrientation { udHorizontal, udVertical };
using TUDClickEvent = TEvent<QObject*, TUDBtnType>;
using TUDChangingEvent = TEvent<QObject*, bool&>;

class TCustomUpDown : public TWinControl {
public:
    using TWinControl::TWinControl;
    static constexpr const char* ZelClassName = "TCustomUpDown";
};

// Two arrow buttons that step Position between Min and Max (round to the
// other end with Wrap); with an associated edit each step writes the new
// position into the edit's text, and reads the edit's number before it. With
// ArrowKeys the Up and Down keys in the edit step too.
class TUpDown : public TQtControl<QWidget, TCustomUpDown> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
public:
    // Builds its own two arrow buttons, FUp and FDown, as members rather than taking them from
    // outside.
    explicit TUpDown(TComponent* AOwner);
    ~TUpDown() override;
    static constexpr const char* ZelClassName = "TUpDown";

    // Associate returns a pointer drawn from FAssociate, which may have turned null.
    TWinControl* Associate() const;
    // Sits at the edit's right (or left) edge, taking its width from the edit.
    void SetAssociate(TWinControl* control);
    int Min() const { return FMin; }
    void SetMin(int value);
    int Max() const { return FMax; }
    void SetMax(int value);
    // Position has no inline getter; with an associated edit, the class comment says it reads the
    // edit's number.
    int Position() const;
    void SetPosition(int value);
    int Increment() const { return FIncrement; }
    // SetIncrement only stores the step size. For example, with Min 0, Max 100 and Increment 5,
    // each next step adds 5 to Position.
    void SetIncrement(int value) { FIncrement = value; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool value) { FWrap = value; }
    bool ArrowKeys() const { return FArrowKeys; }
    // SetArrowKeys and SetThousands only store their flags, and nothing is redrawn here.
    void SetArrowKeys(bool value) { FArrowKeys = value; }
    bool Thousands() const { return FThousands; }
    void SetThousands(bool value) { FThousands = value; }
    TUDAlignButton AlignButton() const { return FAlignButton; }
    void SetAlignButton(TUDAlignButton value);
    TUDOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TUDOrientation value);

    // One step as the buttons make it.
    void Step(TUDBtnType button);

    // The handler receives btNext or btPrev, naming the button that made the step.
    TUDClickEvent OnClick;
    // OnChanging also passes a bool by reference, as the page control's event does.
    TUDChangingEvent OnChanging;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButtons();
    void AttachToAssociate();
    QString PositionText(int value) const;
    void WritePosition();

    QToolButton* FUp;
    QToolButton* FDown;
    // QPointer, so the associate is dropped automatically if that widget is destroyed.
    QPointer<QWidget> FAssociate;
    // The defaults give a range of 0 to 100, starting at 0 and moving 1 per step.
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FIncrement = 1;
    bool FWrap = false;
    bool FArrowKeys = true;
    bool FThousands = true;
    // By default the buttons sit on the right of the edit and are stacked vertically.
    TUDAlignButton FAlignButton = udRight;
    TUDOrientation FOrientation = udVertical;
};

// ---------------------------------------------------------------------------
// Date-time pickers
// ---------------------------------------------------------------------------

enum TDateTimeKind { dtkDate, dtkTime };
// Picks between the short and the long date form of the process's settings.
enum TDTDateFormat { dfShort, dfLong };

class TCommonCalendar : public TWinControl {
public:
    using TWinControl::TWinControl;
    static constexpr const char* ZelClassName = "TCommonCalendar";
};

// Format uses the picker's letters: d, dd, ddd, dddd, M, MM, MMM, MMMM, yy,
// yyyy, h, hh (12-hour), H, HH (24-hour), m, mm, s, ss, t, tt, 'text'. An
// empty Format shows the short date (or the time) of the process's settings.
class TDateTimePicker : public TQtControl<QDateTimeEdit, TCommonCalendar> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(QString Format READ Format WRITE SetFormat)
    Q_PROPERTY(double Date READ Date WRITE SetDate)
    Q_PROPERTY(double Time READ Time WRITE SetTime)
    Q_PROPERTY(double DateTime READ DateTime WRITE SetDateTime)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
public:
    // The Date, Time and DateTime properties are published as double, while their getters and
    // setters use TDateTime.
    explicit TDateTimePicker(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TDateTimePicker";

    QString Format() const { return FFormat; }
    void SetFormat(const QString& format);
    // Date and Time each carry one part of the picker's value, and DateTime carries the whole of
    // it.
    TDateTime Date() const;
    void SetDate(TDateTime value);
    TDateTime Time() const;
    void SetTime(TDateTime value);
    TDateTime DateTime() const;
    void SetDateTime(TDateTime value);
    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind value);
    TDTDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat value);
    bool ShowCheckbox() const { return FShowCheckbox; }
    // ShowCheckbox and Checked only store their flags; Checked starts true.
    void SetShowCheckbox(bool value) { FShowCheckbox = value; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool value) { FChecked = value; }

    // A change the user made.
    TNotifyEvent OnChange;

private:
    // Turns FFormat, Kind and DateFormat into the Qt display format, as the empty-Format rule in
    // the class comment describes.
    void ApplyFormat();

    QString FFormat;
    TDateTimeKind FKind = dtkDate;
    TDTDateFormat FDateFormat = dfShort;
    bool FShowCheckbox = false;
    bool FChecked = true;
    // An int counter rather than a flag, so uses of it can nest.
    int FQuiet = 0;
};

// The picker's letters (and Delphi's format letters) as Qt display formats.
QString DateTimePickerFormatToQt(const QString& format);
// Converts Delphi-style date format letters to a Qt display format, alongside the picker-letter
// version above.
QString DelphiDateFormatToQt(const QString& format);

// ---------------------------------------------------------------------------
// Status bars
// ---------------------------------------------------------------------------

class TStatusPanel {
public:
    // A plain record of a panel: its text, a width of 50 by default, and left-justified alignment.
    QString Text;
    int Width = 50;
    TAlignment Alignment = taLeftJustify;
};

// Aligned to the bottom; either one simple text or a row of panels.
class TStatusBar : public TQtControl<QWidget, TWinControl> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    Q_PROPERTY(QString SimpleText READ SimpleText WRITE SetSimpleText)
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;
    static constexpr const char* ZelClassName = "TStatusBar";

    QString SimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString& value);
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool value);
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    // Returns the stored pointer itself, using QList::at, so index must be from 0 to PanelCount()
    // - 1.
    TStatusPanel* Panels(int index) const { return FPanels.at(index); }
    TStatusPanel* AddPanel();
    void ClearPanels();
    // Sets the text of the panel at index. Writing Text through Panels(index) reaches the same
    // record without calling this method.
    void SetPanelText(int index, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FSimpleText;
    bool FSimplePanel = false;
    // Holds panel pointers in the order they were added; PanelCount and Panels read this list
    // directly.
    QList<TStatusPanel*> FPanels;
};
