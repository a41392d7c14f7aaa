/*
 * Presents a DataStore to Qt views as a flat table whose columns are the definition's columns
 * followed by the computed fields and pictures of the detail band. Views pull text, colours, check
 * marks and pictures through data(), and edits go back through setData(). In the other direction
 * the store calls the model as its observer, and these callbacks become Qt's insert, remove, reset
 * and change signals. rebuildObjects() fixes the column list and rebuildDependents() notes which
 * cells read which column, so that one changed item also redraws what is computed from it. Store
 * rows and columns count from 1, model ones from 0.
 */
#include "ui/data_store_model.h"

#include "core/colour.h"
#include "dw/definition_properties.h"
#include "dw/display_format.h"
#include "dw/figure_sources.h"
#include "dw/unknown_items.h"
#include "ui/control.h"
#include "ui/item_text.h"
#include "ui/password_echo.h"

#include <QBrush>
#include <QSet>
#include <algorithm>

namespace rt {

namespace {

// Reads a property value as yes or no. Null, blank and text that does not convert to a number give
// the fallback; yes, true, no and false are taken in any case; a number is true unless it is zero,
// so "-1" is true.
bool truthy(const Value &v, bool fallback)
{
    if (v.isNull())
        return fallback;
    if (v.type() == ValueType::String) {
        const QString t = v.toString().trimmed().toLower();
        if (t == u"yes" || t == u"true")
            return true;
        if (t == u"no" || t == u"false" || t.isEmpty())
            return t.isEmpty() ? fallback : false;
    }
    const std::optional<Value> n = v.convertTo(ValueType::Decimal);
    return n && !n->isNull() ? !n->toDecimal().isZero() : fallback;
}

// The names an expression reads, in lower case; `anything` when it does not parse (then it may
// read anything).
struct NamesRead
{
    // Gathers over several add() calls, so one instance can stand for all the property expressions
    // of an object.
    QSet<QString> names;
    bool anything = false;
    bool aggregate = false;

