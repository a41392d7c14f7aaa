/*
 * Lays out the detail objects of a DataStoreModel as a Qt table and reports mouse presses instead
 * of acting on them. relayout() derives order, widths and hidden columns from the definition, then
 * shareColumns() merges per-row alternatives into one section. From then on sectionOf() leads from
 * an object to the section that holds it, and shownIndex() from a section's cell to the object
 * seen on that row; geometry, hit testing and painting go through these two. Rows count from 1 in
 * the DataWindowView calls and from 0 in model indexes.
 */
#include "ui/data_grid_view.h"

#include "core/units.h"
#include "ui/data_store_model.h"
#include "ui/edit_style_delegate.h"
#include "ui/figure_text.h"
#include "ui/grid_bands.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <numeric>

namespace rt {

namespace {

// Pixels, not layout units: it goes straight to the vertical header's setFixedWidth().
constexpr int IndicatorMargin = 18;

// Hides a whole section only for a literal 0, blanks around it ignored. An expression can differ
// from row to row, so its section has to stay and the model blanks the single cells.
bool plainlyHidden(const PropertyText &visible)
{
    return !visible.isExpression() && visible.text.trimmed() == u"0";
}

} // namespace

// Paints a cell of a shared grid column with the item of the object the row shows there, in
// the state (current, selected) of that item.
class DataGridView::SharedCellPainter : public QAbstractItemDelegate
{
public:
    // The view is also the parent and deletes the painter, so the reference needs no guard.
    explicit SharedCellPainter(DataGridView &view) : QAbstractItemDelegate(&view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QModelIndex shown = m_view.shownIndex(index);
        QStyleOptionViewItem cell(option);
        if (shown != index) {
            // The option describes the section's own item, while the selection model holds the
            // item of the object shown. Without this the current cell of a shared column would be
            // drawn unhighlighted.
            cell.state.setFlag(QStyle::State_Selected, m_view.selectionModel()->isSelected(shown));
            cell.state.setFlag(QStyle::State_HasFocus,
                               shown == m_view.currentIndex() && (m_view.hasFocus() || m_view.viewport()->hasFocus()));
        }
        // The qualified call passes over the view's override, which returns this very painter
        // while m_painting is set and would recurse without end.
        m_view.QTableView::itemDelegateForIndex(shown)->paint(painter, cell, shown);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_view.QTableView::itemDelegateForIndex(index)->sizeHint(option, index);
    }

private:
    DataGridView &m_view;
};

DataGridView::DataGridView(DataStoreModel &model, QWidget *parent) : QTableView(parent), m_model(model)
{
    setModel(&model);
    // Editors come from openEditor() alone; with triggers left on, Qt would open its own on a key
    // or double click.
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setWordWrap(false);
    // Cells of computed fields; the columns' own edit styles fit their figures alike.
    setItemDelegate(new FigureCellDelegate(this));
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setSectionsClickable(false);
    // Presses on the headings go to the header's viewport and not to the view's mouse handlers, so
    // eventFilter() picks them up there.
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Without tracking, move events arrive only while a button is held, and the pointer shape
    // would not follow the mouse.
    viewport()->setMouseTracking(true);
    m_bands = new GridBands(
        model, [this](int x) { return bandX(x); }, this);
    m_bands->setPressHandler([this](const ViewPress &press) { reportPress(press); });
    m_sharedPainter = new SharedCellPainter(*this);
    // The signal covers the whole application; followCaret() sorts out the moves that cross this
    // control's border.
    connect(qApp, &QApplication::focusChanged, this, &DataGridView::followCaret);
    // The band objects keep to their columns as these scroll or change width.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_bands, &GridBands::refresh);
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_bands, &GridBands::refresh);
    // Comes last because it ends in updateGeometries(), which places the bands.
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
    std::vector<Placed> order;
    std::vector<int> perRow;
    for (int mc = 0; mc < m_model.columnCount(); ++mc) {
        const DataStoreModel::Object *o = m_model.object(mc);
        // Stays true for computed fields and pictures, as the model takes in only those of the
        // detail band. Definition columns are in the model whatever their band and are tested
        // below.
        bool shown = true;
        Geometry g;
        const PropertyText *visible = nullptr;
        switch (o->kind) {
        case DataStoreModel::ObjectKind::Column: {
            const ColumnDef &c = def.columns[size_t(o->index)];
            shown = c.band == BandKind::Detail;
            visible = &c.visible;
            g = c.geometry;
            break;
        }
        case DataStoreModel::ObjectKind::Compute:
            visible = &def.computes[size_t(o->index)].visible;
            g = def.computes[size_t(o->index)].geometry;
            break;
        case DataStoreModel::ObjectKind::Picture:
            visible = &def.pictures[size_t(o->index)].visible;
            g = def.pictures[size_t(o->index)].geometry;
            break;
        }
        shown = shown && !plainlyHidden(*visible);
        // Sets the state both ways, so a section hidden by an earlier shareColumns() is brought
        // back before sharing is worked out again.
        setColumnHidden(mc, !shown);
        if (g.width > 0)
            setColumnWidth(mc, units::toPixelsX(g.width));
        // Hidden columns are ordered too, so every section gets a settled visual place; they are
        // left out later, when m_shownColumns is filled.
        order.push_back({mc, g.x});
        if (shown && visible->isExpression())
            perRow.push_back(mc);
    }
    // Has to follow the loop, which would overwrite the hidden flags and widths it sets, and come
    // before m_shownColumns is filled from those flags.
    shareColumns(perRow);
    // Stable, so objects at the same x keep their model order.
    std::stable_sort(order.begin(), order.end(), [](const Placed &a, const Placed &b) { return a.x < b.x; });
    m_shownColumns.clear();
    for (int visual = 0; visual < int(order.size()); ++visual) {
        const Placed &p = order[size_t(visual)];
        // Places are filled from the left, so a move shifts only sections not yet placed. With the
        // order 2, 0, 1 the first step takes column 2 to place 0, which leaves 0 and 1 already
        // right.
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(p.column), visual);
        if (!isColumnHidden(p.column))
            m_shownColumns.push_back(p);
    }
    if (def.bands.detail > 0)
        verticalHeader()->setDefaultSectionSize(units::toPixelsY(def.bands.detail));
    if (def.bands.header > 0)
        horizontalHeader()->setFixedHeight(units::toPixelsY(def.bands.header));
    updateIndicatorMargin();
    updateGeometries();
}

