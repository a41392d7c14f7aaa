#pragma once
// Where a data window draws an item's text outside an editor (a free-form field, a band object,
// a grid cell), a figure too wide for its room shows as "####" (fitFigure), never with its
// leading digits cut off.
#include <QLabel>
#include <QStyledItemDelegate>

namespace rt {

// A label that draws a too wide figure as "####"; text() keeps the whole figure.
class FigureLabel : public QLabel
{
public:
    explicit FigureLabel(QWidget *parent = nullptr) : QLabel(parent) {}
    // What the label draws: its text, or "####" when a figure does not fit.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A grid cell's text as drawn in its rect, fitted the same way.
void fitFigureCell(QStyleOptionViewItem &option);

// A grid column's cells shown without an edit style (computed fields): fitted likewise.
class FigureCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace rt
