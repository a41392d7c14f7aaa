#pragma once
// The password change sheet: the signed-in user types the old password, the new one and the
// new one again, and OK stores the new password's hash on the signed-in user's own account.
//
// Opening only runs ue_open and the menu filter by access rights (none of the free-form
// sheet's other opening steps). ue_open inserts the form's row, tells a user whose password
// is still the first administrator password (app.ini defaultadminpassword) to change it, and
// closes the sheet at once for the all-access user name.
//
// Nothing is filled in for the user. OK checks, in this order: a new password was typed (not
// only blanks), New and Retype Password are the same (letter case counts), and the old
// password verifies against the account's stored hash; then the account's row, and only it,
// gets the new hash, provided nobody changed it since it was read. Every refusal says why and
// writes nothing. Passwords are kept without the blanks around them, as the sign-in reads them.
#include "window/free_form/a_w_free_form.h"

namespace rt {
class CommandButton;
}
namespace users {
struct Account;
}

namespace password_text {
inline constexpr char16_t alertTitle[] = u"Password Alert";
inline constexpr char16_t incorrect[] = u"Incorrect Password.";
inline constexpr char16_t mismatch[] = u"New and Retype Password do not match.";
inline constexpr char16_t newBlank[] = u"New Password is blank. Kindly fill in the 'New Password'.";
inline constexpr char16_t success[] = u"Password changing is successful.";
inline constexpr char16_t failed[] = u"The password was not changed.";
inline constexpr char16_t changedMeanwhile[] =
    u"The account was changed by someone else since it was read; nothing was written.";
inline constexpr char16_t noAccount[] = u"The account you signed in with was not found.";
} // namespace password_text

class w_change_password : public a_w_free_form
{
    Q_OBJECT

public:
    w_change_password();

    rt::CommandButton *cb_ok;

    long open() override;
    using rt::Window::resize;
    // The controls keep their size and place.
    long resize(long sizetype, long newwidth, long newheight) override;
    long ue_open() override;
    // Adds the form's one row.
    long ue_insert() override;
    // Applies the change (also run by cb_ok).
    Q_INVOKABLE virtual long ue_ok();

    // The scripts of dw_1 (installed on it as instance scripts).
    long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);

    // The notice shown to a user who still has the first administrator password.
    static QString defaultPasswordNotice();

private:
    QString item(const QString &column) const;
    // The cursor into `column`, now or, while a field is being accepted, after the move that
    // accepting it makes.
    void putCursor(const QString &column, bool afterTheMove = false);
    // The signed-in user's account; false when it cannot be read, after saying why unless
    // `quiet`.
    bool readAccount(users::Account *account, bool quiet);
    // `typed` verified against the account's stored hash; false after "Incorrect Password.",
    // with the cursor back in Old Password.
    bool oldPasswordMatches(const QString &typed, const users::Account &account, bool whileAccepting);
    // The new password's hash on the account's row; false, with nothing written, after saying
    // why.
    bool store(const users::Account &account, const QString &newPassword);
};
