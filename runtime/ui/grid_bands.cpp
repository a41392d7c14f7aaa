/*
 * Shows the objects of the summary and footer bands as labels on one widget, the summary above the
 * footer. The constructor makes the labels once; each item keeps its kind and its index in the
 * definition, so every refresh reads the properties as they are by then. Model signals and news of
 * unknown items queue a refresh, which places and fills the labels from the last row. Presses are
 * matched against the labels and go to the press handler.
 */
#include "ui/grid_bands.h"

#include "core/units.h"
#include "dw/display_format.h"
#include "dw/unknown_items.h"
#include "ui/control.h"
#include "ui/data_store_model.h"
#include "ui/figure_text.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace rt {

namespace {

bool inBands(BandKind band)
{
    return band == BandKind::Summary || band == BandKind::Footer;
}

} // namespace

GridBands::GridBands(DataStoreModel &model, std::function<int(int)> toPixelX, QWidget *parent)
    : QWidget(parent), m_model(model), m_toPixelX(std::move(toPixelX))
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The definition's objects stay for the life of the view (Modify changes their
    // properties, never which there are), so their labels are made once.
    if (const DataStore *store = m_model.store()) {
        const Definition &def = store->definition();
        auto add = [this](Kind kind, size_t index, BandKind band, const QString &name) -> QLabel * {
            // Objects of other bands get no label here, so neither presses nor objectRect can find
            // them.
            if (!inBands(band))
                return nullptr;
            auto *label = new FigureLabel(this);
            label->setObjectName(name);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_items.push_back({kind, int(index), label});
            return label;
        };
        for (size_t i = 0; i < def.columns.size(); ++i)
            add(Kind::Column, i, def.columns[i].band, def.columns[i].name);
        for (size_t i = 0; i < def.computes.size(); ++i)
            add(Kind::Compute, i, def.computes[i].band, def.computes[i].name);
        for (size_t i = 0; i < def.texts.size(); ++i)
            add(Kind::Text, i, def.texts[i].band, def.texts[i].name);
        for (size_t i = 0; i < def.pictures.size(); ++i) {
            if (QLabel *label = add(Kind::Picture, i, def.pictures[i].band, def.pictures[i].name)) {
                label->setPixmap(detail::loadPicture(def.pictures[i].file, nullptr));
                label->setScaledContents(true);
            }
        }
    }
    const auto later = [this] { refreshLater(); };
    connect(&model, &QAbstractItemModel::dataChanged, this, later);
    connect(&model, &QAbstractItemModel::headerDataChanged, this, later);
    connect(&model, &QAbstractItemModel::rowsInserted, this, later);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, later);
    connect(&model, &QAbstractItemModel::modelReset, this, later);
    connect(&model, &QAbstractItemModel::layoutChanged, this, later);
    // A figure of the rows not known, or known again: the totals over them are read anew.
    UnknownItems::watch(this, [this](const DataStore &store, int, int, UnknownItems::Drawn) {
        // The news may concern any store, so only that of the store shown here leads to a refresh.
        if (&store == m_model.store())
            refreshLater();
    });
}

int GridBands::bandsHeight() const
{
    const DataStore *store = m_model.store();
    if (!store)
        return 0;
    const BandHeights &b = store->definition().bands;
    // A negative height counts as none: a summary of 80 and a footer of -1 give 80 layout units.
    return units::toPixelsY(std::max(0, b.summary) + std::max(0, b.footer));
}

