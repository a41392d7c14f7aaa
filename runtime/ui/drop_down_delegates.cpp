/*
 * Two in-place editors for a column: a combo box filled from its code table, and a DropDownEditor
 * over the rows of its child DataStore. Each delegate makes its widget, moves text in and out of
 * it, and ties the widget's signals to the caller's hooks. setEditorText and editorText are the
 * two directions of one mapping: code to display on the way in, display to code on the way out.
 * Column numbers count from 0 here and from 1 in the DataStore.
 */
#include "ui/drop_down_delegates.h"

#include "dw/data_store.h"
#include "ui/data_store_model.h"
#include "ui/drop_down_editor.h"
#include "ui/item_text.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace rt {

void DropDownListEditor::showPopup()
{
    QComboBox::showPopup();
    emit droppedDown();
}

void DropDownListEditor::keyPressEvent(QKeyEvent *event)
{
    // An editable box leaves its letters to the line edit; an empty prefix hands the key to the
    // base class.
    const QString prefix = isEditable() ? QString() : m_typed.add(*event);
    if (prefix.isEmpty()) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // Accepted even when no entry matches, so the key does not travel on to the parent widget.
    event->accept();
    const int index = firstEntryStartingWith(
        count(), [this](int i) { return itemText(i); }, [this](int i) { return itemData(i).toString(); }, prefix);
    // setCurrentIndex does not emit activated, the signal watch listens to, so it is emitted by
    // hand. An entry that is already current is not announced again.
    if (index >= 0 && index != currentIndex()) {
        setCurrentIndex(index);
        emit activated(index);
    }
}

// ---- drop-down list ----

QWidget *DropDownListDelegate::makeEditor(QWidget *parent) const
{
    const ColumnDef &c = columnDef();
    auto *box = new DropDownListEditor(parent);
    box->setEditable(c.edit.allowEdit);
    for (const CodeTableEntry &e : c.edit.codeTable)
        box->addItem(e.display, e.data);
    // Its limit is counted as the field is left, as a plain edit's is (tooLongText).
    box->setCurrentIndex(-1);
    return box;
}

QString DropDownListDelegate::editorText(const QWidget *editor) const
{
    const auto *box = static_cast<const QComboBox *>(editor);
    if (box->isEditable()) {
        const QString typed = box->currentText();
        // With an entry shown as "Open" for the code "O", the text Open gives O; a text that names
        // no entry is returned as typed.
        const CodeTableEntry *e = codeTableDisplay(columnDef(), typed);
        return e ? e->data : typed;
    }
    return box->currentIndex() >= 0 ? box->currentData().toString() : QString();
}

void DropDownListDelegate::setEditorText(QWidget *editor, const QString &text) const
{
    auto *box = static_cast<QComboBox *>(editor);
    const ColumnDef &c = columnDef();
    // The code is looked up as a value of the column's type, and a text that does not convert
    // selects no entry.
    const std::optional<Value> wanted = Value(text).convertTo(c.type);
    const CodeTableEntry *e = wanted ? codeTableEntry(c, *wanted) : nullptr;
    // The entry's offset in the code table is its index in the box, because makeEditor adds the
    // entries in table order: the third entry gives 2.
    const int index = e ? int(e - c.edit.codeTable.data()) : -1;
    // Index -1 also empties the line edit, so an unlisted text has to be put in after this call.
    box->setCurrentIndex(index);
    if (index < 0 && box->isEditable())
        box->setEditText(text);
}

void DropDownListDelegate::watch(QWidget *editor, QObject *context, const EditorHooks &hooks) const
{
    // Neither activated nor textEdited is emitted when setEditorText fills the box, so only what
    // the user does counts as an edit.
    auto *box = static_cast<DropDownListEditor *>(editor);
    QObject::connect(box, &QComboBox::activated, context, [edited = hooks.edited] { edited(); });
    if (box->lineEdit())
        QObject::connect(box->lineEdit(), &QLineEdit::textEdited, context, [edited = hooks.edited] { edited(); });
    QObject::connect(box, &DropDownListEditor::droppedDown, context, [dropped = hooks.droppedDown] { dropped(); });
}