    void add(const QString &expression)
    {
        const auto e = Expression::parse(expression);
        if (!e) {
            // Names already gathered stay, but from now on the reader counts as depending on every
            // column: a needless redraw is preferred to a stale cell.
            anything = true;
            return;
        }
        aggregate = aggregate || e->isAggregate();
        for (const QString &n : e->referencedNames())
            names.insert(n.toLower());
    }
};

} // namespace

// The type counts only when no alignment is given: a Long goes right by default but stays left if
// the definition says left. Unknown words also mean left.
Qt::Alignment textAlignment(const QString &alignment, ValueType type)
{
    const QString a = alignment.trimmed().toLower();
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (a == u"right" || (a.isEmpty() && (type == ValueType::Decimal || type == ValueType::Long)))
        horizontal = Qt::AlignRight;
    else if (a == u"center")
        horizontal = Qt::AlignHCenter;
    return horizontal | Qt::AlignVCenter;
}

DataStoreModel::DataStoreModel(DataStore *store, QObject *parent) : QAbstractTableModel(parent), m_store(store)
{
    if (m_store)
        m_store->addObserver(this);
    rebuildObjects();
    // A figure marked not known, or known again, is drawn anew with what reads it.
    UnknownItems::watch(this, [this](const DataStore &changed, int row, int column, UnknownItems::Drawn drawn) {
        if (&changed != m_store)
            return;
        // Drawn::Anew includes the cell itself, as for a changed item. For other values only the
        // cells that read it are announced.
        if (drawn == UnknownItems::Drawn::Anew) {
            itemChanged(row, column);
            return;
        }
        const int r = row - 1;
        const int c = column - 1;
        // The row and column come in counted from 1, and a pair outside the present table is
        // dropped, since index() would be invalid for it.
        if (c < 0 || size_t(c) >= m_dependents.size() || r < 0 || r >= rowCount())
            return;
        for (const int mc : m_dependents[size_t(c)].sameRow)
            emit dataChanged(index(r, mc), index(r, mc));
        for (const int mc : m_dependents[size_t(c)].allRows)
            emit dataChanged(index(0, mc), index(rowCount() - 1, mc));
    });
}

DataStoreModel::~DataStoreModel()
{
    // Keeps the store from calling a model that is gone. When the store went first,
    // storeDestroyed() has already set the pointer to null.
    if (m_store)
        m_store->removeObserver(this);
}

void DataStoreModel::setStore(DataStore *store)
{
    if (store == m_store)
        return;
    // The swap lies wholly inside the reset, so views drop their old indexes and ask again only
    // once the new objects are in place. The model observes the store and does not delete it.
    beginResetModel();
    if (m_store)
        m_store->removeObserver(this);
    m_store = store;
    if (m_store)
        m_store->addObserver(this);
    rebuildObjects();
    endResetModel();
}

void DataStoreModel::rebuildObjects()
{
    m_objects.clear();
    m_pictures.clear();
    if (m_store) {
        const Definition &def = m_store->definition();
        // Every definition column is taken, whatever its band, and these come first, so model
        // column c is definition column c; itemChanged() relies on it. Computed fields and
        // pictures are filtered, so their place differs from their index: after 3 columns, detail
        // computes 0 and 2 become model columns 3 and 4.
        for (size_t i = 0; i < def.columns.size(); ++i)
            m_objects.push_back({ObjectKind::Column, int(i), def.columns[i].name});
        for (size_t i = 0; i < def.computes.size(); ++i) {
            if (def.computes[i].band == BandKind::Detail)
                m_objects.push_back({ObjectKind::Compute, int(i), def.computes[i].name});
        }
        for (size_t i = 0; i < def.pictures.size(); ++i) {
            if (def.pictures[i].band == BandKind::Detail)
                m_objects.push_back({ObjectKind::Picture, int(i), def.pictures[i].name});
        }
    }
    // The dependents hold model column numbers and would point at wrong objects if they were built
    // before the list.
    rebuildDependents();
}

// For every column, the cells that read it: computed fields (through other computed fields
// too) and property expressions of the same row; aggregates read every row. Each expression is
// read once: a form changes properties many times as it opens, and this runs at every change.
void DataStoreModel::rebuildDependents()
{
    // Without a store the list stays empty, and the size check in itemChanged() then turns every
    // column away.
    m_dependents.clear();
    if (!m_store)
        return;
    const Definition &def = m_store->definition();
    m_dependents.resize(def.columns.size());

    // Which definition columns each computed field reads, directly or through others.
    const size_t computes = def.computes.size();
    std::vector<NamesRead> reads(computes);
    std::vector<QString> computeNames(computes);
    for (size_t i = 0; i < computes; ++i) {
        reads[i].add(def.computes[i].expression);
        computeNames[i] = def.computes[i].name.toLower();
    }
    // Repeats until no set grows, so chains of any length are followed. If total reads net and net
    // reads price, total ends up with price too. Names are only added and their number is limited,
    // so fields that read each other cannot keep the loop running.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < computes; ++i) {
            for (size_t j = 0; j < computes; ++j) {
                if (i == j || !reads[i].names.contains(computeNames[j]))
                    continue;
                const qsizetype before = reads[i].names.size();
                reads[i].names.unite(reads[j].names);
                // A field that reads one whose expression does not parse may itself read anything.
                if (reads[j].anything && !reads[i].anything) {
                    reads[i].anything = true;
                    grew = true;
                }
                grew = grew || reads[i].names.size() != before;
            }
        }
    }
    // Looks through computed fields one level deep, which is enough because their sets are already
    // complete. Property expressions need this step, as the loop above did not expand them.
    auto readsColumn = [&](const NamesRead &read, const QString &column) {
        if (read.anything || read.names.contains(column))
            return true;
        for (size_t i = 0; i < computes; ++i) {
            if (read.names.contains(computeNames[i]) && (reads[i].anything || reads[i].names.contains(column)))
                return true;
        }
        return false;
    };

    // What the property expressions of each column object read, all of them together: the
    // object depends on a column when any of them does.
    std::vector<std::optional<NamesRead>> properties(m_objects.size());
    for (size_t mc = 0; mc < m_objects.size(); ++mc) {
        if (m_objects[mc].kind != ObjectKind::Column)
            continue;
        const ColumnDef &cd = def.columns[size_t(m_objects[mc].index)];
        for (const PropertyText *p : {&cd.protect, &cd.visible, &cd.backgroundColor, &cd.textColor}) {
            if (!p->isExpression())
                continue;
            // Stays empty for an object without property expressions, so the test below skips it.
            if (!properties[mc])
                properties[mc].emplace();
            properties[mc]->add(p->expressionPart());
        }
    }

    for (size_t c = 0; c < def.columns.size(); ++c) {
        // Lower case, like the gathered names, since the sets compare exactly.
        const QString changed = def.columns[c].name.toLower();
        Dependents &d = m_dependents[c];
        for (int mc = 0; mc < int(m_objects.size()); ++mc) {
            const Object &o = m_objects[size_t(mc)];
            if (o.kind == ObjectKind::Compute) {
                const NamesRead &read = reads[size_t(o.index)];
                if (readsColumn(read, changed))
                    (read.aggregate ? d.allRows : d.sameRow).push_back(mc);
            } else if (o.kind == ObjectKind::Column && mc != int(c) && properties[size_t(mc)]
                       && readsColumn(*properties[size_t(mc)], changed)) {
                d.sameRow.push_back(mc);
            }
        }
    }
}

