#pragma once
// The base of the delegates that edit a column in its edit style (edit, edit mask, check box,
// drop-down list, drop-down data window). The control owns the editing: an editor holds what
// the user typed until the control accepts it (AcceptText), so a delegate never writes to the
// model itself and leaves every key to the control, which passes on the keys the editor wants.
//
// Editors speak "edit text": for a plain edit or a mask the text typed, for a drop-down or a
// check box the data value chosen (what itemchanged receives).
#include "core/value.h"
#include "dw/definition.h"
#include "ui/figure_text.h"

#include <functional>
#include <optional>

class QKeyEvent;

namespace rt {

class DataStoreModel;

struct EditorHooks
{
    std::function<void()> edited;      // the user changed the editor's text (each keystroke)
    std::function<void()> chosen;      // the user changed the value without typing
    std::function<void()> droppedDown; // a drop-down list opened
};

// A cell shown outside its editor is painted as every grid cell is, a figure too wide for it
// narrowed into it (FigureCellDelegate).
class EditStyleDelegate : public FigureCellDelegate
{
    Q_OBJECT

public:
    // `column` is the definition column (0-based) the delegate edits.
    EditStyleDelegate(DataStoreModel &model, int column, QObject *parent);

    int column() const { return m_column; }
    const ColumnDef &columnDef() const;

    // While an editor carries this property set to true, the value it was just accepted from
    // is not written back into it (the view refreshes open editors on every change of their
    // item), so the text being typed stays as the user typed it.
    static constexpr const char *KeepTypedText = "rtKeepTypedText";

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const final;
    void setEditorData(QWidget *editor, const QModelIndex &index) const final;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const final;

    // The edit text the editor holds now, and putting one into it (not an edit by the user).
    virtual QString editorText(const QWidget *editor) const = 0;
    virtual void setEditorText(QWidget *editor, const QString &text) const = 0;
    // The text as the user sees and types it (what editchanged reports): the edit text, or for
    // a drop-down data window its display text rather than the data value.
    virtual QString typedText(const QWidget *editor) const { return editorText(editor); }
    // The value an edit text stands for; nullopt when it does not convert to the column type.
    virtual std::optional<Value> valueFromText(const QString &text) const;
    // Calls the hooks, with `context` as the connections' receiver.
    virtual void watch(QWidget *editor, QObject *context, const EditorHooks &hooks) const = 0;
    // Keys the editor handles itself rather than the control (arrows in a list).
    virtual bool wantsKey(const QWidget *editor, const QKeyEvent &event) const;
    // Keys the editor's open list takes alone (Escape closes it): the control's key map does
    // not hear them, so they act on nothing behind the list.
    virtual bool listTakes(const QWidget *editor, const QKeyEvent &event) const;
    // The editor took the keyboard focus for `reason` (an auto-selecting edit selects its text
    // again, so the first key typed replaces it).
    virtual void focused(QWidget *editor, Qt::FocusReason reason) const;
    // Takes typing or only shows, as the item now allows: an editor kept open while its column
    // turns display-only or editable follows the column.
    void followEditable(QWidget *editor, const QModelIndex &index) const;
    // Selects the editor's whole text, so that what is typed next replaces it (a field reached
    // by Tab or Enter).
    virtual void selectText(QWidget *editor) const;
    // A click on the editor, before anything was typed into it, selects its whole text rather
    // than placing the caret (a number: typing replaces it, never adds digits to it).
    virtual bool selectsOnClick() const { return false; }
    // Whether the item's text already fills the field where the program places the caret
    // after it: there no key typed goes in.
    virtual bool fullWherePlaced(const QModelIndex &) const { return false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual QWidget *makeEditor(QWidget *parent) const = 0;
    virtual void setReadOnly(QWidget *editor, bool readOnly) const = 0;
    DataStoreModel &model() const { return m_model; }

private:
    DataStoreModel &m_model;
    int m_column;
};

// The delegate for the column's edit style, owned by `parent`.
EditStyleDelegate *makeEditStyleDelegate(DataStoreModel &model, int column, QObject *parent);

} // namespace rt
