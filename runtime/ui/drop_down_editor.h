#pragma once
// The editor of a drop-down data window column: a line for the display value and, below it,
// the rows of the column's child DataStore. What the user types narrows the list to the rows
// whose display value starts with the typed text, matched literally and without case (a
// typed % or _ is that character, never a wildcard). The editor holds the data value of the
// row chosen, or of the row whose display value is the typed text, or else the typed text.
//
// Without narrowing (narrowByTyping false) the list shows the child's rows as the scripts
// filter them while the user types (editchanged); after each keystroke the first listed row
// whose display value starts with the typed text, or else the first listed row, is highlighted.
// Moving through the list then chooses without raising editchanged, so the scripts' narrowing
// stays as typed.
//
// The highlighted entry is the child's current row (GetRow of the child), both ways: scripts
// read which entry the user is on from the child.
//
// An editor that allows no editing takes typing all the same: the characters typed without a
// pause pick the first listed entry whose display value, else whose data value, starts with
// them (ui/typed_prefix.h), as if it were chosen from the list. Characters that begin no entry
// show as typed, on no entry: a code that names nothing, which the control refuses as the
// field is left (its delegate gives it no value), the text kept. Typing goes on from there,
// whatever the pause (or starts again over it selected whole), and Backspace or Delete takes
// its last character off (all of it, selected whole).
//
// The list shows the child's rows as stored when it opens, and when such typing starts: a
// child read without retrieval arguments is read again (a row added meanwhile, by another
// sheet, is listed), its filter kept, the entry the editor is on still highlighted. The editor
// brings the child up to date as soon as it is shown, too, once the work queued before it is
// done: a sale posted changes the stock of its items, and the next sale's first key would
// otherwise wait for the big list to follow.
//
// The list is a window that never takes the focus, so every key stays with the line: Up and
// Down move through the list (opening it), Enter chooses, Escape closes, F4 toggles. Escape
// gives the field back as it was before the list opened (its text, the value it stood for and
// the entry it was on), undoing what was typed or chosen since; nothing else hears that key.
//
// An empty text (or blanks only) is on no entry: the child has no current row.
#include "core/value.h"
#include "ui/typed_prefix.h"

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QWidget>

class QKeyEvent;
class QLineEdit;
class QToolButton;

namespace rt {

class DataStore;
class DataStoreModel;
class EntryListView;

// Rows whose text in the key column starts with a prefix, compared as plain text.
class LiteralPrefixFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setPrefix(const QString &prefix);
    QString prefix() const { return m_prefix; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_prefix;
};

class DropDownEditor : public QWidget
{
    Q_OBJECT

public:
    // `child` may be null (the definition could not be opened): the list is then empty.
    DropDownEditor(DataStore *child, const QString &dataColumn, const QString &displayColumn, bool allowEdit,
                   int widthPercent, QWidget *parent = nullptr, bool narrowByTyping = true);
    ~DropDownEditor() override;

    QString dataText() const;
    void setDataText(const QString &value);
    QString displayText() const;
    void setReadOnly(bool readOnly);

    QLineEdit *lineEdit() const { return m_edit; }
    bool isListShown() const;
    void showList();
    void hideList();
    // The display values listed now, in order.
    QStringList listed() const;
    // Keys the line passes to the list rather than to the control.
    bool handlesKey(int qtKey, Qt::KeyboardModifiers modifiers) const;

signals:
    // The user typed (each keystroke), or, when the editor narrows the list itself, chose.
    void edited();
    // The user chose an entry without typing, in an editor that leaves narrowing to scripts.
    void chosen();
    void droppedDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void typed(const QString &text);
    // Chooses a listed row and closes the list; take() shows it as the choice, list left open.
    void choose(const QModelIndex &proxyIndex);
    void take(const QModelIndex &proxyIndex);
    void moveSelection(int step);
    // Highlights the listed row and makes it the child's current row.
    void highlight(const QModelIndex &proxyIndex);
    // After the child's rows changed under the list: highlights the child's current row.
    void followChild();
    // Child row (1-based) whose display value is `display` without case; 0 if none.
    int rowForDisplay(const QString &display) const;
    // Narrows the list to the entries `prefix` begins (none: every entry).
    void setPrefix(const QString &prefix);
    // The list's entries as shown: the one at `listed` (0-based), how many, the child's row
    // (1-based) of one, and the entry of a child's row.
    QModelIndex listedAt(int listed) const;
    int listedCount() const;
    int childRowOf(const QModelIndex &listed) const;
    QModelIndex listedOf(int childRow) const;
    // Reads the child again as stored (see above).
    void refreshList();
    // Reads the list's rows if they were left for later (DataStore::getChild) and are needed.
    void readLeftRows() const;
    // The field as it stands, kept while the list is closed, and given back by Escape.
    void keepBeforeList();
    void restoreBeforeList();
    // A key typed into an editor that allows no editing; false when it types no character.
    bool pickTyped(const QKeyEvent &key);
    // Shows characters typed that begin no entry, on no entry; and takes from them.
    void showUnlisted(const QString &text);
    bool eraseUnlisted(const QKeyEvent &key);

    DataStore *m_child;
    QString m_dataColumn;
    QString m_displayColumn;
    bool m_allowEdit;
    bool m_narrowByTyping;
    int m_widthPercent;
    QLineEdit *m_edit;
    QToolButton *m_button;
    DataStoreModel *m_model;
    LiteralPrefixFilter *m_filter;
    EntryListView *m_list;
    QString m_chosenData; // the data value that goes with the display text shown
    QString m_chosenDisplay;
    bool m_hasChoice = false;
    // The line shows characters typed that begin no entry (see above).
    bool m_unlisted = false;
    TypedPrefix m_typed;
    struct Held
    {
        QString text;
        QString chosenData;
        QString chosenDisplay;
        bool hasChoice = false;
        bool unlisted = false;
        Value entry; // the data value of the entry the field was on; null for none
    };
    Held m_beforeList;
};

} // namespace rt
