#include "ui/data_window.h"

#include "core/events.h"
#include "ui/data_grid_view.h"
#include "ui/data_store_model.h"
#include "ui/edit_style_delegate.h"
#include "ui/following_figures.h"
#include "ui/free_form_view.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QVBoxLayout>
#include <QWindow>

namespace rt {

// The store's events, raised by name on the control.
class DataWindow::StoreEvents : public DataStoreEvents
{
public:
    explicit StoreEvents(DataWindow &dw) : m_dw(dw) {}

    int retrieveStart() override { return int(m_dw.raise("retrievestart")); }
    int retrieveEnd(int rowCount) override { return int(m_dw.raise("retrieveend", {qlonglong(rowCount)})); }
    int sqlPreview(const QString &sql, const std::vector<Value> &, Buffer buffer, int row) override
    {
        return int(m_dw.raise("sqlpreview", {sql, qlonglong(buffer), qlonglong(row)}));
    }
    bool acceptText() override { return m_dw.AcceptText() == 1; }
    int updateStart() override { return int(m_dw.raise("updatestart")); }
    int updateEnd(int inserted, int updated, int deleted) override
    {
        return int(m_dw.raise("updateend", {qlonglong(inserted), qlonglong(updated), qlonglong(deleted)}));
    }
    int dbError(long code, const QString &text, const QString &sql, Buffer buffer, int row) override
    {
        const long answer = m_dw.raise("dberror", {qlonglong(code), text, sql, qlonglong(buffer), qlonglong(row)});
        if (answer == 0)
            MessageBox(QStringLiteral("DataWindow Error"), QStringLiteral("Database error %1: %2").arg(code).arg(text),
                       MessageIcon::StopSign);
        return int(answer);
    }

private:
    DataWindow &m_dw;
};

// Registered before the model: the editor closes while its cell still exists.
class DataWindow::Before : public DataStoreObserver
{
public:
    explicit Before(DataWindow &dw) : m_dw(dw) {}
    void rowsAboutToBeInserted(int, int) override { m_dw.closeEditor(); }
    void rowsAboutToBeRemoved(int, int) override { m_dw.closeEditor(); }
    void aboutToReset() override { m_dw.closeEditor(); }

private:
    DataWindow &m_dw;
};

// Registered after the model: the view shows the new rows by now.
class DataWindow::After : public DataStoreObserver
{
public:
    explicit After(DataWindow &dw) : m_dw(dw) {}
    void rowsInserted(int, int) override { m_dw.syncWithStore(); }
    void rowsRemoved(int, int) override { m_dw.syncWithStore(); }
    void resetDone() override { m_dw.syncWithStore(); }
    void itemChanged(int row, int column) override
    {
        if (row != m_dw.GetRow())
            return;
        // A value accepted from the editor leaves the text being typed alone: a script that
        // accepts at every keystroke (editchanged) must not reformat what the user types.
        if (column - 1 == m_dw.m_column && !m_dw.m_accepting)
            m_dw.refreshEditor();
        m_dw.reconcileEditor();
    }
    void definitionChanged() override
    {
        if (m_dw.m_view)
            m_dw.m_view->relayout();
        m_dw.reconcileEditor();
    }
    void storeDestroyed(DataStore *) override { m_dw.shareStore(nullptr); }

private:
    DataWindow &m_dw;
};

DataWindow::DataWindow(const QString &name, QWidget *parent)
    : QWidget(parent),
      m_ownStore(std::make_unique<DataStore>()),
      m_store(m_ownStore.get()),
      m_storeEvents(std::make_unique<StoreEvents>(*this)),
      m_before(std::make_unique<Before>(*this)),
      m_after(std::make_unique<After>(*this))
{
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_store->setEvents(m_storeEvents.get());
    m_store->addObserver(m_before.get());
    m_model = new DataStoreModel(m_store, this);
    m_store->addObserver(m_after.get());
    buildPresentation();
    connect(qApp, &QApplication::focusChanged, this, &DataWindow::focusChanged);
}

DataWindow::~DataWindow()
{
    // A control being destroyed raises no events: the focus its parts give up on the way out
    // would otherwise run scripts of a window that is itself half destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, &DataWindow::focusChanged);
    closeEditor();
    m_store->removeObserver(m_before.get());
    m_store->removeObserver(m_after.get());
    m_model->setStore(nullptr);
    if (m_store == m_ownStore.get())
        m_store->setEvents(nullptr);
}

long DataWindow::raise(const char *name, const QVariantList &args)
{
    if (!hasEvent(this, name, int(args.size())))
        return 0;
    return triggerEvent(this, name, args);
}

QString DataWindow::DataObject() const
{
    return m_store->dataObject();
}

bool DataWindow::setDataObject(const QString &name)
{
    closeEditor();
    FollowingFigures::forget(*this);
    if (!m_store->setDataObject(name)) {
        m_lastError = m_store->lastError();
        return false;
    }
    m_lastError.clear();
    return true;
}

void DataWindow::shareStore(DataStore *store)
{
    DataStore *next = store ? store : m_ownStore.get();
    if (next == m_store)
        return;
    closeEditor();
    FollowingFigures::forget(*this);
    m_store->removeObserver(m_before.get());
    m_store->removeObserver(m_after.get());
    m_store = next;
    m_store->addObserver(m_before.get());
    m_model->setStore(m_store);
    m_store->addObserver(m_after.get());
    m_shownRow = 0;
    syncWithStore();
}

int DataWindow::InsertRow(int beforeRow)
{
    return AcceptText() == 1 ? m_store->insertRow(beforeRow) : -1;
}

int DataWindow::DeleteRow(int row)
{
    // A refused text goes with the line it was typed into: the user need not correct a line
    // to be rid of it.
    if (holdsRefusedText() && (row == 0 || row == GetRow())) {
        m_refusedEditor.clear();
        m_dirty = false;
    }
    return AcceptText() == 1 ? m_store->deleteRow(row) : -1;
}

int DataWindow::Retrieve(const std::vector<Value> &arguments)
{
    return AcceptText() == 1 ? m_store->retrieve(arguments) : -1;
}

DataStore *DataWindow::GetChild(const ColumnRef &column)
{
    DataStore *child = m_store->getChild(column, DataStore::ChildRead::Later);
    if (child && child->readPending())
        readListOnceDrawn(column);
    return child;
}

// A big shop's item list costs more to read than all the rest of opening a sheet: the sheet is
// drawn first, with what the calls queued behind the request put on it (its first line, the
// caret), and the list is read next. Keys typed meanwhile wait for the read, as for any queued
// call (ui/key_owner.h), so they reach the list read; a script that needs the rows sooner
// retrieves them itself.
void DataWindow::readListOnceDrawn(const ColumnRef &column)
{
    postCall(this, [this, column] {
        postCall(this, [this, column] {
            // What waits to be painted is painted now, not on the window system's next frame.
            if (QWindow *shown = window()->windowHandle(); shown && shown->isExposed()) {
                QEvent paint(QEvent::UpdateRequest);
                QCoreApplication::sendEvent(shown, &paint);
            }
            m_store->getChild(column);
        });
    });
}

QWidget *DataWindow::presentation() const
{
    return m_viewWidget;
}

// A view for the definition's presentation, with one delegate per column for its edit style.
void DataWindow::buildPresentation()
{
    closeEditor();
    // The old view may be the one whose press led here, so it goes once that has returned.
    if (m_view) {
        QWidget *old = m_view.release()->widget();
        old->hide();
        old->deleteLater();
    }
    for (EditStyleDelegate *d : m_delegates)
        d->deleteLater();
    m_delegates.clear();

    const Definition &def = m_store->definition();
    std::unique_ptr<DataWindowView> view;
    // Without a data object there is nothing to show: the grid, a table view with its headers
    // and scroll bars, would be built only to be thrown away when the data object is set.
    if (def.presentation == Presentation::FreeForm || def.name.isEmpty())
        view = std::make_unique<FreeFormView>(*m_model, this);
    else
        view = std::make_unique<DataGridView>(*m_model, this);
    for (int c = 0; c < m_store->columnCount(); ++c) {
        m_delegates.push_back(makeEditStyleDelegate(*m_model, c, this));
        view->setDelegate(c, m_delegates.back());
    }
    view->setPressHandler([this](const ViewPress &press) { pressed(press); });
    view->setMoveHandler([this, source = QPointer<QWidget>(view->widget())](const ViewHit &hit,
                                                                            const QPoint &position) {
        const QPoint pos = source ? source->mapTo(this, position) : position;
        raise("mousemove", {qlonglong(pos.x()), qlonglong(pos.y()), qlonglong(hit.row), hit.object});
    });
    m_viewWidget = view->widget();
    m_view = std::move(view);
    layout()->addWidget(m_viewWidget);
    m_viewWidget->show();
    layout()->activate();
    setFocusProxy(m_viewWidget);
    m_viewWidget->installEventFilter(this);
    if (auto *grid = qobject_cast<DataGridView *>(m_viewWidget.data()))
        grid->viewport()->installEventFilter(this);
    m_builtFor = def.name;
    m_column = -1;
    m_view->relayout();
}

EditStyleDelegate *DataWindow::delegate(int column) const
{
    return column >= 0 && column < int(m_delegates.size()) ? m_delegates[size_t(column)] : nullptr;
}

QString DataWindow::columnName(int column) const
{
    const DataStoreModel::Object *o = m_model->object(column);
    return o ? o->name : QString();
}

// After the rows changed under the control: a new definition gets its presentation, the
// current column stays when it can, the editor reopens on the current row.
void DataWindow::syncWithStore()
{
    if (m_builtFor != m_store->dataObject() || int(m_delegates.size()) != m_store->columnCount())
        buildPresentation();
    const int row = m_store->getRow();
    if (m_column < 0 || m_column >= m_store->columnCount() || (m_columnByDefault && !canType(row, m_column))) {
        m_column = firstTabColumn(row);
        m_columnByDefault = true;
    }
    const int old = m_shownRow;
    m_shownRow = row;
    m_model->currentRowChanged(old, row);
    m_view->showCurrent(row, m_column);
    openEditor();
    if (old != row && row > 0)
        raise("rowfocuschanged", {qlonglong(row)});
}

std::vector<int> DataWindow::tabOrder() const
{
    std::vector<int> order;
    const auto &columns = m_store->definition().columns;
    for (int c = 0; c < int(columns.size()); ++c) {
        if (columns[size_t(c)].tabOrder > 0 && columns[size_t(c)].band == BandKind::Detail)
            order.push_back(c);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return columns[size_t(a)].tabOrder < columns[size_t(b)].tabOrder; });
    return order;
}

