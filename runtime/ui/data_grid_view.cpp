#include "ui/data_grid_view.h"

#include "core/units.h"
#include "ui/data_store_model.h"
#include "ui/edit_style_delegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>
#include <numeric>

namespace rt {

namespace {

constexpr int IndicatorMargin = 18;

bool plainlyHidden(const PropertyText &visible)
{
    return !visible.isExpression() && visible.text.trimmed() == u"0";
}

} // namespace

DataGridView::DataGridView(DataStoreModel &model, QWidget *parent) : QTableView(parent), m_model(model)
{
    setModel(&model);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    viewport()->setMouseTracking(true);
    relayout();
}

void DataGridView::setDelegate(int column, EditStyleDelegate *delegate)
{
    setItemDelegateForColumn(column, delegate);
}

// Only detail objects are grid columns; they line up by their x positions.
void DataGridView::relayout()
{
    const DataStore *store = m_model.store();
    if (!store)
        return;
    const Definition &def = store->definition();
    struct Placed
    {
        int column;
        int x;
    };
    std::vector<Placed> order;
    for (int mc = 0; mc < m_model.columnCount(); ++mc) {
        const DataStoreModel::Object *o = m_model.object(mc);
        bool shown = true;
        Geometry g;
        switch (o->kind) {
        case DataStoreModel::ObjectKind::Column: {
            const ColumnDef &c = def.columns[size_t(o->index)];
            shown = c.band == BandKind::Detail && !plainlyHidden(c.visible);
            g = c.geometry;
            break;
        }
        case DataStoreModel::ObjectKind::Compute:
            shown = !plainlyHidden(def.computes[size_t(o->index)].visible);
            g = def.computes[size_t(o->index)].geometry;
            break;
        case DataStoreModel::ObjectKind::Picture:
            shown = !plainlyHidden(def.pictures[size_t(o->index)].visible);
            g = def.pictures[size_t(o->index)].geometry;
            break;
        }
        setColumnHidden(mc, !shown);
        if (g.width > 0)
            setColumnWidth(mc, units::toPixelsX(g.width));
        order.push_back({mc, g.x});
    }
    std::stable_sort(order.begin(), order.end(), [](const Placed &a, const Placed &b) { return a.x < b.x; });
    for (int visual = 0; visual < int(order.size()); ++visual)
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(order[size_t(visual)].column), visual);
    if (def.bands.detail > 0)
        verticalHeader()->setDefaultSectionSize(units::toPixelsY(def.bands.detail));
    if (def.bands.header > 0)
        horizontalHeader()->setFixedHeight(units::toPixelsY(def.bands.header));
    updateIndicatorMargin();
}

void DataGridView::updateIndicatorMargin()
{
    const bool shown = m_model.hasRowIndicator();
    verticalHeader()->setVisible(shown);
    if (shown)
        verticalHeader()->setFixedWidth(IndicatorMargin);
}

void DataGridView::showCurrent(int row, int column)
{
    updateIndicatorMargin();
    if (row < 1 || row > m_model.rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model.index(row - 1, std::max(column, 0));
    if (column >= 0)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::Clear);
    scrollTo(index);
}

QWidget *DataGridView::openEditor(int row, int column)
{
    closeEditor();
    const QModelIndex index = m_model.index(row - 1, column);
    if (!index.isValid())
        return nullptr;
    openPersistentEditor(index);
    m_editorIndex = index;
    m_editor = indexWidget(index);
    return m_editor;
}

void DataGridView::closeEditor()
{
    QWidget *editor = m_editor;
    m_editor = nullptr;
    // Also while a message box holds the focus: the window's focus must not return to a
    // closed editor.
    QWidget *focus = window()->focusWidget();
    if (editor && focus && (editor == focus || editor->isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
    if (m_editorIndex.isValid())
        closePersistentEditor(m_editorIndex);
    m_editorIndex = QPersistentModelIndex();
}

void DataGridView::scrollToRow(int row)
{
    if (row >= 1 && row <= m_model.rowCount())
        scrollTo(m_model.index(row - 1, std::max(0, currentIndex().column())), PositionAtTop);
}

int DataGridView::pageRows() const
{
    const int height = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / height - 1);
}

QRect DataGridView::objectRect(const QString &object, int row) const
{
    const int column = m_model.columnOf(object);
    if (column < 0 || isColumnHidden(column)) {
        if (row != 0)
            return QRect();
        // A heading text: "<column>_t".
        for (int mc = 0; mc < m_model.columnCount(); ++mc) {
            if (m_model.headingName(mc).compare(object, Qt::CaseInsensitive) == 0 && !isColumnHidden(mc)) {
                const QHeaderView *h = horizontalHeader();
                const QRect r(h->sectionViewportPosition(mc), 0, h->sectionSize(mc), h->height());
                return QRect(h->viewport()->mapTo(this, r.topLeft()), r.size());
            }
        }
        return QRect();
    }
    if (row < 1 || row > m_model.rowCount())
        return QRect();
    const QRect r = visualRect(m_model.index(row - 1, column));
    return QRect(viewport()->mapTo(this, r.topLeft()), r.size());
}

ViewHit DataGridView::hitAt(const QPoint &viewportPos) const
{
    ViewHit hit;
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return hit;
    hit.row = index.row() + 1;
    hit.object = m_model.object(index.column())->name;
    hit.column = index.column();
    return hit;
}

void DataGridView::press(QMouseEvent *event, bool doubleClick)
{
    ViewPress p;
    p.hit = hitAt(event->position().toPoint());
    p.position = viewport()->mapTo(this, event->position().toPoint());
    p.button = event->button();
    p.doubleClick = doubleClick;
    event->accept();
    reportPress(p);
}

void DataGridView::mousePressEvent(QMouseEvent *event)
{
    press(event, false);
}

void DataGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    press(event, true);
}

void DataGridView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void DataGridView::mouseMoveEvent(QMouseEvent *event)
{
    const ViewHit hit = hitAt(event->position().toPoint());
    reportMove(hit, viewport()->mapTo(this, event->position().toPoint()));
    const QString pointer = hit.object.isEmpty() || !m_model.store()
                                ? QString()
                                : m_model.store()->describe(hit.object + QStringLiteral(".pointer"));
    if (const auto shape = cursorForPointer(pointer))
        viewport()->setCursor(*shape);
    else
        viewport()->unsetCursor();
    event->accept();
}

// Qt would pick a current item of its own when the grid takes the focus.
void DataGridView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_editor && m_editor->isVisible())
        m_editor->setFocus(event->reason());
}

QModelIndex DataGridView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return currentIndex();
}

void DataGridView::keyboardSearch(const QString &)
{
}

bool DataGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        ViewPress p;
        const int column = horizontalHeader()->logicalIndexAt(pos);
        if (column >= 0)
            p.hit.object = m_model.headingName(column);
        p.position = horizontalHeader()->viewport()->mapTo(this, pos);
        p.button = mouse->button();
        p.doubleClick = event->type() == QEvent::MouseButtonDblClick;
        reportPress(p);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace rt
