#pragma once
// The configuration sheet: the company's name and address (dw_1 on dw_configure, loaded and
// closed as w_company does), the display mode of the entry forms (settings.ini [global]
// showbasic and gs_user_level, at once), the password change, and the database buttons
// Backup, Restore and Delete Now (corvane::DatabaseMaintenance, which decides who may restore
// or reset; the two buttons are disabled for anyone else). Its menu is the save-only sheet
// menu; a right click in the company form pops up that menu's File drop-down (Save, Close).
//
// Saving commits the company row and only then passes the name to gs_company_name and the
// frame's title; a failed save is rolled back (the row keeps its changes for another try) and
// leaves the name and title as they were.
#include "utility/w_company.h"

namespace corvane {
class DatabaseMaintenance;
}
namespace rt {
class CommandButton;
class DataWindow;
class RadioButton;
class StaticText;
} // namespace rt
class uo_easy_bar;

class w_configure : public w_company
{
    Q_OBJECT

public:
    w_configure();

    long create() override;
    long ue_open() override;
    // 1 saved and committed; -1 failed (dw_1 has shown why; nothing stays pending).
    long ue_update() override;
    // "Delete Now": empties the database after the confirmation; the statements land in dw_2.
    Q_INVOKABLE long ue_reset_db();

    long dw_1_rbuttondown(long xpos, long ypos, long row, const QString &dwo) override;
    long dw_1_rowfocuschanging(long currentrow, long newrow) override;

    rt::StaticText *st_1;
    rt::RadioButton *rb_1;
    rt::RadioButton *rb_2;
    rt::CommandButton *cb_1;
    rt::StaticText *st_2;
    rt::StaticText *st_0;
    rt::StaticText *st_3;
    rt::CommandButton *cb_2;
    rt::StaticText *st_4;
    rt::CommandButton *cb_3;
    rt::DataWindow *dw_2;
    uo_easy_bar *uo_1;
    rt::CommandButton *cb_change_password;
    rt::StaticText *st_change_password;

private:
    void setDisplayMode(bool basic);
    // On sqlca and gnv_misc (which must be set), for the signed-in user.
    corvane::DatabaseMaintenance maintenance() const;
    void backup();
    void requestRestore();
    void openPasswordChange();
    void showCompanyName();
    rt::Window *mdiFrame() const;
};
