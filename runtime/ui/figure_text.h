#pragma once
// Where a data window draws an item's text outside an editor (a free-form field, a band object,
// a grid cell), a figure too wide for its room is drawn whole, narrowed across to fit
// (figureScale), never with its leading digits cut off nor hidden.
#include <QLabel>
#include <QStyledItemDelegate>

namespace rt {

// A label that draws a too wide figure narrowed into its room.
class FigureLabel : public QLabel
{
public:
    explicit FigureLabel(QWidget *parent = nullptr) : QLabel(parent) {}
    // How much narrower the label draws its text: 1 when it fits, or is no figure.
    qreal shownScale() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The indent QLabel keeps on its aligned side: its own, or half an x beside a frame.
    qreal inset() const;
};

// How much narrower a grid cell's text is drawn in its rect (`option` as initStyleOption
// leaves it).
qreal cellScale(const QStyleOptionViewItem &option);
// Paints a grid cell as the style does, a too wide figure narrowed into the cell.
void paintFigureCell(QPainter *painter, const QStyleOptionViewItem &option);

// A grid column's cells shown without an edit style (computed fields): fitted likewise.
class FigureCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace rt
