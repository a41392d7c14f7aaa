/*
 * Shows one row of the model's store as child labels placed at the definition's layout
 * coordinates, with at most one editor widget standing in for a column's label. relayout rebuilds
 * the item list from the definition and ends in refresh, which places, fills and colours the
 * labels for the current row. The connected model signals, a change of row and the opening or
 * closing of an editor lead to refresh as well. Labels, editor and hit tests share one placement
 * function, so what is pressed is what is drawn there.
 */
#include "ui/free_form_view.h"

#include "core/colour.h"
#include "core/units.h"
#include "ui/control.h"
#include "ui/data_store_model.h"
#include "ui/edit_style_delegate.h"
#include "ui/figure_text.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace rt {

FreeFormView::FreeFormView(DataStoreModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the pointer shapes of the
    // objects would not show.
    setMouseTracking(true);
    auto refreshLater = [this] { refresh(); };
    connect(&model, &QAbstractItemModel::dataChanged, this, refreshLater);
    connect(&model, &QAbstractItemModel::modelReset, this, refreshLater);
    connect(&model, &QAbstractItemModel::rowsInserted, this, refreshLater);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, refreshLater);
    relayout();
}

void FreeFormView::setDelegate(int column, EditStyleDelegate *delegate)
{
    // Columns may be given in any order: setting column 4 first grows the table to five entries
    // with 0 to 3 null, which openEditor takes as not editable. The column must not be negative.
    if (column >= int(m_delegates.size()))
        m_delegates.resize(size_t(column) + 1, nullptr);
    m_delegates[size_t(column)] = delegate;
}

// Tops are in layout units and need a store. With a header of 100, a detail of 300 and a summary
// of 80, the detail starts at 100, the summary at 400 and the footer at 480.
int FreeFormView::bandTop(BandKind band) const
{
    const BandHeights &b = m_model.store()->definition().bands;
    switch (band) {
    case BandKind::Header: return 0;
    case BandKind::Summary: return b.header + b.detail;
    case BandKind::Footer: return b.header + b.detail + b.summary;
    default: return b.header;
    }
}

QRect FreeFormView::placed(const Item &item) const
{
    int x = item.geometry.x;
    if (item.column >= 0 && m_row >= 1) {
        const Value v = m_model.store()->propertyValue(m_row, item.name, QStringLiteral("x"));
        // A null x, or one that does not convert to a number, leaves the object at the
        // definition's x.
        if (const auto n = v.convertTo(ValueType::Long); n && !n->isNull())
            x = int(n->toLong());
    }
    // Band top and offset are added before the conversion: a header of 100 and a y of 20 convert
    // as 120, not as two separately converted parts.
    return QRect(units::toPixelsX(x), units::toPixelsY(bandTop(item.band) + item.geometry.y),
                 units::toPixelsX(item.geometry.width), units::toPixelsY(item.geometry.height));
}

