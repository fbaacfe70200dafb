/*
 * Paints and drives panels, bevels, shapes, splitters and radio groups on Qt widgets. Frame3D
 * draws one ring per pass and returns the rect left inside, so a panel nests its single border,
 * outer bevel, border width and inner bevel by feeding each result into the next call. Panel
 * setters store a value and then recompute the contents margins, so aligned children sit inside
 * the drawn frame. A splitter finds its neighbour and size limits on press, clamps each move and
 * offers it to CanResize, and applies the size on release. A radio group rebuilds its buttons
 * whenever its item list changes, with FUpdating keeping OnClick quiet meanwhile.
 */
#include "platform/vcl/ExtCtrls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRubberBand>

namespace {

QColor Highlight()
{
    return ColorToQColor(clBtnHighlight);
}

QColor Shadow()
{
    return ColorToQColor(clBtnShadow);
}

// clDefault and clNone both fall back to the button face, so these controls always paint an opaque
// background.
QColor FaceOf(TColor color)
{
    return ColorToQColor(color == clDefault || color == clNone ? clBtnFace : color);
}

} // namespace

// Rings are drawn from the outside in, each one pixel inside the last. For example, a 10x10 rect
// at 0,0 with width 2 gets rings on 0..9 and 1..8 and returns the 6x6 rect at 2,2.
QRect Frame3D(QPainter& painter, QRect rect, const QColor& topColor, const QColor& bottomColor, int width)
{
    // The loop stops once the rect has collapsed, so a width larger than half the size draws no
    // more rings than fit.
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        painter.setPen(topColor);
        painter.drawLine(rect.left(), rect.bottom(), rect.left(), rect.top());
        painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        // The right and bottom edges are drawn after the top and left ones, so the top-right and
        // bottom-left corner pixels end up in bottomColor.
        painter.setPen(bottomColor);
        painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        painter.drawLine(rect.right(), rect.bottom(), rect.left(), rect.bottom());
        rect.adjust(1, 1, -1, -1);
    }
    return rect;
}

// ---------------------------------------------------------------------------
// TCustomPanel
// ---------------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner)
    : TCustomControl(AOwner)
{
}

void TCustomPanel::SetBevelOuter(TBevelCut value)
{
    FBevelOuter = value;
    AdjustClientRect();
}

void TCustomPanel::SetBevelInner(TBevelCut value)
{
    FBevelInner = value;
    AdjustClientRect();
}

void TCustomPanel::SetBevelWidth(int value)
{
    // A bevel is at least one pixel wide, while a border may be zero.
    FBevelWidth = value < 1 ? 1 : value;
    AdjustClientRect();
}

void TCustomPanel::SetBorderWidth(int value)
{
    FBorderWidth = value < 0 ? 0 : value;
    AdjustClientRect();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value)
{
    FBorderStyle = value;
    AdjustClientRect();
}

void TCustomPanel::SetAlignment(TAlignment value)
{
    FAlignment = value;
    AsWidget()->update();
}

void TCustomPanel::SetTextRaw(const QString& text)
{
    FCaption = text;
    AsWidget()->update();
}

// The inset must match what Paint draws: one pixel for bsSingle plus the border width plus one
// bevel width per bevel that is not bvNone. For example, border 2, a raised outer bevel of width 1
// and bsSingle give margins of 4 on every side.
void TCustomPanel::AdjustClientRect()
{
    int inset = FBorderWidth;
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    if (FBorderStyle == bsSingle)
        inset += 1;
    QWidget* widget = AsWidget();
    widget->setContentsMargins(inset, inset, inset, inset);
    // Aligned children are laid out again, because the margins they align within have just
    // changed.
    AlignChildControls(widget);
    widget->update();
}

void TCustomPanel::WndProc(TMessage& message)
{
    // Paint events are handled here and not passed on to TCustomControl::WndProc; a QPainter on
    // the widget may only be opened while such an event is being handled.
    if (message.Event && message.Event->type() == QEvent::Paint) {
        QPainter painter(AsWidget());
        Paint(painter);
        message.Result = 1;
        return;
    }
    TCustomControl::WndProc(message);
}

