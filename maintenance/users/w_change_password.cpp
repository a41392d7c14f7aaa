#include "maintenance/users/w_change_password.h"

#include "core/colour.h"
#include "core/events.h"
#include "corvane/shell/shell_settings.h"
#include "db/transaction.h"
#include "gridex/control/unit_of_work.h"
#include "maintenance/users/signed_in_account.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "ui/button_controls.h"
#include "ui/class_registry.h"
#include "ui/prompter.h"
#include "ui/shape_controls.h"
#include "window/access/menu_access_filter.h"
#include "window/free_form/free_form_control.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_change_password)

namespace {

QString text(const char16_t *t)
{
    return QString::fromUtf16(t);
}

// Every box of the form is titled alike. A refusal or a failure shows its icon, so that no key
// typed ahead of it answers it.
void alert(const QString &message, rt::MessageIcon icon = rt::MessageIcon::Information)
{
    rt::MessageBox(text(password_text::alertTitle), message, icon);
}

} // namespace

w_change_password::w_change_password() : a_w_free_form(u"a_m_help_only"_s)
{
    setTitle(u"Fill in the form press enter"_s);
    setHeight(748);
    setBackColor(rt::rgbLong(219, 219, 219));
    dw_1->setDataObject(u"dw_change_password"_s);
    dw_1->place(55, 60, 1600, 340);
    gb_1->place(27, 0, 1660, 430);

    cb_ok = new rt::CommandButton(u"cb_ok"_s, this);
    cb_ok->setText(u"Ok"_s);
    cb_ok->setFontFace(u"Arial"_s, 10, true);
    cb_ok->place(1300, 460, 357, 100);
    cb_ok->setDefault(true);
    rt::setScript(cb_ok, "clicked", [this](const rt::EventArgs &) { return ue_ok(); });

    // The form's own construction: bound to sqlca, saving on its own, and no rule that
    // protects its first field once filled.
    rt::setScript(dw_1, "constructor", [this](const rt::EventArgs &) -> long {
        dw_1->SetTransObject(&sqlca);
        dw_1->i_b_root = true;
        dw_1->i_b_updating_all = false;
        return 0;
    });
    rt::setScript(dw_1, "itemchanged", [this](const rt::EventArgs &a) {
        return dw_1_itemchanged(long(a.value(0).toLongLong()), a.value(1).toString(), a.value(2).toString());
    });
}

long w_change_password::open()
{
    rt::triggerEvent(this, "ue_open");
    // Like every sheet, its menu offers a restricted user only the forms granted to him.
    if (!isClosing())
        uf_enable_access_list();
    return 0;
}

long w_change_password::resize(long, long, long)
{
    return 0;
}

QString w_change_password::defaultPasswordNotice()
{
    return u"You are about to change the default password provided by the system. \r"
           u"Please Remeber to check if the caps lock is on and write it somewhere safe.\r"
           u"Just fill in the 'Old Password' <ENTER>, the 'New Password' <ENTER> and the "
           u"'Retype Password' <ENTER>"_s;
}

long w_change_password::ue_open()
{
    a_w_free_form::ue_open();

    // Only the user's own account tells whether the first administrator password is still
    // in use; nothing is filled in for him.
    users::Account account;
    if (gnv_misc && users::readSignedInAccount(sqlca, gs_user_name, gs_company_code, &account) == 0
        && gnv_misc->verify_password(corvane::settings::defaultAdminPassword(), account.passwordHash)) {
        putCursor(u"s_old_password"_s);
        alert(defaultPasswordNotice());
    }

    const QString allAccess = window::allAccessUserName();
    if (!allAccess.isEmpty() && gs_user_name == allAccess) {
        alert(u"User name "_s + allAccess + u" found, the window will close."_s);
        rt::triggerEvent(this, "ue_close");
    }
    return 0;
}

long w_change_password::ue_insert()
{
    a_w_free_form::ue_insert();
    dw_1->SetRow(dw_1->InsertRow(0));
    return 0;
}

