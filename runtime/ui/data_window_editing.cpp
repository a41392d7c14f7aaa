// The editing side of the data window control: the edit control, accepting its text, moving
// the current item, keys and presses.
#include "core/events.h"
#include "core/key_codes.h"
#include "core/key_press_delivery.h"
#include "dw/code_lookup.h"
#include "ui/beep.h"
#include "ui/data_store_model.h"
#include "ui/data_window.h"
#include "ui/data_window_view.h"
#include "ui/edit_style_delegate.h"
#include "ui/focus_chain.h"
#include "ui/following_figures.h"
#include "ui/item_text.h"
#include "ui/prompter.h"
#include "ui/refusal_correction.h"
#include "ui/typed_line.h"
#include "ui/window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <utility>

namespace rt {

namespace {

quint64 placements = 0;

// Set on the control while the focus is on another control of its window after it left an
// item there: no edit control opens until the focus comes back, so the item shows its display
// format (a number as "25,000.00", not as typed).
constexpr const char *FieldLeft = "rtFieldLeft";

// A key that types a character (no command key held with it).
bool typesText(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

quint64 scriptPlacements()
{
    return placements;
}

int DataWindow::SetFocus()
{
    // A control the scripts hid takes no keys: what the user typed would go where nothing shows.
    if (hiddenInItsWindow())
        return -1;
    ++placements;
    focusEditor();
    return 1;
}

bool DataWindow::hiddenInItsWindow() const
{
    const QWidget *owner = parentWidget();
    while (owner && !qobject_cast<const Window *>(owner) && !owner->isWindow())
        owner = owner->parentWidget();
    return owner && !isVisibleTo(owner);
}

bool DataWindow::placedSinceKey() const
{
    return m_placementsAtKey && *m_placementsAtKey != placements;
}

int DataWindow::GetRow() const
{
    return m_store->getRow();
}

int DataWindow::GetColumn() const
{
    return m_column >= 0 && m_column < m_store->columnCount() ? m_column + 1 : 0;
}

QString DataWindow::GetColumnName() const
{
    return GetColumn() > 0 ? columnName(m_column) : QString();
}

// ---- the edit control ----

void DataWindow::openEditor()
{
    closeEditor();
    const int row = GetRow();
    if (property(FieldLeft).toBool() || !m_view || row < 1 || !m_model->canFocus(row, m_column) || !delegate(m_column))
        return;
    const bool focusInside = holdsFocus();
    QWidget *editor = m_view->openEditor(row, m_column);
    if (!editor)
        return;
    m_editor = editor;
    m_dirty = false;
    watchEditor(editor);
    // Moved there by a key (Tab, Enter, an arrow, or a script the key ran), the whole text is
    // selected, in a grid as in a free form: what is typed next replaces the field. Placed by
    // the program (rows arriving, a sheet opening, a script), the column's own rule decides at
    // once: selected when it auto-selects or holds a number, else the caret after the text, so
    // the first keys typed add to a stored name however soon they come.
    if (!m_placementsAtKey)
        delegate(m_column)->setEditorData(editor, m_model->index(row - 1, m_column));
    else
        delegate(m_column)->selectText(editor);
    if (focusInside)
        editor->setFocus(Qt::OtherFocusReason);
}

bool DataWindow::holdsFocus() const
{
    if (m_hasFocus)
        return true;
    // An inactive window's focus widget is the one that gets the focus when it is activated.
    const QWidget *target = window()->focusWidget();
    return target && (target == this || isAncestorOf(target));
}

void DataWindow::watchEditor(QWidget *editor)
{
    editor->installEventFilter(this);
    for (QWidget *part : editor->findChildren<QWidget *>())
        part->installEventFilter(this);
    EditorHooks hooks;
    hooks.edited = [this] { edited(); };
    hooks.chosen = [this] { m_dirty = true; };
    hooks.droppedDown = [this] { raise("dropdown"); };
    delegate(m_column)->watch(editor, this, hooks);
}

void DataWindow::closeEditor()
{
    FollowingFigures::clearUnknown(*this);
    QWidget *editor = m_editor;
    m_editor = nullptr;
    m_dirty = false;
    if (!editor)
        return;
    editor->removeEventFilter(this);
    QObject::disconnect(editor, nullptr, this, nullptr);
    for (QWidget *part : editor->findChildren<QWidget *>()) {
        part->removeEventFilter(this);
        QObject::disconnect(part, nullptr, this, nullptr);
    }
    if (m_view)
        m_view->closeEditor();
}

void DataWindow::edited()
{
    m_dirty = true;
    m_refusedEditor.clear();
    const EditStyleDelegate *d = m_editor ? delegate(m_column) : nullptr;
    QPointer<DataWindow> self(this);
    const bool typing = std::exchange(m_typing, true);
    raise("editchanged", {qlonglong(GetRow()), GetColumnName(), d ? d->typedText(m_editor) : GetText()});
    if (self)
        m_typing = typing;
}

// The current item changed under the editor (SetItem, an accepted value): it shows the value.
void DataWindow::refreshEditor()
{
    if (!m_editor || !delegate(m_column))
        return;
    FollowingFigures::clearUnknown(*this);
    delegate(m_column)->setEditorData(m_editor, m_model->index(GetRow() - 1, m_column));
    m_dirty = false;
}

void DataWindow::reconcileEditor()
{
    const int row = GetRow();
    const bool editable = row >= 1 && m_model->canFocus(row, m_column);
    if (m_editor && !editable)
        closeEditor();
    else if (!m_editor && editable)
        openEditor();
    else if (m_editor && delegate(m_column))
        delegate(m_column)->followEditable(m_editor, m_model->index(row - 1, m_column));
}

QString DataWindow::GetText() const
{
    return m_editor && delegate(m_column) ? delegate(m_column)->editorText(m_editor) : QString();
}

int DataWindow::SetText(const QString &text)
{
    if (!m_editor || !delegate(m_column))
        return -1;
    delegate(m_column)->setEditorText(m_editor, text);
    m_dirty = true;
    return 1;
}

int DataWindow::AcceptText()
{
    if (m_accepting || !m_editor || !m_dirty)
        return 1;
    const int row = GetRow();
    const int column = m_column;
    EditStyleDelegate *d = delegate(column);
    if (row < 1 || !d)
        return 1;
    m_accepting = true;
    const QString typed = d->editorText(m_editor);
    if (m_refusedEditor && m_refusedEditor == m_editor && typed == m_refusedText) {
        // Refused in the work still under way, with no key or click since (a save's checks
        // accepting again): refused again without a second message. Met again after the user
        // did something (a Tab, F2 again), it is checked and told again.
        if (KeyPressDelivery::userInputs() == m_refusalInputs) {
            m_accepting = false;
            return -1;
        }
        m_refusedEditor.clear();
    }
    const QString name = columnName(column);
    int result = 1;
    // Read as a one-line field's text is read (ui/typed_line.h): what the scripts hear and the
    // item keeps. A code with a line break in it is refused as a text its type cannot hold.
    const std::optional<QString> line = typedLine(d->columnDef(), typed);
    const QString text = line.value_or(typed);
    const std::optional<Value> value = line ? d->valueFromText(text) : std::nullopt;
    const Value held = m_store->getItemValue(row, column + 1);
    const bool unchanged = value && (value->identical(held) || (text.isEmpty() && held.isNull()));
    // A code that names no master row is refused as the field is left, as a save would refuse
    // it, before any script takes it; one that cannot be looked up now is left to the save.
    const bool unknownCode = value && !unchanged && lookUpTypedCode(*m_store, row, column + 1, text) == 0;
    if ((!value || unknownCode) && m_typing) {
        // Half typed: checked, and told, once the field is left.
        result = -1;
    } else if (!value || unknownCode) {
        // What follows the item is not known while the refusal is told, as after it.
        FollowingFigures::markUnknown(*this, row, column + 1);
        const long answer = raise("itemerror", {qlonglong(row), name, text});
        if (answer == 0)
            MessageBox(QStringLiteral("DataWindow Error"),
                       tooLargeFigure(d->columnDef(), text)
                           ? QStringLiteral("Item '%1' is larger than the largest amount taken, %2.")
                                 .arg(text, largestFigureText(d->columnDef()))
                           : QStringLiteral("Item '%1' does not pass validation test.").arg(text),
                       MessageIcon::StopSign);
        if (answer == 0 || answer == 1) {
            keepRefusedText(typed);
            result = -1;
        } else {
            refreshEditor();
        }
    } else if (unchanged) {
        // Typing that ends where it began changes nothing (an emptied text on an item that
        // holds nothing stores no empty text).
        m_dirty = false;
        FollowingFigures::clearUnknown(*this);
    } else {
        FollowingFigures::clearUnknown(*this);
        QPointer<QWidget> editor = m_editor;
        // What the checks and the scripts write while the value is taken in follows it.
        std::vector<WrittenItem> written;
        std::optional<WriteTrail> trail(std::in_place, written);
        const long answer = raise("itemchanged", {qlonglong(row), name, text});
        const bool stillHere = editor && editor == m_editor && GetRow() == row && m_column == column;
        if ((answer == 1 || answer == 2) && stillHere) {
            // Refused: the text stays, selected, so the user sees what was refused and types
            // over it, and the cursor with it; nothing goes on with the value held before.
            keepRefusedText(typed);
            result = -1;
        } else if (answer == 1) {
            result = -1;
        } else if (answer == 2) {
            // The checks took the cursor elsewhere: the item shows its value again.
            refreshEditor();
        } else if (const Value set = m_store->getItemValue(row, column + 1);
                   !set.identical(held) && !set.identical(*value)) {
            // The checks put a value of their own in the item (a code as its record spells it):
            // it stands, rather than the text it was made from.
            if (stillHere)
                refreshEditor();
            m_dirty = false;
        } else {
            // The editor keeps the text the value came from (a script may accept while the
            // user is still typing).
            editor = m_editor;
            if (editor)
                editor->setProperty(EditStyleDelegate::KeepTypedText, true);
            trail.reset();
            const int stored = [&] {
                const WriteTrail::Pause paused;
                return m_store->setItem(row, column + 1, *value);
            }();
            if (editor)
                editor->setProperty(EditStyleDelegate::KeepTypedText, false);
            if (stored != 1) {
                result = -1;
            } else {
                m_dirty = false;
                FollowingFigures::taken(*this, row, column + 1, std::move(written));
            }
        }
    }
    m_accepting = false;
    return result;
}

void DataWindow::keepRefusedText(const QString &text)
{
    selectEditorText();
    m_refusedEditor = m_editor;
    m_refusedText = text;
    m_refusalInputs = KeyPressDelivery::userInputs();
    FollowingFigures::markUnknown(*this, GetRow(), m_column + 1);
}

bool DataWindow::holdsRefusedText() const
{
    return m_refusedEditor && m_refusedEditor == m_editor && GetText() == m_refusedText;
}

void DataWindow::selectEditorText()
{
    // An editor made of parts (a drop-down list's) holds its text in a line edit of its own.
    if (m_editor && !selectWholeText(m_editor))
        selectWholeText(m_editor->findChild<QLineEdit *>());
}

// Moves between the control's own parts (the grid, an edit control) are no focus change.
void DataWindow::focusChanged(QWidget *, QWidget *now)
{
    const bool inside = now && (now == this || isAncestorOf(now));
    if (inside == m_hasFocus)
        return;
    m_hasFocus = inside;
    if (inside) {
        if (property(FieldLeft).toBool()) {
            setProperty(FieldLeft, false);
            reconcileEditor();
        }
        settleColumn();
    } else if (now && now->window() == window() && m_editor && AcceptText() == 1) {
        // The item is left for another control; not for a message box or a modal window, after
        // which the caret goes back to the item. A refused text stays in its field, where a
        // save finds it.
        setProperty(FieldLeft, true);
        closeEditor();
    }
    raise(inside ? "getfocus" : "losefocus");
}

// ---- moving ----

bool DataWindow::moveTo(int row, int column, bool accept)
{
    // The cursor put back on a refused text (a click into it to correct it) moves nowhere, so
    // the text is not checked again.
    if (row == GetRow() && column == m_column && holdsRefusedText())
        return true;
    if (accept && AcceptText() != 1)
        return false;
    const int old = GetRow();
    if (row != old) {
        if (raise("rowfocuschanging", {qlonglong(old), qlonglong(row)}) == 1)
            return false;
        closeEditor();
        if (m_store->setRow(row) != 1)
            return false;
        m_shownRow = row;
        if (column != m_column)
            m_columnByDefault = false;
        m_column = column;
        m_model->currentRowChanged(old, row);
        m_view->showCurrent(row, m_column);
        openEditor();
        raise("rowfocuschanged", {qlonglong(row)});
        raise("itemfocuschanged", {qlonglong(GetRow()), GetColumnName()});
        return true;
    }
    if (column == m_column)
        return true;
    closeEditor();
    m_column = column;
    m_columnByDefault = false;
    m_view->showCurrent(row, m_column);
    openEditor();
    raise("itemfocuschanged", {qlonglong(row), GetColumnName()});
    return true;
}

// Only a placement that took place counts: a refused one leaves the cursor, and the key that
// was moving it, where they were.
int DataWindow::SetRow(int row)
{
    if (row < 1 || row > RowCount() || !moveTo(row, m_column, true))
        return -1;
    ++placements;
    return 1;
}

int DataWindow::ScrollToRow(int row)
{
    const int result = SetRow(row);
    if (result == 1)
        m_view->scrollToRow(row);
    return result;
}

// A column without a tab order, or one that cannot take the focus on the current row (hidden
// in the form's display mode, protected), is refused.
int DataWindow::SetColumn(int column)
{
    const int c = column - 1;
    if (c < 0 || c >= m_store->columnCount() || m_store->definition().columns[size_t(c)].tabOrder <= 0)
        return -1;
    const int row = GetRow();
    if (row < 1) {
        ++placements;
        m_column = c;
        m_columnByDefault = false;
        return 1;
    }
    if (!m_model->canFocus(row, c) || !moveTo(row, c, true))
        return -1;
    ++placements;
    m_columnByDefault = false;
    return 1;
}

int DataWindow::SetColumn(const QString &column)
{
    const int c = m_store->definition().columnIndex(column);
    return c < 0 ? -1 : SetColumn(c + 1);
}

int DataWindow::SendTab()
{
    return tabMove(true);
}

int DataWindow::SendShiftTab()
{
    return tabMove(false);
}

int DataWindow::tabMove(bool forward)
{
    const quint64 before = placements;
    if (AcceptText() != 1)
        return -1;
    // The checks of the value left placed the cursor themselves: it stays where they put it.
    if (placements != before)
        return 0;
    const std::vector<int> order = tabOrder();
    const int rows = RowCount();
    int row = GetRow();
    if (order.empty() || row < 1)
        return 0;
    const auto at = std::find(order.begin(), order.end(), m_column);
    int position = at == order.end() ? (forward ? -1 : int(order.size())) : int(at - order.begin());
    const int step = forward ? 1 : -1;
    if (typesNoFurther(order, position, forward) && leave(forward))
        return 1;
    // A display-only field takes the focus by a click, never by Tab: the keys typed after the
    // Tab belong in the next field that takes them.
    for (;;) {
        for (position += step; position >= 0 && position < int(order.size()); position += step) {
            if (canType(row, order[size_t(position)]))
                return moveTo(row, order[size_t(position)], false) ? 1 : -1;
        }
        row += step;
        if (row < 1 || row > rows) {
            // Nowhere to go: the field's text is selected, so the keys typed next replace it
            // rather than go in after what was typed there. Past a grid's last field a
            // descendant may add a line (its tabbedpastlastfield event).
            selectEditorText();
            if (forward)
                raise("tabbedpastlastfield");
            return 0;
        }
        position = forward ? -1 : int(order.size());
    }
}

// Past the field that takes typing last (first, going back) Tab goes on to the window's next
// control: display-only fields after it are passed over. A grid's last row keeps Tab (its last
// field stays, or the form adds a line).
bool DataWindow::typesNoFurther(const std::vector<int> &order, int position, bool forward) const
{
    const int row = GetRow();
    const bool edge = forward ? row == RowCount() && m_store->definition().presentation == Presentation::FreeForm
                              : row == 1;
    if (!edge)
        return false;
    for (int p = position + (forward ? 1 : -1); p >= 0 && p < int(order.size()); p += forward ? 1 : -1) {
        if (canType(row, order[size_t(p)]))
            return false;
    }
    return true;
}

bool DataWindow::leave(bool forward)
{
    // Enter presses the window's default button when it has one. Else it goes on, as Tab does,
    // to the next data window control (a document's lines after its header), but to no other
    // control: a form that signs in or saves on Enter goes on there.
    if (m_keyBeingHandled == Qt::Key_Return || m_keyBeingHandled == Qt::Key_Enter) {
        if (QPushButton *button = forward ? defaultButton(*this) : nullptr) {
            button->click();
            return true;
        }
        auto *dw = qobject_cast<DataWindow *>(nextControl(*this, forward));
        if (dw)
            dw->enter(forward);
        return dw;
    }
    // A free form that is the window's only control: round to its own first (last) field, as
    // the focus goes round a window's controls.
    QWidget *next = nextControl(*this, forward);
    if (!next && m_store->definition().presentation == Presentation::FreeForm)
        next = this;
    if (!next)
        return false;
    if (auto *dw = qobject_cast<DataWindow *>(next)) {
        dw->enter(forward);
        return true;
    }
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Arrived by Tab: the first field that takes typing on the current row; by Shift+Tab the last.
// Its text is selected, as in any field reached by Tab.
void DataWindow::enter(bool forward)
{
    const int row = GetRow();
    std::vector<int> order = tabOrder();
    if (!forward)
        std::reverse(order.begin(), order.end());
    const auto column = std::find_if(order.begin(), order.end(), [&](int c) { return canType(row, c); });
    if (column != order.end() && *column != m_column)
        moveTo(row, *column, true);
    focusEditor();
    if (m_editor && delegate(m_column))
        delegate(m_column)->selectText(m_editor);
}

int DataWindow::moveRows(int delta)
{
    if (AcceptText() != 1)
        return -1;
    const int row = GetRow();
    const int target = std::clamp(row + delta, 1, std::max(1, RowCount()));
    if (row < 1)
        return 0;
    if (target == row) {
        selectEditorText(); // no row to go to: what is typed next replaces the text
        return 0;
    }
    return moveTo(target, m_column, false) ? 1 : -1;
}

// ---- keys and presses ----

bool DataWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // A key the receiver leaves unhandled travels up to its parents (the editor's parts
        // and the editor are all watched) in the same delivery: only its first sighting counts.
        const quint64 delivery = KeyPressDelivery::numberOf(event);
        if (delivery != 0 && delivery == m_lastKeyDelivery)
            return false;
        m_lastKeyDelivery = delivery;
        return handleKey(static_cast<QKeyEvent *>(event));
    }
    if (event->type() == QEvent::FocusIn && m_editor && watched == m_editor && delegate(m_column))
        delegate(m_column)->focused(m_editor, static_cast<QFocusEvent *>(event)->reason());
    // The view is the control's focus proxy, so a window activated again, or a sheet shown
    // after it was placed, hands the focus to the view: the keys belong in the edit control.
    if (event->type() == QEvent::FocusIn && watched == m_viewWidget && m_editor && m_editor->isVisibleTo(this))
        m_editor->setFocus(static_cast<QFocusEvent *>(event)->reason());
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press && m_editor && watched->isWidgetType()
        && (watched == m_editor || m_editor->isAncestorOf(static_cast<QWidget *>(watched)))) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = static_cast<QWidget *>(watched)->mapTo(this, mouse->position().toPoint());
        const char *name = mouse->button() == Qt::RightButton             ? "rbuttondown"
                           : event->type() == QEvent::MouseButtonDblClick ? "doubleclicked"
                                                                          : "clicked";
        raise(name, {qlonglong(pos.x()), qlonglong(pos.y()), qlonglong(GetRow()), GetColumnName()});
        // A click on a number nobody has typed into yet selects all of it, wherever it lands:
        // the digits typed then replace the value rather than go in beside it.
        if (m_editor && !m_dirty && event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton
            && delegate(m_column) && delegate(m_column)->selectsOnClick()) {
            if (!m_editor->hasFocus())
                m_editor->setFocus(Qt::MouseFocusReason);
            delegate(m_column)->selectText(m_editor);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool DataWindow::handleKey(QKeyEvent *event)
{
    if (m_editor && delegate(m_column) && delegate(m_column)->listTakes(m_editor, *event))
        return false;
    // A text key where no row is: a descendant may add one for it (its rowfortyping event
    // answers 1), and the key is typed into the field made current there; else it is heard,
    // never dropped unsaid.
    if (GetRow() < 1 && typesText(*event)) {
        if (raise("rowfortyping") != 1 || GetRow() < 1 || !m_editor) {
            beep();
            return true;
        }
        focusEditor();
        QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                        ushort(event->count()));
        QCoreApplication::sendEvent(m_editor, &again);
        return true;
    }
    const KeyCode code = keyCodeFromQt(event->key(), event->modifiers());
    const quint64 key = ++m_keysHandled;
    m_placementsAtKey = placements;
    m_keyBeingHandled = event->key();
    const long answer = code.code != 0 ? raise("ue_key_down", {qlonglong(code.code), qlonglong(code.flags)}) : 0;
    // Queued behind whatever the key map queued: the key's own calls still see the mark.
    postCall(this, [this, key] {
        if (m_keysHandled == key) {
            m_placementsAtKey.reset();
            m_keyBeingHandled = 0;
        }
    });
    if (answer == 1)
        return true;
    if (m_editor && delegate(m_column) && delegate(m_column)->wantsKey(m_editor, *event))
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Tab: (mods & Qt::ShiftModifier) ? SendShiftTab() : SendTab(); return true;
    case Qt::Key_Backtab: SendShiftTab(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down: moveRows(1); return true;
    case Qt::Key_Up: moveRows(-1); return true;
    case Qt::Key_PageDown: moveRows(m_view->pageRows()); return true;
    case Qt::Key_PageUp: moveRows(-m_view->pageRows()); return true;
    default: return false;
    }
}

void DataWindow::pressed(const ViewPress &press)
{
    const QPoint pos = m_viewWidget->mapTo(this, press.position);
    const QVariantList args{qlonglong(pos.x()), qlonglong(pos.y()), qlonglong(press.hit.row), press.hit.object};
    if (press.button == Qt::RightButton) {
        raise("rbuttondown", args);
        return;
    }
    if (press.button != Qt::LeftButton)
        return;
    if (press.doubleClick) {
        raise("doubleclicked", args);
        return;
    }
    if (raise("clicked", args) == 1)
        return;
    const int row = press.hit.row;
    if (row >= 1 && press.hit.column >= 0 && m_model->canFocus(row, press.hit.column))
        moveTo(row, press.hit.column, true);
    else if (row >= 1 && row != GetRow())
        moveTo(row, m_column, true);
    focusEditor();
}

} // namespace rt