void TCustomPanel::Paint(QPainter& painter)
{
    QWidget* widget = AsWidget();
    QRect rect = widget->rect();
    const QColor face = FaceOf(Color());
    painter.fillRect(rect, face);
    if (FBorderStyle == bsSingle)
        rect = Frame3D(painter, rect, ColorToQColor(clWindowFrame), ColorToQColor(clWindowFrame), 1);
    const auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        // bvSpace draws a ring in the face colour, so it takes up room without being visible.
        const QColor top = cut == bvLowered ? Shadow() : cut == bvRaised ? Highlight() : face;
        const QColor bottom = cut == bvLowered ? Highlight() : cut == bvRaised ? Shadow() : face;
        rect = Frame3D(painter, rect, top, bottom, FBevelWidth);
    };
    bevel(FBevelOuter);
    // The border width is a face-coloured band between the two bevels, which matches the order
    // that AdjustClientRect counts.
    rect = Frame3D(painter, rect, face, face, FBorderWidth);
    bevel(FBevelInner);
    if (!FCaption.isEmpty()) {
        painter.setPen(widget->isEnabled() ? widget->palette().color(QPalette::WindowText)
                                           : widget->palette().color(QPalette::Disabled, QPalette::WindowText));
        const int h = FAlignment == taLeftJustify ? Qt::AlignLeft : FAlignment == taRightJustify ? Qt::AlignRight
                                                                                                 : Qt::AlignHCenter;
        // TextShowMnemonic underlines the character after an ampersand instead of showing the
        // ampersand.
        painter.drawText(rect, h | Qt::AlignVCenter | Qt::TextShowMnemonic, FCaption);
    }
}

TPanel::TPanel(TComponent* AOwner)
    : TQtControl<QWidget, TCustomPanel>(AOwner)
{
    resize(185, 41);
    // The default raised outer bevel needs a one-pixel margin before any setter has run.
    AdjustClientRect();
}

