#pragma once
// Panels, bevels, shapes, splitters and radio groups.
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class QRubberBand;

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// Draws the platform's 3-D frame of width pixels inside rect and returns
// what is left inside it: top and left edges in topColor, bottom and right
// ones in bottomColor.
QRect Frame3D(QPainter& painter, QRect rect, const QColor& topColor, const QColor& bottomColor, int width);

// A panel: an opaque container with an outer and an inner bevel, an optional
// border and a caption drawn in its middle. Its client area, where aligned
// controls go, is inside the border and bevels. The behaviour sits in the
// mix-in, so any widget bound to it is a panel.
class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TCustomPanel";

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

    void WndProc(TMessage& message) override;

protected:
    QString TextRaw() const override { return FCaption; }
    void SetTextRaw(const QString& text) override;
    // Sets the client area from the border and bevels.
    void AdjustClientRect();
    virtual void Paint(QPainter& painter);

private:
    QString FCaption;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    TAlignment FAlignment = taCenter;
};

class TPanel : public TQtControl<QWidget, TCustomPanel> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TPanel(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TPanel";
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TQtControl<QWidget, TGraphicControl> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
public:
    explicit TBevel(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TBevel";

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TQtControl<QWidget, TGraphicControl> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
public:
    explicit TShape(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TShape";

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType value);
    TBrush* Brush() const { return FBrush; }
    TPen* Pen() const { return FPen; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TShapeType FShape = stRectangle;
    TBrush* FBrush;
    TPen* FPen;
};

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
using TCanResizeEvent = TEvent<QObject*, int&, bool&>;

// A bar between aligned controls: dragging it resizes the control it is
// aligned against (the one just before it on its side). OnCanResize may
// refuse a size; sizes below MinSize are not offered, and with AutoSnap an
// accepted size of MinSize or less collapses the control.
class TSplitter : public TQtControl<QWidget, TGraphicControl> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
public:
    explicit TSplitter(TComponent* AOwner);
    ~TSplitter() override;
    static constexpr const char* ZelClassName = "TSplitter";

    int MinSize() const { return FMinSize; }
    void SetMinSize(int value) { FMinSize = value > 0 ? value : 1; }
    bool AutoSnap() const { return FAutoSnap; }
    void SetAutoSnap(bool value) { FAutoSnap = value; }
    TResizeStyle ResizeStyle() const { return FResizeStyle; }
    void SetResizeStyle(TResizeStyle value) { FResizeStyle = value; }
    bool Beveled() const { return FBeveled; }
    void SetBeveled(bool value);

    TCanResizeEvent OnCanResize;
    TNotifyEvent OnMoved;

protected:
    virtual bool CanResize(int& newSize);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TControl* FindControl() const;
    void UpdateControlSize();
    void ShowLine(int newSize);
    void UpdateCursor();

    int FMinSize = 30;
    bool FAutoSnap = true;
    bool FBeveled = false;
    TResizeStyle FResizeStyle = rsPattern;
    TControl* FControl = nullptr;
    QPointer<QWidget> FControlWidget;
    bool FDragging = false;
    QPoint FDownPos;
    int FStartSize = 0;
    int FNewSize = 0;
    int FMaxSize = 0;
    QRubberBand* FLine = nullptr;
};

class TCustomRadioGroup : public TCustomGroupBox {
public:
    using TCustomGroupBox::TCustomGroupBox;
    static constexpr const char* ZelClassName = "TCustomRadioGroup";
    virtual TStrings* Items() const = 0;
    void SetItems(TStrings* items);
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;
};

class TRadioGroup;

// One item of a radio group: a radio button that the group owns and holds,
// as on the platform, so that whatever walks owned components or child
// controls (the language component's pass, painting by check state) meets
// the items as buttons. Its caption is the item's text; the group keeps the
// selection.
class TGroupButton : public TRadioButton {
    Q_OBJECT
public:
    explicit TGroupButton(TRadioGroup* RadioGroup);
    static constexpr const char* ZelClassName = "TGroupButton";
};

// One radio button per item, in Columns columns, filled column by column.
// A change of ItemIndex (by the user or the program) fires OnClick.
class TRadioGroup : public TQtControl<QGroupBox, TCustomRadioGroup> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TStrings* Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;
    static constexpr const char* ZelClassName = "TRadioGroup";

    TStrings* Items() const override { return FItems; }
    int ItemIndex() const override { return FItemIndex; }
    void SetItemIndex(int index) override;
    int Columns() const { return FColumns; }
    void SetColumns(int value);
    TGroupButton* Button(int index) const { return FButtons.value(index); }

protected:
    QString TextRaw() const override { return title(); }
    void SetTextRaw(const QString& value) override { setTitle(value); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void ItemsChanged(QObject*);
    void ArrangeButtons();
    void ButtonToggled(int index, bool on);

    TStringList* FItems;
    QList<TGroupButton*> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
};
