#pragma once
// The user sheet "User Access": one account at a time, its user_master row in the header dw_2
// and the access codes it holds (user_detail, with their descriptions) in the lines dw_1; the
// hidden list dw_3 holds every access code for Fill User Access. The lines anchor the save, so
// header and lines are written in one transaction.
//
// Passwords stay Argon2id hashes. The sheet never shows a stored password: s_password_display
// is empty when an account is loaded, and a save hashes into s_password only what was typed
// there, whichever way the save is asked for (Save, or yes to the close question). A new
// account needs a password; a stored one keeps its own while the field stays empty.
//
// The account is known by its key, company code and user name: its lines are read by that
// key, and deleting it removes its lines (shown or not), its row and the form locks held under
// its name in one transaction, or nothing. The ADMIN account can be neither deactivated nor deleted, since the administrator
// could then no longer sign in (or a new ADMIN would be made with the first password), and no
// second account takes its name, since the sign-in finds the administrator by name alone.
#include "window/header_detail/a_w_header_detail.h"

namespace rt {
class DataWindow;
}

namespace user_sheet_text {
inline constexpr char16_t adminStaysActive[] =
    u"The ADMIN account cannot be deactivated: nobody could sign in as the administrator.";
inline constexpr char16_t adminStays[] = u"The ADMIN account cannot be deleted.";
inline constexpr char16_t adminNameTaken[] =
    u"ADMIN is the administrator's own account; please choose another user name.";
inline constexpr char16_t hashFailed[] = u"The password could not be stored. Nothing was saved.";
} // namespace user_sheet_text

class w_m_user_master : public a_w_header_detail
{
    Q_OBJECT

public:
    w_m_user_master();

    // Every access code, for Fill User Access; never shown.
    rt::DataWindow *dw_3;

    long ue_open() override;
    // Adds an empty line unless the last line is still untouched.
    long ue_insert() override;
    // Save; 1 when saved and committed.
    long ue_update() override;
    // Shows the account of that user name.
    long ue_retrieve(const QString &a_s_value = QString()) override;
    long ue_browse() override;
    // An empty account of the company.
    long ue_new_form() override;
    // Deletes the account shown, after the question.
    long ue_delete_form() override;
    // Fill User Access: the lines become one per access code.
    long ue_action_1() override;

    // The scripts of the data controls (installed on them as instance scripts).
    long dw_2_constructor();
    long dw_1_constructor();
    long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    int dw_1_ue_validate();

private:
    QString header(const QString &column, bool original = false) const;
    void focusHeader(const QString &column);
    bool isAdministrator() const;
    bool checkPassword(int row);
};
