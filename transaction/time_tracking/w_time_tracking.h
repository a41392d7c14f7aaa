#pragma once
// w_time_tracking: the log of services that walk-in customers use for a length of time
// (computer rentals and the like), one calendar day at a time, with a running clock. Each grid
// row (dw_time_tracking) is one time entry numbered under the form code "TTE": the service,
// time in and out, the elapsed time the grid computes, the amount the user types, and a status
// "OP" open, "SV" saved or "CL" closed (sold). Saving a row that names a service marks it
// saved (a save that would store an entry without an amount, or below zero, is refused and
// stores nothing); with an amount above 0 the entry is handed to the service sales form
// (w_sales_services_entry), and when that form reports a posted sale the entry is closed.
// Save All saves and sells every open or saved entry, with the sales form working unattended
// (g_i_post_all is 1 for the length of the Save All).
//
// Every menu use opens a further sheet; each has its own grid, day, clock and menu instance.
//
// The class's work is spread over files by concern:
//   w_time_tracking.cpp          controls, opening, the day, the clock, Browse, help, menu
//   w_time_tracking_rows.cpp     new entry rows and the grid's keys, clicks and typing
//   w_time_tracking_lookup.cpp   the service search and typed service codes; elapsed time
//   w_time_tracking_save.cpp     Save, Save All, removal of empty rows, delete, close prompt
//   w_time_tracking_posting.cpp  the hand-over of an entry to the service sales form
#include "window/maintenance/a_w_maintenance.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace rt {
class StaticText;
}
class uo_easy_bar;

class w_time_tracking : public a_w_maintenance
{
    Q_OBJECT

public:
    w_time_tracking();

    rt::StaticText *st_time_display;
    uo_easy_bar *uo_1;

    // The day the clock shows: the workstation's date from the opening on, the chosen day after
    // each Browse that returns one. The grid's day is only what was last retrieved.
    QDate i_dt_date;

    // Opening: the day of get_date_time retrieved, a new-form step posted, the clock started.
    long ue_open() override;
    // Nothing: the grid is retrieved by day only.
    long ue_retrieve(const QString &a_s_value = QString()) override;
    // Retrieves the calendar day of the value (from 00:00:00, for 24 hours); the number of
    // rows, 0 for none, a failure or a null value.
    Q_INVOKABLE virtual long ue_retrieve_date_time(const QDateTime &a_dt_date_value);
    // Post Form off, g_i_post_all back to 0, and one new open row.
    long ue_new_form() override;
    // The clock: the sheet's day and the current time of day.
    long timer() override;
    // Another day from the day chooser; its stored entries replace the grid's rows.
    long ue_browse() override;
    long ue_help() override;

    // A new open row with its own number and the current date and time.
    long ue_insert() override;

    // The service search for the row in dw_1's i_l_clicked_row.
    Q_INVOKABLE virtual long ue_button_clicked(const QString &a_s_button_name);

    // Save: the current row, when it names a service and is not closed, becomes "SV" and the
    // grid's changes are written; with an amount above 0 the entry is then sold.
    long ue_update() override;
    // Save All; a refused save stops it.
    Q_INVOKABLE virtual long ue_action_1();
    // Removes the open rows that name no service; the last row is never examined.
    void uf_delete_null();
    // A closed entry is never deleted.
    long ue_delete_row() override;

    // Sells the current saved row through the service sales form and closes it.
    long ue_post_form() override;
    // The hand-over: the form's close value (1 a posted sale, 0 none).
    Q_INVOKABLE virtual long ue_open_sales();

    // Sets Enabled, Visible and ToolbarItemVisible of every second-level menu item whose tag
    // is a_s_tag (an empty tag matches nothing).
    void uf_enable_menu_item(const QString &a_s_tag, bool a_b_value);

    // The clock's text for a day and a time of day: "Mar-05-07 09:04:03 pm".
    static QString uf_clock_text(const QDate &day, const QTime &time);

    // Scripts of the grid.
    virtual long dw_1_ue_key_down(long key, long keyflags);
    virtual long dw_1_clicked(long xpos, long ypos, long row, const QString &dwo);
    virtual long dw_1_editchanged(long row, const QString &dwo, const QString &a_s_data);
    virtual long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    virtual void dw_1_ue_after_item_changed();
    virtual int dw_1_ue_validate();

protected:
    // The close question's Yes is Save All; a save that failed keeps the sheet open with what
    // it could not store.
    bool uf_save_before_close() override;
    // The day the grid was last read for, read again.
    long uf_read_again() override;

private:
    void wireGridScripts();
    // A save stopped by its checks before anything was sent: told to the running Save All and
    // to the close question. Returns 0.
    long refuseSave();
    // After a save refused because rows were not stored as read: the day read again, what was
    // typed into rows no one else changed kept, and an open row for the next entry.
    void showStoredKeepingEdits();
    // The current row's c_status, null as "".
    QString statusOf(int row) const;
    // The row of an entry sold (by this sheet's sale or elsewhere) shows it as it is stored, with
    // nothing left to save; closed, when it cannot be read.
    void showStored(int row);
    // The entry's stored c_status, trimmed; "" when it is not found or cannot be read (told).
    static QString storedStatus(const QString &entry);
    static QString soldAlready(const QString &entry);

    // The start of the day the grid was last read for; invalid while it holds none.
    QDateTime m_day;
    // Set when a save inside the running Save All failed; m_saveRefused, when its check refused
    // it (nothing was sent).
    bool m_saveFailed = false;
    bool m_saveRefused = false;
};