// Expects a store, which relayout() has checked, and perRow in model order, since that order
// decides which object wins on a row where several are visible. For columns 3 and 5 at the same x,
// widths 200 and 300, where only 5 has a heading, 5 becomes the section at width 300, 3 is hidden,
// m_sectionOf[3] is 5 and m_sharers[5] is {3, 5}.
void DataGridView::shareColumns(const std::vector<int> &perRow)
{
    m_sharers.clear();
    m_sectionOf.clear();
    const Definition &def = m_model.store()->definition();
    const auto geometry = [&](int mc) -> const Geometry & {
        const DataStoreModel::Object *o = m_model.object(mc);
        switch (o->kind) {
        case DataStoreModel::ObjectKind::Column: return def.columns[size_t(o->index)].geometry;
        case DataStoreModel::ObjectKind::Compute: return def.computes[size_t(o->index)].geometry;
        case DataStoreModel::ObjectKind::Picture: break;
        }
        return def.pictures[size_t(o->index)].geometry;
    };
    // Groups by exactly equal x: objects at 400 and 401 keep separate columns.
    std::map<int, std::vector<int>> byX;
    for (const int mc : perRow)
        byX[geometry(mc).x].push_back(mc);
    for (const auto &[x, members] : byX) {
        if (members.size() < 2)
            continue;
        int section = members.front();
        int width = 0;
        for (const int mc : members)
            width = std::max(width, geometry(mc).width);
        for (const int mc : members) {
            // A computed field without a header text gives an empty string here. If no member has
            // a heading, the first one keeps the section.
            if (!m_model.headerData(mc, Qt::Horizontal).toString().isEmpty()) {
                section = mc;
                break;
            }
        }
        for (const int mc : members) {
            if (mc != section) {
                setColumnHidden(mc, true);
                m_sectionOf[mc] = section;
            }
        }
        if (width > 0)
            setColumnWidth(section, units::toPixelsX(width));
        m_sharers[section] = members;
    }
}

// An unshared column, or the one that holds the section, is not in the map and stands for itself.
int DataGridView::sectionOf(int column) const
{
    const auto it = m_sectionOf.find(column);
    return it == m_sectionOf.end() ? column : it->second;
}

