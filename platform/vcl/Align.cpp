// Alignment and anchors of child controls, as the platform lays them out.
//
// Inside the container's client area (its contents rectangle: a panel's
// bevels and a group box's frame and title are outside it) the visible
// aligned children are placed in this order: top ones from the top down and
// bottom ones from the bottom up, both across the full width; then left and
// right ones across the height that is left; then client ones fill the rest.
// Among the children of one alignment the current position decides the order
// (the top-most alTop first, the bottom-most alBottom first, and so on); so a
// splitter stays between the controls it sits between. A main-menu bar of the container takes the very top.
//
// A child that is not aligned keeps its distances to the edges named by its
// anchors: anchored left and right it stretches, right only it moves, neither
// it keeps its place relative to the centre.
#include <QMenuBar>
#include <QSet>

#include "platform/vcl/Controls.h"

namespace {

struct Child {
    TControl* control;
    QWidget* widget;
};

// Whether a goes before b among the controls of one alignment: the one
// nearer the edge it is aligned to; the control whose change started the
// layout keeps the first place among equals at the top and left, as on the
// platform.
bool InsertBefore(TAlign align, const Child& a, const Child& b)
{
    const QRect ra = a.widget->geometry();
    const QRect rb = b.widget->geometry();
    switch (align) {
    case alTop: return ra.top() < rb.top();
    case alBottom: return ra.top() + ra.height() >= rb.top() + rb.height();
    case alLeft: return ra.left() < rb.left();
    case alRight: return ra.left() + ra.width() >= rb.left() + rb.width();
    default: return false;
    }
}

void Place(QWidget* widget, const QRect& bounds)
{
    const QRect r(bounds.topLeft(), QSize(std::max(0, bounds.width()), std::max(0, bounds.height())));
    if (widget->geometry() == r)
        return;
    const QSize oldSize = widget->size();
    widget->setGeometry(r);
    // A hidden child gets no resize event; its own children must follow now.
    if (widget->size() != oldSize && !widget->isVisible())
        AlignChildControls(widget);
}

} // namespace

void AlignChildControls(QWidget* container, TControl* changed)
{
    if (!container)
        return;
    // A layout in progress moves children, which would start it again.
    static QSet<QWidget*> busy;
    if (busy.contains(container))
        return;
    busy.insert(container);

    QRect rect = container->contentsRect();
    QList<Child> children;
    for (QObject* object : container->children()) {
        if (!object->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(object);
        if (widget->isWindow())
            continue;
        if (auto* bar = qobject_cast<QMenuBar*>(widget); bar && !bar->isHidden()) {
            const int h = bar->sizeHint().height();
            Place(bar, QRect(rect.left(), rect.top(), rect.width(), h));
            rect.setTop(rect.top() + h);
            continue;
        }
        auto* control = dynamic_cast<TControl*>(widget);
        if (!control || control->HasState(csDestroying) || widget->isHidden())
            continue;
        children.append(Child { control, widget });
    }

    for (TAlign align : { alTop, alBottom, alLeft, alRight, alClient }) {
        QList<Child> line;
        for (const Child& c : children)
            if (c.control == changed && c.control->Align() == align)
                line.append(c);
        for (const Child& c : children) {
            if (c.control == changed || c.control->Align() != align)
                continue;
            qsizetype j = 0;
            while (j < line.size() && !InsertBefore(align, c, line.at(j)))
                ++j;
            line.insert(j, c);
        }
        for (const Child& c : line) {
            const QSize size = c.widget->size();
            switch (align) {
            case alTop:
                Place(c.widget, QRect(rect.left(), rect.top(), rect.width(), size.height()));
                rect.setTop(rect.top() + size.height());
                break;
            case alBottom:
                Place(c.widget, QRect(rect.left(), rect.bottom() + 1 - size.height(), rect.width(), size.height()));
                rect.setBottom(rect.bottom() - size.height());
                break;
            case alLeft:
                Place(c.widget, QRect(rect.left(), rect.top(), size.width(), rect.height()));
                rect.setLeft(rect.left() + size.width());
                break;
            case alRight:
                Place(c.widget, QRect(rect.right() + 1 - size.width(), rect.top(), size.width(), rect.height()));
                rect.setRight(rect.right() - size.width());
                break;
            case alClient:
                Place(c.widget, rect);
                break;
            default:
                break;
            }
        }
    }

    // Anchored children follow the change of the client area since their
    // bounds were set.
    const QSize client = container->contentsRect().size();
    for (const Child& c : children) {
        TControl* control = c.control;
        if (control->Align() != alNone || !control->AnchorRules.Valid)
            continue;
        const TAnchors anchors = control->Anchors();
        if (anchors == TAnchors(akLeft | akTop))
            continue;
        const QRect was = control->AnchorRules.Bounds;
        const int dx = client.width() - control->AnchorRules.ParentSize.width();
        const int dy = client.height() - control->AnchorRules.ParentSize.height();
        int left = was.left(), width = was.width(), top = was.top(), height = was.height();
        if ((anchors & akLeft) && (anchors & akRight))
            width += dx;
        else if (anchors & akRight)
            left += dx;
        else if (!(anchors & akLeft))
            left += dx / 2;
        if ((anchors & akTop) && (anchors & akBottom))
            height += dy;
        else if (anchors & akBottom)
            top += dy;
        else if (!(anchors & akTop))
            top += dy / 2;
        Place(c.widget, QRect(left, top, width, height));
    }

    busy.remove(container);
}