// The first column that takes typing on `row` (FirstTypedColumn), else the first that can take
// the focus (a display-only one), else the first in tab order.
int DataWindow::firstTabColumn(int row) const
{
    if (const int typed = FirstTypedColumn(row); typed > 0)
        return typed - 1;
    const std::vector<int> order = tabOrder();
    for (const int c : order) {
        if (m_model->canFocus(row, c))
            return c;
    }
    return order.empty() ? -1 : order.front();
}

int DataWindow::FirstTypedColumn(int row) const
{
    const std::vector<int> order = tabOrder();
    for (const int c : order) {
        if (typesWherePlaced(row, c))
            return c + 1;
    }
    for (const int c : order) {
        if (canType(row, c))
            return c + 1;
    }
    return 0;
}

int DataWindow::LastTypedColumn(int row) const
{
    const std::vector<int> order = tabOrder();
    for (auto c = order.rbegin(); c != order.rend(); ++c) {
        if (canType(row, *c))
            return *c + 1;
    }
    return 0;
}

bool DataWindow::canType(int row, int column) const
{
    return m_model->canFocus(row, column) && !m_model->isDisplayOnly(column);
}

bool DataWindow::typesWherePlaced(int row, int column) const
{
    const EditStyleDelegate *d = delegate(column);
    return canType(row, column) && !(d && row >= 1 && d->fullWherePlaced(m_model->index(row - 1, column)));
}

