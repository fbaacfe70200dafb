#pragma once
// The fixed parts of a data grid, painted in the platform's flat button
// style: the title row (one or more lines; a column with a group title shows
// it in its upper line, spanning its neighbours of the same group, and its
// own title below) and the indicator column (the mark of the current record:
// a triangle while browsing, a bar while it is edited).
#include <QHeaderView>

class TGridTitleHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TGridTitleHeader(QWidget* parent = nullptr);

    int TitleLines() const { return FLines; }
    void SetTitleLines(int lines);
    // Qt::AlignLeft or Qt::AlignHCenter or Qt::AlignRight.
    Qt::Alignment TitleAlignment() const { return FAlignment; }
    void SetTitleAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QString GroupOf(int logicalIndex) const;
    // The rectangle that the group of logicalIndex spans, in viewport
    // coordinates, over the height of one title line.
    QRect GroupRect(int logicalIndex, const QRect& sectionRect, int lineHeight) const;

    int FLines = 1;
    Qt::Alignment FAlignment = Qt::AlignLeft;
};

class TGridModel;

class TGridIndicator : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int IndicatorWidth = 11;

    explicit TGridIndicator(QWidget* parent = nullptr);
    void SetGridModel(TGridModel* model) { FGridModel = model; }

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TGridModel* FGridModel = nullptr;
};

// The flat raised cell of the fixed parts, and its edge alone (light on
// the top and left, shadow on the bottom and right).
void PaintFixedCell(QPainter* painter, const QRect& rect);
void PaintFixedCellEdges(QPainter* painter, const QRect& rect);