void FreeFormView::relayout()
{
    // Labels are reused by name and retired later: a relayout can run inside a focus change
    // (a Modify from losefocus), where creating or deleting child widgets at once breaks
    // Qt's focus chain.
    QHash<QString, QPointer<QLabel>> spare;
    for (Item &item : m_items) {
        if (item.label)
            spare.insert(item.name.toLower(), item.label);
    }
    m_items.clear();
    auto retireSpare = [&spare] {
        for (const QPointer<QLabel> &label : std::as_const(spare)) {
            if (!label)
                continue;
            // Until the event loop deletes it, a retired label is still a child of the view;
            // without its name, a search by object name cannot find it in place of a live one.
            label->hide();
            label->setObjectName(QString());
            label->deleteLater();
        }
        spare.clear();
    };
    const DataStore *store = m_model.store();
    if (!store) {
        retireSpare();
        return;
    }
    const Definition &def = store->definition();
    auto add = [this, &spare](const QString &name, int column, BandKind band, const Geometry &g) -> QLabel * {
        // take removes the label from the spares, so a second object of the same name gets a label
        // of its own, and what is left at the end belongs to objects the definition no longer has.
        QLabel *label = spare.take(name.toLower());
        if (!label) {
            label = new FigureLabel(this);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        label->setObjectName(name);
        // The order of this list decides overlaps: hitAt searches it from the end, so a computed
        // field is found before a column, a column before a picture, and a picture before a text.
        m_items.push_back({name, column, band, g, label});
        return label;
    };
    for (const TextDef &t : def.texts) {
        QLabel *label = add(t.name, -1, t.band, t.geometry);
        label->setText(t.text);
        label->setAlignment(textAlignment(t.alignment, ValueType::String));
    }
    for (const PictureDef &p : def.pictures) {
        QLabel *label = add(p.name, -1, p.band, p.geometry);
        label->setPixmap(detail::loadPicture(p.file, nullptr));
        label->setScaledContents(true);
    }
    for (const ColumnDef &c : def.columns) {
        QLabel *label = add(c.name, m_model.columnOf(c.name), c.band, c.geometry);
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setAutoFillBackground(true);
    }
    for (const ComputeDef &c : def.computes)
        add(c.name, m_model.columnOf(c.name), c.band, c.geometry);
    retireSpare();
    refresh();
    update();
}

// Shows the current row's values and per-row properties.
void FreeFormView::refresh()
{
    const DataStore *store = m_model.store();
    if (!store)
        return;
    // With no current row, or one past the end, columns and computed fields are hidden while texts
    // and pictures can stay.
    const bool haveRow = m_row >= 1 && m_row <= m_model.rowCount();
    for (Item &item : m_items) {
        if (!item.label)
            continue;
        item.label->setGeometry(placed(item));
        const bool isEditor = item.column >= 0 && item.column == m_editorColumn && m_editor;
        bool visible = !isEditor;
        if (item.column >= 0) {
            visible = visible && haveRow && m_model.isVisible(m_row, item.column);
            if (haveRow) {
                const QModelIndex index = m_model.index(m_row - 1, item.column);
                item.label->setText(index.data(Qt::DisplayRole).toString());
                item.label->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
                // Each pass starts from the view's own palette, so a row without colours does not
                // keep those of the row shown before.
                QPalette p = palette();
                const QVariant back = index.data(Qt::BackgroundRole);
                if (back.isValid())
                    p.setColor(QPalette::Window, back.value<QBrush>().color());
                const QVariant fore = index.data(Qt::ForegroundRole);
                if (fore.isValid())
                    p.setColor(QPalette::WindowText, fore.value<QBrush>().color());
                item.label->setPalette(p);
            }
        } else {
            // Objects outside the detail band read their property at row 1 whatever row is
            // current. Only the text "0" hides an object; an empty value leaves it shown.
            const int row = item.band == BandKind::Detail ? m_row : 1;
            visible = visible
                      && store->propertyValue(row, item.name, QStringLiteral("visible")).toString().trimmed() != u"0";
        }
        if (const auto shape = cursorForPointer(store->describe(item.name + QStringLiteral(".pointer"))))
            item.label->setCursor(*shape);
        item.label->setVisible(visible);
    }
    // The editor is placed again on each pass, since its column's x may differ from row to row.
    if (m_editor) {
        for (const Item &item : m_items) {
            if (item.column == m_editorColumn)
                m_editor->setGeometry(placed(item));
        }
    }
}

void FreeFormView::showCurrent(int row, int)
{
    // Changed values within the same row come through the model's signals, so nothing needs
    // reading here.
    if (row == m_row)
        return;
    m_row = row;
    refresh();
}

QWidget *FreeFormView::openEditor(int row, int column)
{
    // The earlier editor goes first, even when the new column turns out to have no delegate or no
    // valid index and null is returned.
    closeEditor();
    m_row = row;
    EditStyleDelegate *delegate = column >= 0 && column < int(m_delegates.size()) ? m_delegates[size_t(column)]
                                                                                  : nullptr;
    const QModelIndex index = m_model.index(row - 1, column);
    if (!delegate || !index.isValid())
        return nullptr;
    QStyleOptionViewItem option;
    option.initFrom(this);
    QWidget *editor = delegate->createEditor(this, option, index);
    delegate->setEditorData(editor, index);
    // Both members are set before refresh, which uses them to hide the column's label and to give
    // the editor its place.
    m_editor = editor;
    m_editorColumn = column;
    refresh();
    editor->show();
    return editor;
}

void FreeFormView::closeEditor()
{
    QWidget *editor = m_editor;
    // Cleared before the focus moves: setFocus below leads to focusInEvent, which would otherwise
    // hand the focus straight back to the editor being closed.
    m_editor = nullptr;
    m_editorColumn = -1;
    if (!editor)
        return;
    // Also while a message box holds the focus: the window's focus must not return to a
    // closed editor.
    QWidget *focus = window()->focusWidget();
    if (focus && (editor == focus || editor->isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
    editor->hide();
    editor->deleteLater();
    refresh();
}

// A detail object has a rectangle only for the current row, any other object only for row 0. With
// row 2 current, asking for a detail column at row 1 gives an empty rectangle.
QRect FreeFormView::objectRect(const QString &object, int row) const
{
    for (const Item &item : m_items) {
        if (item.name.compare(object, Qt::CaseInsensitive) != 0)
            continue;
        const bool detail = item.band == BandKind::Detail;
        if ((detail && row != m_row) || (!detail && row != 0))
            return QRect();
        return placed(item);
    }
    return QRect();
}

// The topmost object under the pointer: the last one placed.
ViewHit FreeFormView::hitAt(const QPoint &pos) const
{
    ViewHit hit;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        // Hidden labels do not count, so the column being edited is not found here while its
        // editor is open.
        if (!it->label || !it->label->isVisible() || !placed(*it).contains(pos))
            continue;
        hit.object = it->name;
        hit.column = it->column;
        // Row 0 stands for an object outside the detail band, the same numbering objectRect
        // expects.
        hit.row = it->band == BandKind::Detail ? m_row : 0;
        break;
    }
    return hit;
}

void FreeFormView::press(QMouseEvent *event, bool doubleClick)
{
    ViewPress p;
    p.position = event->position().toPoint();
    p.hit = hitAt(p.position);
    p.button = event->button();
    p.doubleClick = doubleClick;
    event->accept();
    reportPress(p);
}

void FreeFormView::mousePressEvent(QMouseEvent *event)
{
    press(event, false);
}

void FreeFormView::mouseDoubleClickEvent(QMouseEvent *event)
{
    press(event, true);
}

void FreeFormView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    const ViewHit hit = hitAt(position);
    reportMove(hit, position);
    // The objects let the mouse through to the view, so the view shows their pointer.
    const DataStore *store = m_model.store();
    const QString pointer = hit.object.isEmpty() || !store ? QString()
                                                           : store->describe(hit.object + QStringLiteral(".pointer"));
    if (const auto shape = cursorForPointer(pointer))
        setCursor(*shape);
    else
        unsetCursor();
    event->accept();
}

void FreeFormView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The view takes the focus on behalf of the open editor and passes it on with the original
    // reason.
    if (m_editor && m_editor->isVisible())
        m_editor->setFocus(event->reason());
}

void FreeFormView::paintEvent(QPaintEvent *)
{
    const DataStore *store = m_model.store();
    if (!store)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    drawLines(
        painter, store->definition(), [this](BandKind band) { return std::optional<int>(bandTop(band)); },
        units::toPixelsX);
}

} // namespace rt
