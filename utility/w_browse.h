#pragma once
// The lookup window: a modal pick list. Opened (OpenWithParm) with a str_pass whose s_param1
// names a list definition and s_param2 the column whose value identifies a row; a plain string
// parameter names the definition alone, and the leftmost column shown is returned then.
//
// dw_1 holds the list, retrieved without arguments; dw_2 (dw_browse_search) is the search
// strip. Typing there keeps the rows whose search column contains the typed text (any case,
// matched literally); the search column starts as the leftmost one and changes when the user
// clicks another column's heading. Up and Down in the strip move through the list.
//
// Enter, a double click on a row or cb_select raise ue_select, which closes the window with
// i_s_column of dw_1's current row as text in the message object's string parameter. Esc,
// cb_cancel or the close box return "" instead. A list that cannot be shown is reported and
// the window closes returning "". The window widens to show every column of its list, as far
// as the screen allows.
#include "ui/window.h"

#include <QString>

class uo_dw;

namespace rt {
class CommandButton;
class DataWindow;
class StaticText;
} // namespace rt

class w_browse : public rt::Window
{
    Q_OBJECT

public:
    w_browse();

    long open() override;
    long close_() override;
    long key(long keycode, long keyflags) override;

    // Closes the window returning i_s_column of dw_1's current row as text (null as "");
    // -1, and the window stays open, when the list has no current row.
    Q_INVOKABLE virtual long ue_select();

    // Searches `column` of the list from now on; -1 when the list does not show such a column.
    Q_INVOKABLE long uf_set_search_column(const QString &column);
    // Keeps the rows whose search column contains `text` (all rows for ""); the first of them
    // becomes current. Returns the number of rows kept, -1 when the list could not be read.
    Q_INVOKABLE long uf_search(const QString &text);

    QString searchColumn() const { return m_searchColumn; }

    uo_dw *dw_1;
    rt::DataWindow *dw_2;
    rt::CommandButton *cb_select;
    rt::CommandButton *cb_cancel;
    rt::StaticText *st_1;
    // The column whose value ue_select returns.
    QString i_s_column;

private:
    bool loadList(const QString &dataObject, const QString &column, QString *error);
    // Tells the user and closes the window, returning "".
    void refuse(const QString &text);
    void reportReadError();
    void postClose();
    void protectList();
    void fitToList();
    void moveCurrentRow(int delta);
    void wireScripts();

    QString m_searchColumn;
    QString m_searchText;
    // The text the rows on show were filtered for; null when they were retrieved for another
    // column, so a longer text may filter them further instead of reading them again.
    QString m_filteredFor;
    bool m_chosen = false;
};
