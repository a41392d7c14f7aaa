#include "ui/edit_delegates.h"

#include "ui/edit_mask.h"
#include "ui/item_text.h"
#include "ui/password_echo.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace rt {

namespace {

constexpr int NoLimit = 32767; // QLineEdit's own maximum

int limitOf(const ColumnDef &c)
{
    const int limit = textLimit(c);
    return limit > 0 ? limit : NoLimit;
}

} // namespace

// ---- edit ----

QWidget *EditDelegate::makeEditor(QWidget *parent) const
{
    auto *edit = new QLineEdit(parent);
    const ColumnDef &c = columnDef();
    // The field takes every key and every paste whole: its limit counts the text as its item
    // keeps it, blanks around it dropped, and a text longer than that is refused with a word
    // as the field is left (tooLongText), rather than cut where the keys or the paste went.
    edit->setMaxLength(NoLimit);
    setPasswordEcho(*edit, c.edit.password);
    edit->setFrame(false);
    if (c.type == ValueType::Decimal || c.type == ValueType::Long
        || c.alignment.compare(u"right", Qt::CaseInsensitive) == 0)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QString EditDelegate::editorText(const QWidget *editor) const
{
    const QString text = static_cast<const QLineEdit *>(editor)->text();
    const CodeTableEntry *e = codeTableDisplay(columnDef(), text);
    return e ? e->data : text;
}

bool EditDelegate::isNumber() const
{
    const ColumnDef &c = columnDef();
    return (c.type == ValueType::Decimal || c.type == ValueType::Long) && c.edit.codeTable.empty();
}

bool EditDelegate::selectsWhole() const
{
    return columnDef().edit.autoSelect || isNumber();
}

void EditDelegate::setEditorText(QWidget *editor, const QString &text) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    edit->setText(text);
    if (selectsWhole())
        edit->selectAll();
}

void EditDelegate::watch(QWidget *editor, QObject *context, const EditorHooks &hooks) const
{
    QObject::connect(static_cast<QLineEdit *>(editor), &QLineEdit::textEdited, context,
                     [edited = hooks.edited] { edited(); });
}

// A line edit selects its text itself when tabbed into, and loses the selection whenever the
// focus leaves it; an auto-selecting field or a number the program moves the caret back into
// (a command key, a script) selects it again, as when it was opened, so the digits typed
// replace the amount rather than add to it.
void EditDelegate::focused(QWidget *editor, Qt::FocusReason reason) const
{
    if (selectsWhole() && reason == Qt::OtherFocusReason)
        static_cast<QLineEdit *>(editor)->selectAll();
}

bool EditDelegate::fullWherePlaced(const QModelIndex &index) const
{
    const int limit = limitOf(columnDef());
    return !selectsWhole() && limit < NoLimit && index.data(Qt::EditRole).toString().size() >= limit;
}

void EditDelegate::setReadOnly(QWidget *editor, bool readOnly) const
{
    static_cast<QLineEdit *>(editor)->setReadOnly(readOnly);
}

// ---- edit mask ----

QWidget *EditMaskDelegate::makeEditor(QWidget *parent) const
{
    auto *edit = static_cast<QLineEdit *>(EditDelegate::makeEditor(parent));
    const EditMask mask(columnDef().edit.mask);
    // A number field keeps every key typed, as a plain one does: a key it dropped would make
    // another number of what was typed ("1e3" read as 13). What does not read is refused with
    // the field named when the field is left.
    if (mask.kind() == EditMask::Kind::Number)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else
        edit->setInputMask(mask.inputMask());
    return edit;
}

QString EditMaskDelegate::editorText(const QWidget *editor) const
{
    return static_cast<const QLineEdit *>(editor)->text();
}

// A masked field is typed over place by place from its start: with the caret after its last
// place, a filled date would take no key at all.
void EditMaskDelegate::setEditorText(QWidget *editor, const QString &text) const
{
    EditDelegate::setEditorText(editor, text);
    auto *edit = static_cast<QLineEdit *>(editor);
    if (!edit->inputMask().isEmpty() && !edit->hasSelectedText())
        edit->setCursorPosition(0);
}

// ---- check box ----

QWidget *CheckBoxDelegate::makeEditor(QWidget *parent) const
{
    auto *box = new QCheckBox(columnDef().edit.checkText, parent);
    return box;
}

QString CheckBoxDelegate::editorText(const QWidget *editor) const
{
    const ColumnDef &c = columnDef();
    return static_cast<const QCheckBox *>(editor)->isChecked() ? c.edit.checkOn : c.edit.checkOff;
}

void CheckBoxDelegate::setEditorText(QWidget *editor, const QString &text) const
{
    const ColumnDef &c = columnDef();
    const std::optional<Value> on = Value(c.edit.checkOn).convertTo(c.type);
    const std::optional<Value> value = Value(text).convertTo(c.type);
    const bool checked = text == c.edit.checkOn || (on && value && on->equals(*value));
    static_cast<QCheckBox *>(editor)->setChecked(checked);
}

void CheckBoxDelegate::watch(QWidget *editor, QObject *context, const EditorHooks &hooks) const
{
    QObject::connect(static_cast<QCheckBox *>(editor), &QCheckBox::clicked, context,
                     [edited = hooks.edited] { edited(); });
}

bool CheckBoxDelegate::wantsKey(const QWidget *, const QKeyEvent &event) const
{
    return event.key() == Qt::Key_Space;
}

void CheckBoxDelegate::setReadOnly(QWidget *editor, bool readOnly) const
{
    editor->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    editor->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

} // namespace rt