// Turns away indexes of another model and those past the present row count, which is read live
// from the store.
bool DataStoreModel::isCell(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < rowCount() && index.column() < columnCount();
}

int DataStoreModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent has no children, as Qt expects of a table.
    return parent.isValid() || !m_store ? 0 : m_store->rowCount();
}

int DataStoreModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_objects.size());
}

// The pointer leads into m_objects and is good until the next rebuild. An object exists only while
// there is a store, so callers that get a non-null result use m_store without a further test.
const DataStoreModel::Object *DataStoreModel::object(int column) const
{
    return column >= 0 && column < int(m_objects.size()) ? &m_objects[size_t(column)] : nullptr;
}

// Case is ignored and the first match wins, so a definition column comes before a computed field
// or picture of the same name. Unknown names give -1.
int DataStoreModel::columnOf(const QString &objectName) const
{
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i].name.compare(objectName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// For "price" this looks for "price_t" among the header texts and returns the name as the
// definition spells it. Without such a text the built name is returned all the same, so a press on
// the heading still has a name to report.
QString DataStoreModel::headingName(int column) const
{
    const Object *o = object(column);
    if (!o || o->kind == ObjectKind::Picture)
        return QString();
    const QString name = o->name + QStringLiteral("_t");
    for (const TextDef &t : m_store->definition().texts) {
        if (t.band == BandKind::Header && t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t.name;
    }
    return name;
}

bool DataStoreModel::flag(int row, const QString &object, const QString &property, bool fallback) const
{
    return truthy(m_store->propertyValue(row, object, property), fallback);
}

bool DataStoreModel::isVisible(int row, int column) const
{
    const Object *o = object(column);
    return o && flag(row, o->name, QStringLiteral("visible"), true);
}

// Anything that is not a definition column counts as protected, an invalid column included, so
// callers need no check of the kind first.
bool DataStoreModel::isProtected(int row, int column) const
{
    const Object *o = object(column);
    return !o || o->kind != ObjectKind::Column || flag(row, o->name, QStringLiteral("protect"), false);
}

bool DataStoreModel::isDisplayOnly(int column) const
{
    const Object *o = object(column);
    return !o || o->kind != ObjectKind::Column || m_store->definition().columns[size_t(o->index)].edit.displayOnly;
}

bool DataStoreModel::canFocus(int row, int column) const
{
    const Object *o = object(column);
    if (!o || o->kind != ObjectKind::Column || row < 1 || row > rowCount())
        return false;
    const ColumnDef &c = m_store->definition().columns[size_t(o->index)];
    // The fixed properties are tested first; visible and protect may be expressions and are
    // evaluated for the row only if the others allow the focus.
    return c.tabOrder > 0 && c.band == BandKind::Detail && isVisible(row, column) && !isProtected(row, column);
}

QString DataStoreModel::displayText(int row, int column) const
{
    const Object *o = object(column);
    // An object not visible on the row gives no text, which is what leaves cells blank where the
    // visible property is an expression.
    if (!o || o->kind == ObjectKind::Picture || !isVisible(row, column))
        return QString();
    const Definition &def = m_store->definition();
    if (o->kind == ObjectKind::Compute) {
        const ComputeDef &c = def.computes[size_t(o->index)];
        return formatValue(m_store->getItemValue(row, c.name), c.format);
    }
    // A figure that follows a text standing refused is not known: blank, never the old figure.
    if (UnknownItems::contains(*m_store, row, o->index + 1))
        return QString();
    const ColumnDef &c = def.columns[size_t(o->index)];
    const Value v = m_store->getItemValue(row, o->index + 1);
    switch (c.edit.kind) {
    // Only the label; whether the box is ticked is answered under Qt::CheckStateRole.
    case EditStyleKind::CheckBox: return c.edit.checkText;
    case EditStyleKind::DropDownDataWindow: {
        // Looks the stored value up among the child's rows and shows the display column of the
        // match. A null value, a missing child or no match falls through to the plain formatted
        // value.
        DataStore *child = v.isNull() ? nullptr : m_store->getChild(o->index + 1);
        const int found = child ? child->findValue(c.edit.ddDataColumn, v, 1, child->rowCount()) : 0;
        if (found > 0)
            return child->getItemString(found, c.edit.ddDisplayColumn).toString();
        break;
    }
    default:
        // A code table entry goes before password masking, and both before the display format.
        if (const CodeTableEntry *e = codeTableEntry(c, v))
            return e->display;
        if (c.edit.password && !v.isNull())
            return maskedPassword(v.toString());
        break;
    }
    // The edit mask serves as display format only for an EditMask column that has no format of its
    // own.
    return formatValue(v, c.format.isEmpty() && c.edit.kind == EditStyleKind::EditMask ? c.edit.mask : c.format);
}

bool DataStoreModel::showsStoredText(int column) const
{
    const Object *o = object(column);
    if (!o || o->kind != ObjectKind::Column)
        return false;
    const ColumnDef &c = m_store->definition().columns[size_t(o->index)];
    // Anything that could make the shown text differ from the stored string rules the column out:
    // another type or edit style, a format, a code table or a password.
    if (c.type != ValueType::String || c.edit.kind != EditStyleKind::Edit || !c.format.isEmpty()
        || !c.edit.codeTable.empty() || c.edit.password)
        return false;
    // Takes the property as defined, not as evaluated on a row, because the answer is for the
    // whole column. An expression could blank some rows, so it means no, while a missing property
    // counts as visible.
    const std::optional<QString> visible = DefinitionProperties::get(m_store->definition(), o->name,
                                                                     QStringLiteral("visible"));
    return !visible || (!PropertyText{*visible}.isExpression() && truthy(Value(*visible), true));
}

QString DataStoreModel::editText(int row, int column) const
{
    const Object *o = object(column);
    if (!o || o->kind != ObjectKind::Column)
        return QString();
    // Qualified because the member of the same name hides the free function.
    return rt::editText(m_store->definition().columns[size_t(o->index)], m_store->getItemValue(row, o->index + 1));
}

// An invalid QVariant leaves the view its own colour. That is the answer for null, blank, text
// that is no number and numbers decodeColor() does not turn into a colour.
QVariant DataStoreModel::colourRole(int row, const QString &object, const QString &property) const
{
    const Value v = m_store->propertyValue(row, object, property);
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return QVariant();
    const std::optional<Value> n = v.convertTo(ValueType::Long);
    if (!n || n->isNull())
        return QVariant();
    const std::optional<QColor> colour = decodeColor(n->toLong());
    return colour ? QVariant(QBrush(*colour)) : QVariant();
}

QPixmap DataStoreModel::picture(const QString &file) const
{
    auto it = m_pictures.constFind(file);
    // Whatever the loader returns is kept under the file name, so painting many rows loads a
    // picture once. rebuildObjects() and definitionChanged() empty the cache.
    if (it == m_pictures.cend())
        it = m_pictures.insert(file, detail::loadPicture(file, nullptr));
    return *it;
}

QVariant DataStoreModel::data(const QModelIndex &index, int role) const
{
    if (!m_store || !isCell(index))
        return QVariant();
    // What is drawn is read for no figure.
    const FigureSources::Unread drawing;
    const int row = index.row() + 1;
    const Object &o = m_objects[size_t(index.column())];
    const Definition &def = m_store->definition();
    // The object declared above lives until data() returns and so spans the reads made for any
    // role.
    switch (role) {
    case Qt::DisplayRole: return displayText(row, index.column());
    case Qt::EditRole: return editText(row, index.column());
    case ValueRole:
        return o.kind == ObjectKind::Picture ? QVariant() : QVariant::fromValue(m_store->getItemValue(row, o.name));
    case ObjectNameRole: return o.name;
    case Qt::BackgroundRole:
        return o.kind == ObjectKind::Column ? colourRole(row, o.name, QStringLiteral("background.color")) : QVariant();
    case Qt::ForegroundRole:
        return o.kind == ObjectKind::Column ? colourRole(row, o.name, QStringLiteral("color")) : QVariant();
    case Qt::TextAlignmentRole:
        if (o.kind == ObjectKind::Column)
            return int(textAlignment(def.columns[size_t(o.index)].alignment, def.columns[size_t(o.index)].type));
        // A computed field is aligned by the type of its value on this row, so without a set
        // alignment decimals go right and strings left.
        if (o.kind == ObjectKind::Compute)
            return int(textAlignment(def.computes[size_t(o.index)].alignment,
                                     m_store->getItemValue(row, o.name).type()));
        return QVariant();
    case Qt::CheckStateRole: {
        // No value at all, as opposed to unchecked, tells the view to draw no box.
        if (o.kind != ObjectKind::Column || def.columns[size_t(o.index)].edit.kind != EditStyleKind::CheckBox
            || !isVisible(row, index.column()))
            return QVariant();
        const ColumnDef &c = def.columns[size_t(o.index)];
        // checkOn is text and is converted to the column's type before comparing, so "1" matches a
        // Long 1. If it does not convert, the box shows as unchecked.
        const std::optional<Value> on = Value(c.edit.checkOn).convertTo(c.type);
        const bool checked = on && on->equals(m_store->getItemValue(row, o.index + 1));
        return int(checked ? Qt::Checked : Qt::Unchecked);
    }
    case Qt::DecorationRole:
        if (o.kind == ObjectKind::Picture && isVisible(row, index.column()))
            return picture(def.pictures[size_t(o.index)].file);
        return QVariant();
    default: return QVariant();
    }
}

bool DataStoreModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_store || role != Qt::EditRole || !isCell(index))
        return false;
    const Object &o = m_objects[size_t(index.column())];
    if (o.kind != ObjectKind::Column)
        return false;
    const std::optional<Value> v = valueFromText(m_store->definition().columns[size_t(o.index)], value.toString());
    // Fails when the text gives no value for the column or setItem() does not return 1. No
    // dataChanged is emitted here; itemChanged() is where a changed item is announced.
    return v && m_store->setItem(index.row() + 1, o.index + 1, *v) == 1;
}