// Only the column holding a shared section is looked up, so an index already translated comes back
// unchanged and a second call does no harm. When no member is visible on the row, the section's
// own item is returned, whose text the model leaves blank.
QModelIndex DataGridView::shownIndex(const QModelIndex &index) const
{
    const auto it = index.isValid() ? m_sharers.find(index.column()) : m_sharers.end();
    if (it == m_sharers.end())
        return index;
    for (const int mc : it->second) {
        if (m_model.isVisible(index.row() + 1, mc))
            return index.siblingAtColumn(mc);
    }
    return index;
}

// An object hidden by sharing has no area in its own section, so its rectangle is that of the
// section it is drawn in. Editors and objectRect() depend on this.
QRect DataGridView::visualRect(const QModelIndex &index) const
{
    return QTableView::visualRect(index.isValid() ? index.siblingAtColumn(sectionOf(index.column())) : index);
}

QModelIndex DataGridView::indexAt(const QPoint &point) const
{
    return shownIndex(QTableView::indexAt(point));
}

void DataGridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableView::scrollTo(index.isValid() ? index.siblingAtColumn(sectionOf(index.column())) : index, hint);
}

// Only the painting of a shared column's cells goes through the painter: editors are made and
// fed by the delegate of their own object.
QAbstractItemDelegate *DataGridView::itemDelegateForIndex(const QModelIndex &index) const
{
    if (m_painting && index.isValid() && m_sharers.count(index.column()))
        return m_sharedPainter;
    return QTableView::itemDelegateForIndex(index);
}

void DataGridView::paintEvent(QPaintEvent *event)
{
    // QTableView asks itemDelegateForIndex() for each cell it paints; the flag tells those calls
    // from the ones that create or feed an editor.
    m_painting = true;
    QTableView::paintEvent(event);
    m_painting = false;
}

QRegion DataGridView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region = QTableView::visualRegionForSelection(selection);
    for (const QModelIndex &index : selection.indexes()) {
        // The selected item may belong to a hidden member. Its section's cell is added so that a
        // change of selection repaints the place where the item is seen.
        if (m_sectionOf.count(index.column()))
            region += visualRect(index);
    }
    return region;
}

// The bands take the bottom of the grid, below the rows and above the horizontal scroll bar.
// The table sets the viewport's margins for its headers each time it lays itself out, so the
// bands' margin is put back after it.
void DataGridView::updateGeometries()
{
    QTableView::updateGeometries();
    // The base class may lay itself out during construction, before the bands exist.
    if (!m_bands)
        return;
    const int height = m_bands->bandsHeight();
    QMargins margins = viewportMargins();
    // A new margin makes the viewport lay itself out again, so it is not set when it already
    // stands.
    if (margins.bottom() != height) {
        margins.setBottom(height);
        setViewportMargins(margins);
    }
    const QRect rows = viewport()->geometry();
    // QRect::bottom() is the last line inside: a viewport at 20 with height 200 ends at 219, and
    // the bands start at 220.
    m_bands->setGeometry(rows.left(), rows.bottom() + 1, rows.width(), height);
    m_bands->setVisible(height > 0);
    m_bands->refresh();
}

// Measures from the last shown column that starts at or before x, so a band object moves with that
// column when it is scrolled or resized. With columns at 0 and 500, x 620 lies 120 units into the
// second, wherever its section now stands.
int DataGridView::bandX(int x) const
{
    const Placed *under = nullptr;
    for (const Placed &p : m_shownColumns) {
        if (p.x > x)
            break;
        under = &p;
    }
    // Left of the first shown column there is no section to follow, so only the scroll offset is
    // taken off.
    if (!under)
        return units::toPixelsX(x) - horizontalOffset();
    return horizontalHeader()->sectionViewportPosition(under->column) + units::toPixelsX(x - under->x);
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
    // Clearing also drops the current index, which is why followCaret() tests that index besides
    // m_currentShown.
    if (row < 1 || row > m_model.rowCount()) {
        selectionModel()->clear();
        return;
    }
    // A negative column means that no item is current: showCurrent(3, -1) makes index (2, 0)
    // current to keep the row in view, but selects nothing.
    const QModelIndex index = m_model.index(row - 1, std::max(column, 0));
    m_currentShown = column >= 0;
    selectionModel()->setCurrentIndex(index, m_currentShown && caretHere() ? QItemSelectionModel::ClearAndSelect
                                                                           : QItemSelectionModel::Clear);
    scrollTo(index);
}