// ---------------------------------------------------------------------------
// TBevel
// ---------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner)
    : TQtControl<QWidget, TGraphicControl>(AOwner)
{
    resize(50, 50);
    // Mouse events pass through the bevel to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::SetShape(TBevelShape value)
{
    FShape = value;
    update();
}

void TBevel::SetStyle(TBevelStyle value)
{
    FStyle = value;
    update();
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A lowered bevel puts the shadow on its top and left and the highlight on its bottom and
    // right; a raised one swaps them.
    const QColor first = FStyle == bsLowered ? Shadow() : Highlight();
    const QColor second = FStyle == bsLowered ? Highlight() : Shadow();
    const QRect r = rect();
    switch (FShape) {
    case bsBox:
        Frame3D(painter, r, first, second, 1);
        break;
    case bsFrame: {
        // bsFrame draws two one-pixel rings offset by one pixel, the first colour up and left, the
        // second down and right.
        Frame3D(painter, r.adjusted(0, 0, -1, -1), first, first, 1);
        Frame3D(painter, r.adjusted(1, 1, 0, 0), second, second, 1);
        break;
    }
    case bsTopLine:
        painter.setPen(first);
        painter.drawLine(r.left(), 0, r.right(), 0);
        painter.setPen(second);
        painter.drawLine(r.left(), 1, r.right(), 1);
        break;
    case bsBottomLine:
        painter.setPen(first);
        painter.drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
        painter.setPen(second);
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        break;
    case bsLeftLine:
        painter.setPen(first);
        painter.drawLine(0, r.top(), 0, r.bottom());
        painter.setPen(second);
        painter.drawLine(1, r.top(), 1, r.bottom());
        break;
    case bsRightLine:
        painter.setPen(first);
        painter.drawLine(r.right() - 1, r.top(), r.right() - 1, r.bottom());
        painter.setPen(second);
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
        break;
    case bsSpacer:
        break;
    }
}

// ---------------------------------------------------------------------------
// TShape
// ---------------------------------------------------------------------------

TShape::TShape(TComponent* AOwner)
    : TQtControl<QWidget, TGraphicControl>(AOwner)
    , FBrush(new TBrush())
    , FPen(new TPen())
{
    // Parenting the brush and pen to the shape makes Qt delete them together with it.
    FBrush->setParent(this);
    FPen->setParent(this);
    resize(65, 65);
    // Any change to the brush or pen repaints the shape; qOverload<> picks the update() that takes
    // no arguments.
    connect(FBrush, &TBrush::Changed, this, qOverload<>(&QWidget::update));
    connect(FPen, &TPen::Changed, this, qOverload<>(&QWidget::update));
}

void TShape::SetShape(TShapeType value)
{
    FShape = value;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // This relies on the enum order: the rounded and elliptic types, from stRoundRect onward, are
    // antialiased, while rectangles stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, FShape >= stRoundRect);
    painter.setPen(FPen->QtPen());
    painter.setBrush(FBrush->QtBrush());
    // The pen is drawn inside the bounds, as the platform draws shapes.
    const int inset = FPen->Style() == psClear ? 0 : FPen->Width() / 2;
    // An odd pen width trims one more pixel on the right and bottom. For example, width 3 on a
    // 65x65 shape gives inset 1 and the rect at 1,1 sized 62x62.
    QRectF r = QRectF(rect()).adjusted(inset, inset, -inset - (FPen->Width() % 2 ? 1 : 0),
                                       -inset - (FPen->Width() % 2 ? 1 : 0));
    // Square types use the largest centred square. For example, 80x40 becomes the 40x40 square at
    // x offset 20.
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        const qreal side = qMin(r.width(), r.height());
        r = QRectF(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
    }
    switch (FShape) {
    case stRectangle:
    case stSquare:
        painter.drawRect(r);
        break;
    case stRoundRect:
    case stRoundSquare: {
        // The corner radius is a quarter of the shorter side.
        const qreal radius = qMin(r.width(), r.height()) / 4;
        painter.drawRoundedRect(r, radius, radius);
        break;
    }
    case stEllipse:
    case stCircle:
        painter.drawEllipse(r);
        break;
    }
}

// ---------------------------------------------------------------------------
// TSplitter
// ---------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* AOwner)
    : TQtControl<QWidget, TGraphicControl>(AOwner)
{
    resize(3, 100);
    SetAlign(alLeft);
    UpdateCursor();
}

TSplitter::~TSplitter()
{
    // The rubber band is parented to the splitter's parent and not to the splitter, so the
    // splitter deletes it itself.
    delete FLine;
}

void TSplitter::SetBeveled(bool value)
{
    FBeveled = value;
    update();
}

void TSplitter::UpdateCursor()
{
    setCursor(Align() == alTop || Align() == alBottom ? Qt::SplitVCursor : Qt::SplitHCursor);
}

// The probe point is one pixel before the leading edge for alLeft and alTop, and just past the
// trailing edge for alRight and alBottom. For example, an alLeft splitter at x=100 probes x=99.
// The first visible, enabled sibling that contains the point is returned, in the order the parent
// lists its children.
TControl* TSplitter::FindControl() const
{
    QWidget* parent = parentWidget();
    if (!parent)
        return nullptr;
    QPoint p = pos();
    switch (Align()) {
    case alLeft: p.rx() -= 1; break;
    case alRight: p.rx() += width(); break;
    case alTop: p.ry() -= 1; break;
    case alBottom: p.ry() += height(); break;
    default: return nullptr;
    }
    for (QObject* child : parent->children()) {
        auto* control = dynamic_cast<TControl*>(child);
        if (!control || control == this || control->HasState(csDestroying))
            continue;
        QWidget* widget = control->AsWidget();
        if (widget->isHidden() || !widget->isEnabled())
            continue;
        QRect r = widget->geometry();
        // A control of no width or height still counts on its near side.
        if (r.width() == 0)
            r.adjust(Align() == alLeft || Align() == alTop ? -1 : 0, 0, Align() == alLeft || Align() == alTop ? 0 : 1, 0);
        if (r.height() == 0)
            r.adjust(0, Align() == alLeft || Align() == alTop ? -1 : 0, 0, Align() == alLeft || Align() == alTop ? 0 : 1);
        if (r.contains(p))
            return control;
    }
    return nullptr;
}

// accept starts as true; the handler may change newSize in place or refuse it.
bool TSplitter::CanResize(int& newSize)
{
    bool accept = true;
    if (OnCanResize.Assigned())
        OnCanResize(this, newSize, accept);
    return accept;
}

void TSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    UpdateCursor();
    FControl = FindControl();
    if (!FControl)
        return;
    FControlWidget = FControl->AsWidget();
    FDragging = true;
    FDownPos = event->globalPosition().toPoint();
    const bool horizontal = Align() == alLeft || Align() == alRight;
    FStartSize = horizontal ? FControl->Width() : FControl->Height();
    FNewSize = FStartSize;
    // The most the control may take: what the other controls aligned on
    // the same axis leave, less MinSize for the one that fills the rest.
    QWidget* parent = parentWidget();
    // The loop also subtracts the target control and the splitter itself, since both are aligned
    // on this axis, and the target's size is added back at the end. For example, contents width
    // 500, MinSize 30, target 100, splitter 3 and a right-aligned 50 give 500-30-100-3-50+100 =
    // 417.
    FMaxSize = (horizontal ? parent->contentsRect().width() : parent->contentsRect().height()) - FMinSize;
    for (QObject* child : parent->children()) {
        auto* control = dynamic_cast<TControl*>(child);
        if (!control || control->AsWidget()->isHidden())
            continue;
        if (horizontal && (control->Align() == alLeft || control->Align() == alRight))
            FMaxSize -= control->Width();
        if (!horizontal && (control->Align() == alTop || control->Align() == alBottom))
            FMaxSize -= control->Height();
    }
    FMaxSize += FStartSize;
}

void TSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragging || !FControlWidget)
        return;
    // Global coordinates keep the delta steady while rsUpdate moves the splitter under the cursor.
    const QPoint delta = event->globalPosition().toPoint() - FDownPos;
    int size = FStartSize;
    switch (Align()) {
    case alLeft: size += delta.x(); break;
    // For alRight and alBottom, dragging toward the control's far side makes it larger, hence the
    // subtraction.
    case alRight: size -= delta.x(); break;
    case alTop: size += delta.y(); break;
    case alBottom: size -= delta.y(); break;
    default: break;
    }
    int newSize = size;
    if (newSize < FMinSize)
        newSize = FMinSize;
    else if (newSize > FMaxSize)
        newSize = FMaxSize;
    bool accepted = false;
    GuardEvent([&] { accepted = CanResize(newSize); });
    if (!accepted)
        return; // the last accepted size stays
    // Snapping comes after the handler has accepted. For example, with MinSize 30 a drag to 20 is
    // clamped to 30 and, once accepted, becomes 0.
    if (newSize <= FMinSize && FAutoSnap)
        newSize = 0;
    FNewSize = newSize;
    // rsLine and rsPattern both show the rubber band; rsNone only records FNewSize, which is
    // applied on release.
    if (FResizeStyle == rsUpdate)
        UpdateControlSize();
    else if (FResizeStyle != rsNone)
        ShowLine(newSize);
}

void TSplitter::ShowLine(int newSize)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // The band is created once, on first use, and reused.
    if (!FLine)
        FLine = new QRubberBand(QRubberBand::Line, parent);
    const QRect control = FControlWidget->geometry();
    QRect line;
    switch (Align()) {
    // The line marks where the splitter would stand after the resize. For example, a control at
    // left 0 with newSize 150 puts the line at x=150.
    case alLeft: line = QRect(control.left() + newSize, y(), width(), height()); break;
    case alRight: line = QRect(control.right() + 1 - newSize - width(), y(), width(), height()); break;
    case alTop: line = QRect(x(), control.top() + newSize, width(), height()); break;
    case alBottom: line = QRect(x(), control.bottom() + 1 - newSize - height(), width(), height()); break;
    default: return;
    }
    FLine->setGeometry(line);
    FLine->show();
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !FDragging)
        return;
    FDragging = false;
    if (FLine)
        FLine->hide();
    // FControlWidget is a QPointer, so it becomes null if the control was destroyed during the
    // drag, and then nothing is applied.
    if (!FControlWidget)
        return;
    // This runs even after live rsUpdate resizing; UpdateControlSize skips a size that already
    // matches.
    UpdateControlSize();
    if (OnMoved.Assigned())
        GuardEvent([this] { OnMoved(this); });
}

void TSplitter::UpdateControlSize()
{
    if (!FControlWidget || !FControl)
        return;
    const QRect r = FControlWidget->geometry();
    switch (Align()) {
    case alLeft:
        if (r.width() != FNewSize)
            FControl->SetWidth(FNewSize);
        break;
    case alRight:
        // The far edge stays fixed. For example, left 300 and width 100 with FNewSize 150 give
        // SetBounds(250, top, 150, height).
        if (r.width() != FNewSize)
            FControl->SetBounds(r.left() + r.width() - FNewSize, r.top(), FNewSize, r.height());
        break;
    case alTop:
        if (r.height() != FNewSize)
            FControl->SetHeight(FNewSize);
        break;
    case alBottom:
        if (r.height() != FNewSize)
            FControl->SetBounds(r.left(), r.top() + r.height() - FNewSize, r.width(), FNewSize);
        break;
    default:
        break;
    }
}

