#pragma once
// The data window control: a DataStore (its own, or one it shares) shown as a grid or a free
// form, with one edit control over the current item. Placed like the other controls (X, Y,
// Width, Height in layout units); setting DataObject loads the definition.
//
// Editing works as the scripts expect. The edit control holds what the user typed until it is
// accepted: by moving to another item (Tab, Enter, arrows, a click), by AcceptText, or by
// Update (through DataStoreEvents::acceptText). Accepting a changed text raises
//   itemerror(row, dwo, data)    when the text does not convert to the column's type:
//                                0 message box, 1 no message: refused, the text and the focus
//                                stay; 2 or 3 the text is dropped (nothing convertible can be
//                                stored) and the focus may move
//   itemchanged(row, dwo, data)  0 store the value (a value the script SetItem'd in the item
//                                itself stands instead); 1 or 2 not stored, the text and the focus
//                                stay (2: unless the script took the cursor elsewhere, when the
//                                item shows its old value again)
// A refused text that stays is selected, for the user to see and type over, and counts as not
// accepted until it is changed: AcceptText answers -1 for it again, without a second message
// while no key or click has come since it was refused (a save's checks accepting once more),
// and checks it again, message and all, once one has (a Tab, a later save). Deleting its line
// drops it; leaving the control for another one leaves it in its field, where a save finds it.
// Neither is raised for a text that stands for the value the item holds (an emptied text on
// an item that holds nothing among them).
// A script's SetItem raises neither.
// A value is checked when its field is left, never at a key: AcceptText called while the text
// is being typed (from editchanged) stores a text that converts, and leaves one that does not
// yet ("1.000" on its way to "1.0003") in the field unsaid, answering -1, for the check made
// when the field is left.
//
// Other events (raised by name on the control, so a descendant class defines them as
// Q_INVOKABLE members; without one the answer is 0): editchanged(row, dwo, data) on each
// keystroke; itemfocuschanged(row, dwo); rowfocuschanging(currentrow, newrow) (1 refuses);
// rowfocuschanged(currentrow), also when the store's own operations move the current row
// (a retrieve, a delete); getfocus; losefocus; clicked(xpos, ypos, row, dwo) (1 keeps the focus
// where it is) and doubleclicked with the name of the object under the pointer (a column,
// "<column>_t" for a grid heading, a text, a picture; detail objects report their row, others
// row 0; positions in pixels from the control's corner); rbuttondown(xpos, ypos, row, dwo);
// mousemove(xpos, ypos, row, dwo) as the pointer moves over the control, before the pointer
// of the object under it is shown (so a script that changes it there is seen at once);
// dropdown; the store's retrievestart, retrieveend(rowcount), sqlpreview(sqlsyntax, buffer,
// row), updatestart, updateend(inserted, updated, deleted) and dberror(sqldbcode, sqlerrtext,
// sqlsyntax, buffer, row) (0 shows the error; buffer 0 primary, 1 filter, 2 delete).
//
// Keys: every key press on the control first raises ue_key_down(key, keyflags) with the key
// codes of core/key_codes.h; answering 1 stops the control's own handling of that key (a key
// an open drop-down list takes alone, Escape, goes to the list only). Then
// Tab / Shift+Tab move to the next / previous column in tab order that takes typing on that
// row (tab order > 0, visible, not protected, not display-only: a display-only column takes
// the focus by a click only), wrapping to the next / previous row; the last column of a grid's
// last row stays where it is and raises tabbedpastlastfield, where a descendant adds a line.
// Past the last field that takes typing of a free form, and before
// the first one of the first row, the focus goes on to the next / previous control of the
// window (ui/focus_chain.h), round to a free form's own first / last field when it is the
// window's only control; a data window control takes it in its first / last field that takes
// typing. A move made for Enter presses the window's default button when it has one, else
// goes on only to another data window control. Enter, Up and Down move a row in the same
// column; Page Up / Page Down a page. Every move accepts the text first. A move that finds
// nowhere to go selects the text of the field the caret stays in: the keys typed next replace
// it, never go in after it. A key that types text where the control has no row raises
// rowfortyping: a descendant that adds a row for it answers 1, and the key is typed into the
// field made current there; otherwise the key beeps, never vanishing unheard.
//
// InsertRow, DeleteRow and Retrieve accept the text being typed first, with its checks: a
// refused text keeps its message and the rows stay as they are (the call answers -1). Other
// changes of the rows (reset, filter, sort) drop text not yet accepted.
//
// A script that places the cursor (SetFocus, SetColumn, SetRow on any control) while a key is
// being handled has the last word over a move that key queued: placedSinceKey() tells the
// queued move to give way (an Enter whose check sends the user to another field).
#include "dw/data_store.h"
#include "ui/control.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace rt {

