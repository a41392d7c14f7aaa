/*
 * Lists one column of a model as lines of equal height, so that every position is plain arithmetic
 * on the top row and the line height. The scroll bar's value is the top row: updateGeometries
 * gives it its range, scrollTo moves it, and scrollContentsBy answers a move by repainting.
 * Painting, hit testing and selection turn a y into a row through rowAt, and visualRect does the
 * reverse, so what is drawn and what is clicked agree. The line height is measured from the first
 * entry when first needed and cached until the model, column, font or style changes.
 */
#include "ui/entry_list_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace rt {

EntryListView::EntryListView(QWidget *parent) : QAbstractItemView(parent)
{
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(ScrollPerItem);
}

void EntryListView::setModelColumn(int column)
{
    // A negative column falls back to 0. The cached height goes too, since the first entry of
    // another column may ask for another height.
    m_column = std::max(0, column);
    m_lineHeight = 0;
    viewport()->update();
}

int EntryListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int EntryListView::topRow() const
{
    return verticalScrollBar()->value();
}

void EntryListView::setModel(QAbstractItemModel *model)
{
    // Dropped before the base class takes the model, so that a layout made during that call does
    // not reuse the old model's height.
    m_lineHeight = 0;
    QAbstractItemView::setModel(model);
}

void EntryListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_lineHeight = 0;
    QAbstractItemView::changeEvent(event);
}

int EntryListView::lineHeight() const
{
    if (m_lineHeight > 0)
        return m_lineHeight;
    // At least 1, because rowAt and rowsInSight divide by the line height.
    const int height = std::max(1, fontMetrics().height());
    if (!model() || rowCount() == 0)
        return height; // measured again once there is an entry
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex first = model()->index(0, m_column, rootIndex());
    m_lineHeight = std::max(height, itemDelegateForIndex(first)->sizeHint(option, first).height());
    return m_lineHeight;
}

int EntryListView::rowAt(int y) const
{
    return topRow() + std::max(0, y) / lineHeight();
}

int EntryListView::rowsInSight() const
{
    return std::max(1, viewport()->height() / lineHeight());
}

QRect EntryListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() != m_column || index.parent() != rootIndex())
        return {};
    // An entry out of sight still gets a valid rect, with a negative y above the top row or a y
    // past the viewport below it.
    return {0, (index.row() - topRow()) * lineHeight(), viewport()->width(), lineHeight()};
}

void EntryListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    const int sight = rowsInSight();
    int top = topRow();
    // With 8 entries in sight, row 20 at the bottom puts row 13 on top, and at the centre row 16.
    // EnsureVisible moves no further than it must: from top 0, row 8 gives top 1.
    switch (hint) {
    case PositionAtTop: top = row; break;
    case PositionAtBottom: top = row - sight + 1; break;
    case PositionAtCenter: top = row - sight / 2; break;
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + sight)
            top = row - sight + 1;
        break;
    }
    // The bar holds the value within its range, so a top before the first row or too near the end
    // needs no check here.
    verticalScrollBar()->setValue(top);
}

QModelIndex EntryListView::indexAt(const QPoint &point) const
{
    // Points outside are turned away first, because rowAt would take a negative y for the top row.
    if (!model() || point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int row = rowAt(point.y());
    return row < rowCount() ? model()->index(row, m_column, rootIndex()) : QModelIndex();
}

QModelIndex EntryListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = rowCount();
    if (count == 0)
        return {};
    // Without a current entry the row is -1: MoveDown then lands on row 0, and the clamp below
    // brings MoveUp there too.
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    int row = current;
    switch (action) {
    case MoveUp:
    case MovePrevious: row = current - 1; break;
    case MoveDown:
    case MoveNext: row = current + 1; break;
    case MovePageUp: row = current - rowsInSight(); break;
    case MovePageDown: row = current + rowsInSight(); break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = count - 1; break;
    default: return currentIndex();
    }
    return model()->index(std::clamp(row, 0, count - 1), m_column, rootIndex());
}

int EntryListView::verticalOffset() const
{
    // In pixels, while the scroll bar counts entries.
    return topRow() * lineHeight();
}

bool EntryListView::isIndexHidden(const QModelIndex &index) const
{
    return index.column() != m_column;
}

void EntryListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!model() || !selectionModel())
        return;
    const QRect within = rect.normalized();
    const int first = rowAt(within.top());
    const int last = std::min(rowCount() - 1, rowAt(within.bottom()));
    // No entry lies under the rect (it is below the last one, or the list is empty). The command
    // is still carried out, so one that clears drops the old selection.
    if (first > last) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    selectionModel()->select(QItemSelection(model()->index(first, m_column, rootIndex()),
                                            model()->index(last, m_column, rootIndex())),
                             command);
}

QRegion EntryListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const int top = topRow();
    // One row past those wholly in sight, which takes in an entry cut off by the bottom edge.
    const int bottom = top + rowsInSight();
    for (const QItemSelectionRange &range : selection) {
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        if (first <= last && range.left() <= m_column && m_column <= range.right())
            region += QRect(0, (first - top) * lineHeight(), viewport()->width(), (last - first + 1) * lineHeight());
    }
    return region;
}

void EntryListView::updateGeometries()
{
    const int sight = rowsInSight();
    // With 100 entries and 8 in sight the range is 0 to 92, and 92 shows rows 92 to 99. A list
    // that fits gets 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, rowCount() - sight));
    verticalScrollBar()->setPageStep(sight);
    verticalScrollBar()->setSingleStep(1);
    QAbstractItemView::updateGeometries();
}

void EntryListView::scrollContentsBy(int, int)
{
    // The distances are in entries, not pixels, so the viewport is redrawn rather than shifted by
    // them.
    viewport()->update();
}

void EntryListView::paintEvent(QPaintEvent *event)
{
    if (!model())
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The entries the parts to paint cross, no others: a new highlight repaints two entries.
    const QModelIndex current = currentIndex();
    int painted = -1; // the last entry painted: the parts come top to bottom
    for (const QRect &area : event->region()) {
        const int first = std::max(painted + 1, rowAt(area.top()));
        const int last = std::min(rowCount() - 1, rowAt(area.bottom()));
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model()->index(row, m_column, rootIndex());
            QStyleOptionViewItem entry = option;
            entry.rect = visualRect(index);
            if (selectionModel() && selectionModel()->isSelected(index))
                entry.state |= QStyle::State_Selected;
            if (index == current && hasFocus())
                entry.state |= QStyle::State_HasFocus;
            itemDelegateForIndex(index)->paint(&painter, entry, index);
            painted = row;
        }
    }
}

} // namespace rt