bool DropDownListDelegate::wantsKey(const QWidget *, const QKeyEvent &event) const
{
    return event.key() == Qt::Key_Up || event.key() == Qt::Key_Down || event.key() == Qt::Key_F4;
}

void DropDownListDelegate::setReadOnly(QWidget *editor, bool readOnly) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // A combo box has no read-only state of its own: the mouse passes through it and it refuses
    // focus, while it stays enabled.
    box->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    if (box->lineEdit())
        box->lineEdit()->setReadOnly(readOnly);
    box->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

// ---- drop-down data window ----

QWidget *DropDownDataWindowDelegate::makeEditor(QWidget *parent) const
{
    const ColumnDef &c = columnDef();
    // The editor reads the list when it needs the rows: a sheet opens its line's editor before
    // it is drawn, and its window may read the list after (DataWindow::GetChild).
    DataStore *child = model().store()->getChild(column() + 1, DataStore::ChildRead::Later);
    return new DropDownEditor(child, c.edit.ddDataColumn, c.edit.ddDisplayColumn, c.edit.allowEdit,
                              c.edit.ddWidthPercent, parent, c.edit.ddNarrowByTyping);
}

std::optional<Value> DropDownDataWindowDelegate::valueFromText(const QString &text) const
{
    const ColumnDef &c = columnDef();
    // Blank text and editable columns skip the list check and convert as in the base class.
    if (c.edit.allowEdit || text.trimmed().isEmpty())
        return EditStyleDelegate::valueFromText(text);
    DataStore *child = model().store()->getChild(column() + 1);
    const std::optional<Value> code = Value(text).convertTo(c.type);
    // The order matters: the code is dereferenced only once it is known to exist. With codes 1 and
    // 2 in the list, "7" converts but is found in no row, so it gives no value.
    if (!child || !code || child->findValue(c.edit.ddDataColumn, *code, 1, child->rowCount()) < 1)
        return std::nullopt;
    return code;
}

QString DropDownDataWindowDelegate::editorText(const QWidget *editor) const
{
    return static_cast<const DropDownEditor *>(editor)->dataText();
}

// The text as the user sees it, where editorText gives the code behind it.
QString DropDownDataWindowDelegate::typedText(const QWidget *editor) const
{
    return static_cast<const DropDownEditor *>(editor)->displayText();
}

void DropDownDataWindowDelegate::setEditorText(QWidget *editor, const QString &text) const
{
    static_cast<DropDownEditor *>(editor)->setDataText(text);
}

void DropDownDataWindowDelegate::watch(QWidget *editor, QObject *context, const EditorHooks &hooks) const
{
    auto *dd = static_cast<DropDownEditor *>(editor);
    QObject::connect(dd, &DropDownEditor::edited, context, [edited = hooks.edited] { edited(); });
    // This hook may be empty, hence the test before the call.
    QObject::connect(dd, &DropDownEditor::chosen, context, [chosen = hooks.chosen] {
        if (chosen)
            chosen();
    });
    QObject::connect(dd, &DropDownEditor::droppedDown, context, [dropped = hooks.droppedDown] { dropped(); });
}

bool DropDownDataWindowDelegate::wantsKey(const QWidget *editor, const QKeyEvent &event) const
{
    return static_cast<const DropDownEditor *>(editor)->handlesKey(event.key(), event.modifiers());
}

// Escape belongs to the list while it is shown, and the editor then closes it and gives back the
// earlier text.
bool DropDownDataWindowDelegate::listTakes(const QWidget *editor, const QKeyEvent &event) const
{
    return event.key() == Qt::Key_Escape && static_cast<const DropDownEditor *>(editor)->isListShown();
}

void DropDownDataWindowDelegate::setReadOnly(QWidget *editor, bool readOnly) const
{
    static_cast<DropDownEditor *>(editor)->setReadOnly(readOnly);
}

} // namespace rt