// How many times a script has placed the cursor (SetFocus, SetColumn, SetRow of any control).
quint64 scriptPlacements();

class DataStoreModel;
class DataWindowView;
class EditStyleDelegate;
class Transaction;
struct ViewPress;

class DataWindow : public QWidget, public Control<DataWindow>
{
    Q_OBJECT

public:
    explicit DataWindow(const QString &name, QWidget *parent = nullptr);
    ~DataWindow() override;

    QString DataObject() const;
    // Loads the definition (the rows are cleared); false, and lastError(), when there is none.
    bool setDataObject(const QString &name);
    QString lastError() const { return m_lastError; }

    DataStore &store() { return *m_store; }
    const DataStore &store() const { return *m_store; }
    // Shows `store` (owned elsewhere; it must outlive the sharing) instead of the control's own;
    // null goes back to the control's own. A shared store keeps its own events.
    void shareStore(DataStore *store);
    DataStoreModel &model() const { return *m_model; }
    // The grid or free-form widget, and the edit control over the current item (null if none).
    QWidget *presentation() const;
    QWidget *editor() const { return m_editor; }

    // Current row and column. Columns are numbered as in the definition's column list; 0 when
    // there is no current column. Each returns 1, or -1 when refused or out of range.
    int GetRow() const;
    int SetRow(int row);
    int ScrollToRow(int row);
    int GetColumn() const;
    QString GetColumnName() const;
    int SetColumn(int column);
    int SetColumn(const QString &column);
    // The first column of `row` in tab order where the first key typed goes in when the
    // program puts the caret there (a text that fills its field, the caret after it, takes
    // none), else the first that takes typing at all; 0 when none does.
    int FirstTypedColumn(int row) const;
    // The last column of `row` in tab order that takes typing: past it Tab finds no field of the
    // row; 0 when none does.
    int LastTypedColumn(int row) const;
    // The edit control's text: what itemchanged would receive (a drop-down's data value).
    QString GetText() const;
    int SetText(const QString &text);
    int AcceptText();
    // The edit control holds a text that was refused and has not been changed since.
    bool holdsRefusedText() const;
    // "Off!", "Hand!", "FocusRect!" or a picture file; -1 for a picture that cannot be read.
    int SetRowFocusIndicator(const QString &picture);
    // -1, and the focus stays where it is, for a control hidden inside its window.
    int SetFocus();
    // Whether a script placed the cursor since the key being handled by this control was
    // pressed; false again once the calls that key queued have run.
    bool placedSinceKey() const;
    // The moves of Tab and Shift+Tab, done at once: 1 moved (perhaps to another control), 0
    // stayed (no further column), -1 the text was not accepted or the move was refused.
    int SendTab();
    int SendShiftTab();
    // Where an object of a row is shown, in the control's coordinates (empty when it is not).
    QRect objectRect(const QString &object, int row) const;