// The column the control chose itself gives way to the first field to type once it takes no
// typing on the current row: a code the form filled in after the row became current, which
// its protection now locks, or which fills its field (a drawn code left open to change, the
// caret after it). The focus never arrives in a field where the first keys typed go nowhere;
// Shift+Tab reaches such a code, selected, to be typed over.
void DataWindow::settleColumn()
{
    const int row = GetRow();
    if (!m_columnByDefault || row < 1 || typesWherePlaced(row, m_column))
        return;
    const int column = firstTabColumn(row);
    if (column >= 0 && column != m_column && canType(row, column) && moveTo(row, column, false))
        m_columnByDefault = true;
}

int DataWindow::SetRowFocusIndicator(const QString &picture)
{
    const QString p = picture.trimmed().toLower();
    QPixmap indicator;
    if (p == u"hand!" || p == u"focusrect!") {
        indicator = QPixmap(12, 12);
        indicator.fill(Qt::transparent);
        QPainter painter(&indicator);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(palette().color(QPalette::WindowText));
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(QPolygon({QPoint(2, 1), QPoint(10, 6), QPoint(2, 11)}));
    } else if (p != u"off!" && !p.isEmpty()) {
        bool ok = false;
        indicator = detail::loadPicture(picture, &ok);
        if (!ok)
            return -1;
    }
    m_model->setRowIndicator(indicator);
    m_view->showCurrent(GetRow(), m_column);
    return 1;
}

QRect DataWindow::objectRect(const QString &object, int row) const
{
    const QRect r = m_view->objectRect(object, row);
    return r.isEmpty() ? r : QRect(m_viewWidget->mapTo(this, r.topLeft()), r.size());
}

void DataWindow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    focusEditor();
}

void DataWindow::focusEditor()
{
    // Not shown yet (a sheet being opened): the editor becomes the window's focus widget all
    // the same, and takes the keys once the window is shown and active.
    if (m_editor && m_editor->isVisibleTo(this))
        m_editor->setFocus(Qt::OtherFocusReason);
    else if (m_viewWidget)
        m_viewWidget->setFocus(Qt::OtherFocusReason);
}

} // namespace rt