// The current item is highlighted only while the caret is in this control (its editor, or the
// control itself): a grid the caret has left, or that has not had it yet, paints no cell as the
// one typed into. An inactive window's focus widget is where its caret goes back.
bool DataGridView::caretHere() const
{
    const QWidget *control = parentWidget() ? parentWidget() : this;
    const QWidget *caret = window()->focusWidget();
    return caret && (caret == control || control->isAncestorOf(caret));
}

void DataGridView::followCaret(QWidget *old, QWidget *now)
{
    const QWidget *control = parentWidget() ? parentWidget() : this;
    const auto inside = [control](QWidget *w) { return w && (w == control || control->isAncestorOf(w)); };
    // A move within the control, or one wholly outside it, changes nothing. A null widget counts
    // as outside.
    if (!m_currentShown || inside(old) == inside(now) || !currentIndex().isValid())
        return;
    // Asks caretHere() and not inside(now): when the window is merely deactivated, now is null but
    // the window still remembers its focus widget, and the highlight stays.
    selectionModel()->select(currentIndex(),
                             caretHere() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Clear);
}

QWidget *DataGridView::openEditor(int row, int column)
{
    // At most one editor is open. The old one goes even if the new row or column turns out to be
    // invalid.
    closeEditor();
    const QModelIndex index = m_model.index(row - 1, column);
    if (!index.isValid())
        return nullptr;
    openPersistentEditor(index);
    // A persistent index follows its item when rows are inserted or removed above it, so
    // closeEditor() still finds the right cell.
    m_editorIndex = index;
    m_editor = indexWidget(index);
    return m_editor;
}

void DataGridView::closeEditor()
{
    QWidget *editor = m_editor;
    // Cleared before the focus moves, because focusInEvent() would otherwise hand the focus
    // straight back to the editor being closed.
    m_editor = nullptr;
    // Also while a message box holds the focus: the window's focus must not return to a
    // closed editor.
    QWidget *focus = window()->focusWidget();
    if (editor && focus && (editor == focus || editor->isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
    // The index becomes invalid when its row was removed, and then there is nothing left to close.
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
    // One row less than fits, so a page keeps a line of context: 200 pixels at 20 a row gives 10 -
    // 1 = 9. The lower bounds prevent a division by zero and a page of no rows.
    const int height = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / height - 1);
}

QRect DataGridView::objectRect(const QString &object, int row) const
{
    const int column = m_model.columnOf(object);
    if (column < 0 || isColumnHidden(sectionOf(column))) {
        // Row 0 asks for something outside the rows: a band object first, then a heading. A shown
        // grid column asked for with row 0 falls through to the range check below and gets an
        // empty rectangle.
        if (row != 0)
            return QRect();
        if (const QRect band = m_bands->objectRect(object); band.isValid())
            return QRect(m_bands->mapTo(this, band.topLeft()), band.size());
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
    // Off the cells the hit keeps its defaults, and mouseMoveEvent() takes the empty object name
    // as no object.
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
    // The hit is worked out in viewport coordinates, but the position is reported in those of the
    // view, which include headers and bands.
    p.position = viewport()->mapTo(this, event->position().toPoint());
    p.button = event->button();
    p.doubleClick = doubleClick;
    // The base class is not called, as it would move the current item and the selection itself.
    event->accept();
    reportPress(p);
}

void DataGridView::mousePressEvent(QMouseEvent *event)
{
    press(event, false);
}

// Qt sends the second press of a double click as this event in place of a press, so one click is
// never reported twice.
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
    // The property is asked for by path, such as "price.pointer". With no object or no pointer
    // shape, the viewport goes back to its inherited cursor.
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
    // While an editor is open the grid only passes the focus on, so typing continues in the
    // editor.
    if (m_editor && m_editor->isVisible())
        m_editor->setFocus(event->reason());
}

// Qt's key handling asks here where to go; answering with the present index keeps arrow and page
// keys from moving anything.
QModelIndex DataGridView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return currentIndex();
}

// Empty because the inherited search would make the matching item current.
void DataGridView::keyboardSearch(const QString &) {}

bool DataGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        ViewPress p;
        const int column = horizontalHeader()->logicalIndexAt(pos);
        // Right of the last heading the index is -1 and the press is reported without an object.
        if (column >= 0)
            p.hit.object = m_model.headingName(column);
        p.position = horizontalHeader()->viewport()->mapTo(this, pos);
        p.button = mouse->button();
        p.doubleClick = event->type() == QEvent::MouseButtonDblClick;
        reportPress(p);
        // Consumes the press, so the header does not start a resize or selection of its own.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace rt
