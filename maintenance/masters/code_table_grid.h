#pragma once
// The grid sheets of the short code tables: one row per record, the code in the first column
// and its name in the second. A descendant gives its settings.
//
// Save runs the blank-check save where the grid has labels for it: the current row's code and
// then its name must not be blank ("SYS0000003" with the field's label, the cursor on it, and
// nothing of the save is written); then the grid's inserted, changed and deleted rows are
// written in one transaction (uf_update_all). Without labels Save is the single-control save of
// the grid ancestor. Only the current row is examined: the table's key refuses a duplicate or
// missing code in any other row, and the whole save is rolled back. With no current row left
// (every row deleted) there is nothing to examine, and the deletions are stored.
//
// A key typed into the grid while it has no row (a new database's table) is typed into a row
// Insert Row adds for it.
//
// A row nobody typed into since it was inserted (the one Tab out of the last row adds) is no
// record: either save leaves it out and it stays on screen, still new, with the caret where the
// user was, so what is typed after the save is a new row. Where it is the current row, the
// blank check looks at the row typed before it.
//
// A code typed that another row already has is refused as its field is left ("SYS0000004",
// naming the code and the field): the text stays there with the caret, the rest of the row as
// typed.
//
// A save refused because another user changed or deleted one of its rows since it was read
// shows the table as it is stored now, keeps the user's other unsaved rows and names the rows
// whose change was not kept.
//
// A row that a document, a ledger row or another record names is never deleted: Delete Row
// refuses it at once, and the save refuses it again under its write lock ("SYS0000020" says
// what names it).
//
// Closing with unsaved changes asks "SYS0000002" as every grid does; yes saves through the
// single-control save.
#include "window/maintenance/a_w_maintenance.h"

class uo_easy_bar;

namespace masters {

struct CodeTable
{
    QString title; // as the menu entry reads: an untitled sheet would show the company's
                   // name and not say what it keeps
    QString dataObject;
    QString codeColumn;
    QString nameColumn;
    QString codeLabel; // empty: no blank check
    QString nameLabel;
    QString barName; // empty: no button bar
};

class CodeTableGrid : public a_w_maintenance
{
    Q_OBJECT

public:
    explicit CodeTableGrid(CodeTable settings);

    // The button bar; null on a grid without one.
    uo_easy_bar *bar() const { return m_bar; }

    // Delete Row, unless a document, a ledger row or another record names the row's code:
    // "SYS0000020" says what names it, and the row stays.
    long ue_delete_row() override;
    long ue_update() override;
    // dw_1's ue_validate on a grid with labels: 0 lets the save go on, 1 stops it.
    virtual long uf_check_current_row();
    // dw_1's itemchanged: 1 refuses a repeated code, else uo_dw's answer.
    long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);

protected:
    bool uf_save_before_close() override;

private:
    // The grid's save (the blank-check save, or the single-control one), refused while a row it
    // deletes is named by anything (see master_references.h).
    int uf_save(bool a_b_blank_check);

    CodeTable m_settings;
    uo_easy_bar *m_bar = nullptr;
};

} // namespace masters
