/*
 * Paints the fixed parts of a data grid in the platform's button colours: a title header whose
 * sections can stack a group title over the column title, and a vertical indicator header that
 * marks the model's current row. Both use PaintFixedCell for the raised cell. The title header
 * reads titles and group titles from the model's headerData. The indicator asks its TGridModel for
 * the current row and data set state on each paint, so it marks nothing until SetGridModel is
 * called.
 */
#include "platform/datagrid/GridHeaders.h"

#include <QPainter>

#include "platform/datagrid/GridModel.h"
#include "platform/vcl/Graphics.h"

void PaintFixedCell(QPainter* painter, const QRect& rect)
{
    painter->fillRect(rect, ColorToQColor(clBtnFace));
    PaintFixedCellEdges(painter, rect);
}

void PaintFixedCellEdges(QPainter* painter, const QRect& rect)
{
    // QRect's right and bottom are the last pixels inside it, so all four lines lie on the
    // rectangle's own border pixels, light at the top and left and shadow at the bottom and right.
    painter->setPen(ColorToQColor(clBtnHighlight));
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(ColorToQColor(clBtnShadow));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
}

// ---------------------------------------------------------------------------
// Title row
// ---------------------------------------------------------------------------

TGridTitleHeader::TGridTitleHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionsMovable(false);
}

void TGridTitleHeader::SetTitleLines(int lines)
{
    // Fewer than one line is taken as one; updateGeometry lets the layout ask sizeHint for the new
    // height.
    FLines = lines < 1 ? 1 : lines;
    updateGeometry();
    viewport()->update();
}

void TGridTitleHeader::SetTitleAlignment(Qt::Alignment alignment)
{
    FAlignment = alignment;
    viewport()->update();
}

QSize TGridTitleHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // Each line gets the font height plus 2 pixels, plus 2 for the whole row: with a 13-pixel font
    // and two lines, 2 * 15 + 2 = 32.
    size.setHeight(FLines * (fontMetrics().height() + 2) + 2);
    return size;
}

QString TGridTitleHeader::GroupOf(int logicalIndex) const
{
    // With a single title line no group is ever shown, so paintSection takes its plain branch for
    // every column.
    if (!model() || FLines < 2)
        return QString();
    return model()->headerData(logicalIndex, Qt::Horizontal, TGridModel::GroupTitleRole).toString();
}

QRect TGridTitleHeader::GroupRect(int section, const QRect& sectionRect, int lineHeight) const
{
    const QString group = GroupOf(section);
    int first = visualIndex(section);
    int last = first;
    // Walks outward in visual order while the neighbour is shown and has the same group; a hidden
    // section ends the span even if the section past it shares the group.
    while (first > 0 && !isSectionHidden(logicalIndex(first - 1)) && GroupOf(logicalIndex(first - 1)) == group)
        --first;
    while (last + 1 < count() && !isSectionHidden(logicalIndex(last + 1)) && GroupOf(logicalIndex(last + 1)) == group)
        ++last;
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    return QRect(left, sectionRect.top(), right - left, lineHeight);
}

void TGridTitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const QString group = GroupOf(logicalIndex);
    const int margin = 2;
    painter->save();
    painter->setPen(ColorToQColor(clBtnText));
    if (group.isEmpty()) {
        PaintFixedCell(painter, rect);
        // PaintFixedCell leaves the shadow pen set, so the text pen is set again after each cell
        // is painted.
        painter->setPen(ColorToQColor(clBtnText));
        painter->drawText(rect.adjusted(margin, 1, -margin, -1), int(FAlignment | Qt::AlignVCenter) | Qt::TextWordWrap,
                          title);
        painter->restore();
        return;
    }
    // Upper line: this column's part of the group cell; the text is drawn
    // over the whole group and clipped to the part.
    const int lineHeight = rect.height() / FLines;
    const QRect upper(rect.left(), rect.top(), rect.width(), lineHeight);
    const QRect lower(rect.left(), rect.top() + lineHeight, rect.width(), rect.height() - lineHeight);
    const QRect span = GroupRect(logicalIndex, rect, lineHeight);
    // Each section of a group paints the whole span clipped to its own upper part, so the pieces
    // join into one cell with the group text placed over the full span.
    painter->setClipRect(upper);
    PaintFixedCell(painter, span);
    painter->setPen(ColorToQColor(clBtnText));
    painter->drawText(span.adjusted(margin, 1, -margin, -1), int(FAlignment | Qt::AlignVCenter), group);
    painter->setClipping(false);
    PaintFixedCell(painter, lower);
    painter->setPen(ColorToQColor(clBtnText));
    painter->drawText(lower.adjusted(margin, 1, -margin, -1), int(FAlignment | Qt::AlignVCenter), title);
    painter->restore();
}

// ---------------------------------------------------------------------------
// Indicator column
// ---------------------------------------------------------------------------

TGridIndicator::TGridIndicator(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    // The width stays at IndicatorWidth pixels; sizeHint reports the same width.
    setFixedWidth(IndicatorWidth);
}

QSize TGridIndicator::sizeHint() const
{
    return QSize(IndicatorWidth, QHeaderView::sizeHint().height());
}

void TGridIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    PaintFixedCell(painter, rect);
    // Every row gets a plain cell; only the model's current row gets a mark, and -1 (no current
    // row) matches no section.
    if (!FGridModel || logicalIndex != FGridModel->CurrentRow())
        return;
    TDataSet* dataSet = FGridModel->DataSet();
    // Edit or insert state draws a vertical bar, any other state a right-pointing triangle, both
    // centred in the cell.
    const bool editing = dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QPoint c = rect.center();
    painter->setPen(Qt::NoPen);
    painter->setBrush(ColorToQColor(clBtnText));
    if (editing) {
        painter->drawRect(QRect(c.x() - 1, c.y() - 4, 2, 9));
    } else {
        const QPoint triangle[3] = { QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()), QPoint(c.x() - 2, c.y() + 4) };
        painter->drawPolygon(triangle, 3);
    }
    painter->restore();
}