void TSplitter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), FaceOf(Color()));
    if (FBeveled)
        Frame3D(painter, rect(), Highlight(), Shadow(), 1);
}

// ---------------------------------------------------------------------------
// TRadioGroup
// ---------------------------------------------------------------------------

void TCustomRadioGroup::SetItems(TStrings* items)
{
    // The items are copied into the group's own list; a null list is ignored.
    if (items)
        Items()->Assign(*items);
}

TRadioGroup::TRadioGroup(TComponent* AOwner)
    : TQtControl<QGroupBox, TCustomRadioGroup>(AOwner)
    , FItems(new TStringList())
{
    resize(185, 105);
    // Every change to the list rebuilds the buttons through ItemsChanged.
    FItems->OnChange = MethodOf(this, &TRadioGroup::ItemsChanged);
}

TRadioGroup::~TRadioGroup()
{
    // The handler is detached first, so deleting the list cannot reach ItemsChanged while the
    // group is being destroyed.
    FItems->OnChange.Clear();
    delete FItems;
}

TGroupButton::TGroupButton(TRadioGroup* RadioGroup)
    : TRadioButton(RadioGroup)
{
    // The button is both owned by the group (through the base constructor) and placed inside it as
    // a child control.
    SetParent(RadioGroup);
}

void TRadioGroup::ItemsChanged(QObject*)
{
    FUpdating = true;
    // Buttons are only added or removed at the end, so the index captured in each toggled
    // connection stays correct.
    while (FButtons.size() > FItems->Count())
        FButtons.takeLast()->Free();
    while (FButtons.size() < FItems->Count()) {
        auto* button = new TGroupButton(this);
        const int index = static_cast<int>(FButtons.size());
        connect(button, &QRadioButton::toggled, this, [this, index](bool on) { ButtonToggled(index, on); });
        FButtons.append(button);
    }
    // As captions, so that a hook on a button sees its text arrive.
    for (int i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetCaption(FItems->Get(i));
    // An index past the shrunken list resets to none.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    for (int i = 0; i < FButtons.size(); ++i)
        FButtons[i]->setChecked(i == FItemIndex);
    FUpdating = false;
    ArrangeButtons();
}

void TRadioGroup::ButtonToggled(int index, bool on)
{
    // toggled fires for the button being unchecked as well, so only a check of a different button
    // counts.
    if (FUpdating || !on || index == FItemIndex)
        return;
    FItemIndex = index;
    if (OnClick.Assigned())
        GuardEvent([this] { OnClick(this); });
}

void TRadioGroup::SetItemIndex(int index)
{
    // Any index outside -1..Count-1 is treated as -1.
    if (index < -1 || index >= FItems->Count())
        index = -1;
    if (index == FItemIndex)
        return;
    if (index < 0) {
        FUpdating = true;
        // Exclusive buttons cannot all be off unless exclusiveness pauses.
        for (QRadioButton* button : FButtons) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
        FUpdating = false;
        // This path sets FItemIndex itself, and with FUpdating set no OnClick fires.
        FItemIndex = -1;
        return;
    }
    // Checking the button fires toggled, and ButtonToggled then stores FItemIndex and fires
    // OnClick.
    FButtons[index]->setChecked(true);
}

void TRadioGroup::SetColumns(int value)
{
    // Columns are kept between 1 and 16.
    FColumns = qBound(1, value, 16);
    ArrangeButtons();
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons()
{
    if (FButtons.isEmpty())
        return;
    const QRect area = contentsRect().adjusted(8, 0, -8, 0);
    const int count = static_cast<int>(FButtons.size());
    // Buttons fill column by column. For example, 5 items in 2 columns give 3 rows: items 0 to 2
    // go in column 0 and items 3 and 4 in column 1. Each button is centred vertically in its row.
    const int rows = (count + FColumns - 1) / FColumns;
    const int columnWidth = area.width() / FColumns;
    const int rowHeight = rows > 0 ? area.height() / rows : area.height();
    for (int i = 0; i < count; ++i) {
        const int column = i / rows;
        const int row = i % rows;
        const int h = FButtons[i]->sizeHint().height();
        FButtons[i]->setGeometry(area.left() + column * columnWidth, area.top() + row * rowHeight + (rowHeight - h) / 2,
                                 columnWidth, h);
    }
}