// A change of the rows comes as several signals (the item, the fields that read it, every
// row's aggregate); the objects are read once they have all arrived.
void GridBands::refreshLater()
{
    // One queued call serves all signals that arrive before it runs: three in a row give one
    // refresh. With this widget as its context, the call is dropped if the widget goes first.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void GridBands::refresh()
{
    // Cleared before the reading, so a change signalled during it queues another pass instead of
    // being lost.
    m_refreshQueued = false;
    const DataStore *store = m_model.store();
    for (const Item &item : m_items) {
        if (!item.label)
            continue;
        if (!store) {
            item.label->hide();
            continue;
        }
        item.label->setGeometry(placed(item));
        show(item, m_model.rowCount());
    }
    update();
}

// Columns show the last row's value; computed fields are evaluated there, so an aggregate
// covers every row, and with no rows at all still gives its value over none.
void GridBands::show(const Item &item, int lastRow)
{
    // Needs a store, which refresh has checked. lastRow is the row count, hence 0 when there are
    // no rows.
    const DataStore &store = *m_model.store();
    const Definition &def = store.definition();
    QLabel &label = *item.label;
    bool visible = true;
    switch (item.kind) {
    case Kind::Column: {
        const ColumnDef &c = def.columns[size_t(item.index)];
        const int column = m_model.columnOf(c.name);
        // With no rows there is no last row to read, so the column is hidden and its text emptied.
        visible = lastRow >= 1 && m_model.isVisible(lastRow, column);
        label.setText(visible ? m_model.displayText(lastRow, column) : QString());
        label.setAlignment(textAlignment(c.alignment, c.type));
        break;
    }
    case Kind::Compute: {
        const ComputeDef &c = def.computes[size_t(item.index)];
        const Value v = store.evaluate(c.expression, lastRow);
        label.setText(formatValue(v, c.format));
        // A computed field aligns by the type its expression gave this time, where a column uses
        // its declared type.
        label.setAlignment(textAlignment(c.alignment, v.type()));
        break;
    }
    case Kind::Text: {
        const TextDef &t = def.texts[size_t(item.index)];
        label.setText(t.text);
        label.setAlignment(textAlignment(t.alignment, ValueType::String));
        break;
    }
    case Kind::Picture: break;
    }
    // Columns were settled above by the model; the other kinds are hidden only when their property
    // at the last row reads "0".
    if (item.kind != Kind::Column)
        visible = store.propertyValue(lastRow, label.objectName(), QStringLiteral("visible")).toString().trimmed()
                  != u"0";
    label.setVisible(visible);
}

// Tops count from this widget's upper edge, not the definition's header. With a summary of 80, a
// footer object at y 10 lies at 90.
int GridBands::bandTop(BandKind band) const
{
    return band == BandKind::Footer ? m_model.store()->definition().bands.summary : 0;
}

QRect GridBands::placed(const Item &item) const
{
    const Definition &def = m_model.store()->definition();
    auto at = [this](BandKind band, const Geometry &g) {
        // Only the x position goes through the function handed in; width, y and height use the
        // plain unit conversion.
        return QRect(m_toPixelX(g.x), units::toPixelsY(bandTop(band) + g.y), units::toPixelsX(g.width),
                     units::toPixelsY(g.height));
    };
    const size_t i = size_t(item.index);
    switch (item.kind) {
    case Kind::Column: return at(def.columns[i].band, def.columns[i].geometry);
    case Kind::Compute: return at(def.computes[i].band, def.computes[i].geometry);
    case Kind::Text: return at(def.texts[i].band, def.texts[i].geometry);
    case Kind::Picture: break;
    }
    return at(def.pictures[i].band, def.pictures[i].geometry);
}

QRect GridBands::objectRect(const QString &object) const
{
    for (const Item &item : m_items) {
        // isVisibleTo asks about the label itself, so an object keeps its rectangle while the
        // whole widget is hidden. An object whose own label is hidden gives an empty one.
        if (item.label && item.label->objectName().compare(object, Qt::CaseInsensitive) == 0)
            return item.label->isVisibleTo(this) ? item.label->geometry() : QRect();
    }
    return QRect();
}

void GridBands::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const DataStore *store = m_model.store();
    if (!store)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    drawLines(
        painter, store->definition(),
        [this](BandKind band) { return inBands(band) ? std::optional<int>(bandTop(band)) : std::nullopt; }, m_toPixelX);
}

// The topmost object under the pointer (the last one placed) is the one pressed.
void GridBands::press(QMouseEvent *event, bool doubleClick)
{
    ViewPress p;
    const QPoint pos = event->position().toPoint();
    // Labels were added as columns, computed fields, texts, then pictures, so where they overlap a
    // picture is found first.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (it->label && it->label->isVisible() && it->label->geometry().contains(pos)) {
            p.hit.object = it->label->objectName();
            break;
        }
    }
    // The position is given in the parent's coordinates, or in this widget's own when it has no
    // parent.
    p.position = parentWidget() ? mapTo(parentWidget(), pos) : pos;
    p.button = event->button();
    p.doubleClick = doubleClick;
    event->accept();
    if (m_pressHandler)
        m_pressHandler(p);
}

void GridBands::mousePressEvent(QMouseEvent *event)
{
    press(event, false);
}

void GridBands::mouseDoubleClickEvent(QMouseEvent *event)
{
    press(event, true);
}

} // namespace rt