    // The store's functions the scripts call on the control.
    void SetTransObject(Transaction *transaction) { m_store->setTransaction(transaction); }
    int Retrieve(const std::vector<Value> &arguments = {});
    int Update(bool accept = true, bool resetFlag = true) { return m_store->update(accept, resetFlag); }
    int InsertRow(int beforeRow);
    int DeleteRow(int row);
    int RowCount() const { return m_store->rowCount(); }
    int Reset() { return m_store->reset(); }
    int SetItem(int row, const ColumnRef &column, const Value &value) { return m_store->setItem(row, column, value); }
    Value GetItemString(int row, const ColumnRef &column) const { return m_store->getItemString(row, column); }
    Value GetItemDecimal(int row, const ColumnRef &column) const { return m_store->getItemDecimal(row, column); }
    Value GetItemNumber(int row, const ColumnRef &column) const { return m_store->getItemNumber(row, column); }
    Value GetItemDate(int row, const ColumnRef &column) const { return m_store->getItemDate(row, column); }
    Value GetItemDateTime(int row, const ColumnRef &column) const { return m_store->getItemDateTime(row, column); }
    QString Describe(const QString &request) const { return m_store->describe(request); }
    QString Modify(const QString &changes) { return m_store->modify(changes); }
    int Find(const QString &expression, int start, int end) const { return m_store->find(expression, start, end); }
    int SetFilter(const QString &expression) { return m_store->setFilter(expression); }
    int Filter() { return m_store->filter(); }
    int SetSort(const QString &sort) { return m_store->setSort(sort); }
    int Sort() { return m_store->sort(); }
    // A drop-down's list, read once the window is drawn (see readListOnceDrawn).
    DataStore *GetChild(const ColumnRef &column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    class StoreEvents;
    class Before;
    class After;
    friend class StoreEvents;
    friend class Before;
    friend class After;

    // Raises an event by name; 0 when the control has no such event.
    long raise(const char *name, const QVariantList &args = {});
    void buildPresentation();
    void readListOnceDrawn(const ColumnRef &column);
    EditStyleDelegate *delegate(int column) const;
    int firstTabColumn(int row) const;
    // The column can take the focus on `row` and is not display-only.
    bool canType(int row, int column) const;
    // It can, and a key typed where the program puts the caret goes in: not a text that
    // already fills the field, with the caret after it.
    bool typesWherePlaced(int row, int column) const;
    // See data_window.cpp.
    void settleColumn();
    std::vector<int> tabOrder() const;
    void syncWithStore();
    void openEditor();
    void closeEditor();
    void watchEditor(QWidget *editor);
    void edited();
    void refreshEditor();
    // The whole text of the edit control selected, so the next key typed replaces it.
    void selectEditorText();
    // `text`, just refused, stays in the edit control, selected, and the cursor with it.
    void keepRefusedText(const QString &text);
    // Opens or closes the editor when the current item's protection changed under it.
    void reconcileEditor();
    bool moveTo(int row, int column, bool accept);
    int tabMove(bool forward);
    // No field past `position` of `order` (going `forward`, or back) takes typing, and the
    // current row is the control's last (first).
    bool typesNoFurther(const std::vector<int> &order, int position, bool forward) const;
    // The focus goes on to the window's next (previous) control, or round to a free form's own
    // first (last) field when it is the window's only control; for Enter the window's default
    // button is pressed instead, or the next data window control entered. False when Enter
    // finds neither.
    bool leave(bool forward);
    // Arrived from the previous (next) control.
    void enter(bool forward);
    int moveRows(int delta);
    bool handleKey(QKeyEvent *event);
    void pressed(const ViewPress &press);
    void focusChanged(QWidget *old, QWidget *now);
    // The keyboard focus is in the control, or goes back into it once its window is active
    // again (a message box or a modal window holds it meanwhile).
    bool holdsFocus() const;
    // The control, or a part of its window it lies in, is hidden (not merely not shown yet).
    bool hiddenInItsWindow() const;
    // The editor, or the view without one, takes the keyboard focus (no script's placement).
    void focusEditor();
    QString columnName(int column) const;

    std::unique_ptr<DataStore> m_ownStore;
    DataStore *m_store;
    std::unique_ptr<StoreEvents> m_storeEvents;
    std::unique_ptr<Before> m_before; // told before the model, so the editor closes first
    std::unique_ptr<After> m_after;   // told after it, so the editor reopens on the new rows
    DataStoreModel *m_model;
    std::unique_ptr<DataWindowView> m_view;
    QPointer<QWidget> m_viewWidget;
    std::vector<EditStyleDelegate *> m_delegates;
    QString m_builtFor; // the definition the presentation was built for
    QPointer<QWidget> m_editor;
    int m_column = -1;              // current model column
    bool m_columnByDefault = false; // m_column is the control's own choice, no script's or user's
    int m_shownRow = 0;             // the current row as last shown and reported
    bool m_dirty = false;           // the user changed the edit text since it was last set
    bool m_accepting = false;
    bool m_typing = false; // editchanged is being raised for a key typed into the field
    // A text the checks refused and left in its editor to be seen and typed over: it is never
    // stored, and no accept takes it in place of the item's value, so the user is never left
    // with an old value they did not choose.
    QPointer<QWidget> m_refusedEditor;
    QString m_refusedText;
    // The user's inputs counted when it was refused (core/key_press_delivery.h).
    quint64 m_refusalInputs = 0;
    bool m_hasFocus = false;
    QString m_lastError;
    quint64 m_lastKeyDelivery = 0;
    quint64 m_keysHandled = 0;
    // The count of script placements when the key being handled was pressed.
    std::optional<quint64> m_placementsAtKey;
    int m_keyBeingHandled = 0; // the Qt key, until the calls it queued have run
};

} // namespace rt
