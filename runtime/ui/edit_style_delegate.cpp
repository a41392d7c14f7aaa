/*
 * Gives the cells of one data window column their editor, with the delegate class chosen by the
 * column's edit style. The steps common to the styles are done here, while the widget, its text
 * and its read-only state come from the virtual makeEditor, setEditorText and setReadOnly. Text
 * moves one way, from model to editor: valueFromText only converts what was typed and stores
 * nothing.
 */
#include "ui/edit_style_delegate.h"

#include "ui/data_store_model.h"
#include "ui/drop_down_delegates.h"
#include "ui/edit_delegates.h"
#include "ui/figure_text.h"
#include "ui/item_text.h"

#include <QLineEdit>

namespace rt {

EditStyleDelegate::EditStyleDelegate(DataStoreModel &model, int column, QObject *parent)
    : FigureCellDelegate(parent), m_model(model), m_column(column)
{
}

const ColumnDef &EditStyleDelegate::columnDef() const
{
    return m_model.store()->definition().columns[size_t(m_column)];
}

QWidget *EditStyleDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    QWidget *editor = makeEditor(parent);
    editor->setObjectName(columnDef().name);
    // Without a filled background the cell painted underneath would show through the editor.
    editor->setAutoFillBackground(true);
    followEditable(editor, index);
    return editor;
}

void EditStyleDelegate::followEditable(QWidget *editor, const QModelIndex &index) const
{
    setReadOnly(editor, !(m_model.flags(index) & Qt::ItemIsEditable));
}

void EditStyleDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // An unset property reads as false, so a model change replaces the text unless the editor is
    // marked to keep what was typed.
    if (editor->property(KeepTypedText).toBool())
        return;
    setEditorText(editor, index.data(Qt::EditRole).toString());
}

// Left empty because Qt's version would write the editor's content into the model on commit.
void EditStyleDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {}

std::optional<Value> EditStyleDelegate::valueFromText(const QString &text) const
{
    return rt::valueFromText(columnDef(), text);
}

void EditStyleDelegate::focused(QWidget *, Qt::FocusReason) const {}

void EditStyleDelegate::selectText(QWidget *editor) const
{
    // The editor is either the line edit itself or a widget holding one; with neither, nothing is
    // selected.
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        edit = editor->findChild<QLineEdit *>();
    if (edit)
        edit->selectAll();
}

bool EditStyleDelegate::wantsKey(const QWidget *, const QKeyEvent &) const
{
    return false;
}

bool EditStyleDelegate::listTakes(const QWidget *, const QKeyEvent &) const
{
    return false;
}

// Qt's own handling (Tab commits and closes, focus out commits) would bypass the control.
bool EditStyleDelegate::eventFilter(QObject *, QEvent *)
{
    return false;
}

EditStyleDelegate *makeEditStyleDelegate(DataStoreModel &model, int column, QObject *parent)
{
    const ColumnDef &c = model.store()->definition().columns[size_t(column)];
    switch (c.edit.kind) {
    case EditStyleKind::DropDownDataWindow: return new DropDownDataWindowDelegate(model, column, parent);
    case EditStyleKind::DropDownList: return new DropDownListDelegate(model, column, parent);
    case EditStyleKind::CheckBox: return new CheckBoxDelegate(model, column, parent);
    case EditStyleKind::EditMask: return new EditMaskDelegate(model, column, parent);
    // Shares the return below, which also catches a kind outside these cases.
    case EditStyleKind::Edit: break;
    }
    return new EditDelegate(model, column, parent);
}

} // namespace rt