QString w_change_password::item(const QString &column) const
{
    const rt::Value v = dw_1->GetItemString(dw_1->GetRow(), column);
    return v.isNull() ? QString() : v.toString();
}

void w_change_password::putCursor(const QString &column, bool afterTheMove)
{
    const auto place = [this, column] {
        dw_1->SetFocus();
        dw_1->SetColumn(column);
    };
    // While a field is being accepted, the move that accepting it makes comes first: placing
    // the cursor now would make that move skip the field meant.
    if (afterTheMove)
        rt::postCall(dw_1, place);
    else
        place();
}

bool w_change_password::readAccount(users::Account *account, bool quiet)
{
    const int found = users::readSignedInAccount(sqlca, gs_user_name, gs_company_code, account);
    if (found == 0 || quiet)
        return found == 0;
    if (found == -1)
        gnv_misc->msgbox(u"SYS0000001"_s, 0, sqlca.SQLErrText());
    else
        alert(text(password_text::noAccount), rt::MessageIcon::Exclamation);
    return false;
}

bool w_change_password::oldPasswordMatches(const QString &typed, const users::Account &account, bool whileAccepting)
{
    if (gnv_misc->verify_password(users::passwordAsKept(typed), account.passwordHash))
        return true;
    alert(text(password_text::incorrect), rt::MessageIcon::Exclamation);
    putCursor(u"s_old_password"_s, whileAccepting);
    return false;
}

long w_change_password::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->uo_dw::itemchanged(row, dwo, a_s_data);
    if (dwo == u"s_old_password") {
        // An account that cannot be read now is read again, and the change refused, at OK.
        users::Account account;
        if (readAccount(&account, true) && !oldPasswordMatches(a_s_data, account, true)) {
            dw_1->i_i_ret_item_changed = 2;
            return 2;
        }
        putCursor(u"s_new_password"_s, true);
    } else if (dwo == u"s_new_password") {
        putCursor(u"s_retype_password"_s, true);
    }
    return 0;
}

long w_change_password::ue_ok()
{
    if (dw_1->AcceptText() != 1 || dw_1->GetRow() < 1 || !gnv_misc)
        return 0;
    const QString retyped = item(u"s_retype_password"_s);
    const QString typed = item(u"s_new_password"_s);

    if (users::passwordAsKept(typed).isEmpty()) {
        alert(text(password_text::newBlank), rt::MessageIcon::Exclamation);
        putCursor(u"s_new_password"_s);
        return 0;
    }
    if (typed != retyped) {
        alert(text(password_text::mismatch), rt::MessageIcon::Exclamation);
        putCursor(u"s_retype_password"_s);
        return 0;
    }
    users::Account account;
    if (!readAccount(&account, false) || !oldPasswordMatches(item(u"s_old_password"_s), account, false))
        return 0;
    if (!store(account, typed))
        return 0;
    alert(text(password_text::success));
    rt::triggerEvent(this, "ue_close");
    return 1;
}

bool w_change_password::store(const users::Account &account, const QString &newPassword)
{
    const QString hash = gnv_misc->encrypt(users::passwordAsKept(newPassword));
    if (hash.isEmpty()) {
        alert(text(password_text::failed), rt::MessageIcon::StopSign);
        return false;
    }

    // One row, by its key, and only while it still holds the hash the old password was just
    // checked against: a change made meanwhile elsewhere is never overwritten.
    gridex::UnitOfWork work(sqlca);
    const int written = sqlca.execute(u"UPDATE user_master SET s_password = ? "
                                      u"WHERE s_company_code = ? AND s_user_name = ? "
                                      u"AND s_password = ?"_s,
                                      {hash, account.companyCode, account.userName, account.passwordHash});
    if (written != 0 || sqlca.SQLNRows() != 1) {
        const QString reason = written == -1 ? sqlca.SQLErrText() : text(password_text::changedMeanwhile);
        work.rollback();
        alert(text(password_text::failed) + u'\n' + reason, rt::MessageIcon::StopSign);
        return false;
    }
    return work.commit();
}