Qt::ItemFlags DataStoreModel::flags(const QModelIndex &index) const
{
    if (!m_store || !isCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editable is decided per row, since visible and protect can be expressions. A display-only
    // column can take the focus but not be edited.
    if (canFocus(index.row() + 1, index.column()) && !isDisplayOnly(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DataStoreModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_store)
        return QVariant();
    if (orientation == Qt::Vertical) {
        // Only the store's current row carries the indicator: with getRow() at 3 it is section 2.
        if (role == Qt::DecorationRole && !m_indicator.isNull() && section + 1 == m_store->getRow()
            && section < rowCount())
            return m_indicator;
        return QVariant();
    }
    const Object *o = object(section);
    if (!o || role != Qt::DisplayRole)
        return QVariant();
    const QString name = headingName(section);
    // A header text comes first, then the column's own heading, then its name. A computed field or
    // picture without a text gets an empty string, which DataGridView::shareColumns() reads as
    // having no heading.
    for (const TextDef &t : m_store->definition().texts) {
        if (t.band == BandKind::Header && t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t.text;
    }
    if (o->kind == ObjectKind::Column) {
        const ColumnDef &c = m_store->definition().columns[size_t(o->index)];
        return c.heading.isEmpty() ? c.name : c.heading;
    }
    return QString();
}

void DataStoreModel::setRowIndicator(const QPixmap &picture)
{
    m_indicator = picture;
    // With no rows the range would run from 0 to -1, which is not a valid section range.
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void DataStoreModel::currentRowChanged(int oldRow, int newRow)
{
    for (const int r : {oldRow, newRow}) {
        // Either row may be 0 or already gone, for instance the old one after a removal; such rows
        // are passed over.
        if (r >= 1 && r <= rowCount())
            emit headerDataChanged(Qt::Vertical, r - 1, r - 1);
    }
}

void DataStoreModel::rowsAboutToBeInserted(int first, int last)
{
    // Inclusive on both sides: store rows 3 to 4 become 2 to 3. Qt needs this call before the row
    // count changes and its partner after it, and rowCount() reads the store live, so the order of
    // the two callbacks matters.
    beginInsertRows(QModelIndex(), first - 1, last - 1);
}

void DataStoreModel::rowsInserted(int, int)
{
    endInsertRows();
}

void DataStoreModel::rowsAboutToBeRemoved(int first, int last)
{
    // The rows must still be in the store at this point, because views may read them while they
    // prepare for the removal.
    beginRemoveRows(QModelIndex(), first - 1, last - 1);
}

void DataStoreModel::rowsRemoved(int, int)
{
    endRemoveRows();
}

// The changed cell first and on its own, so a view refreshes an editor open on it.
void DataStoreModel::itemChanged(int row, int column)
{
    const int r = row - 1;
    const int c = column - 1;
    if (c < 0 || size_t(c) >= m_dependents.size() || r < 0 || r >= rowCount())
        return;
    // The definition column number serves directly as model column, as the columns stand first
    // among the objects.
    emit dataChanged(index(r, c), index(r, c));
    const Dependents &d = m_dependents[size_t(c)];
    for (const int mc : d.sameRow)
        emit dataChanged(index(r, mc), index(r, mc));
    // An aggregate can change on every row when one item does, so the whole column is announced.
    // The range is valid because r lies within it.
    for (const int mc : d.allRows)
        emit dataChanged(index(0, mc), index(rowCount() - 1, mc));
}

void DataStoreModel::aboutToReset()
{
    beginResetModel();
}

void DataStoreModel::resetDone()
{
    // Rebuilt before the reset ends, as views ask for columns and headings as soon as it does.
    rebuildObjects();
    endResetModel();
}

// Modify keeps the objects (it adds and removes none) but may change any property.
void DataStoreModel::definitionChanged()
{
    // A picture object may now name another file, and expressions may read other columns, so the
    // cached pictures and the dependents are both renewed. The object list and its numbering stay
    // as they are.
    m_pictures.clear();
    rebuildDependents();
    if (!m_objects.empty())
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // Any property can affect any cell, so the whole table is announced, unless it is empty and
    // has no valid corner cells.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataStoreModel::storeDestroyed(DataStore *store)
{
    if (store != m_store)
        return;
    beginResetModel();
    // The store is going away, so the model does not deregister; the null pointer also keeps the
    // destructor from trying. The objects are cleared with it because methods take an existing
    // object as proof of a store.
    m_store = nullptr;
    m_objects.clear();
    m_dependents.clear();
    endResetModel();
}

} // namespace rt
