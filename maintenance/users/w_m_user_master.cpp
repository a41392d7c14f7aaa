#include "maintenance/users/w_m_user_master.h"

#include "core/events.h"
#include "core/message.h"
#include "corvane/shell/sign_in.h"
#include "db/transaction.h"
#include "gridex/control/unit_of_work.h"
#include "maintenance/users/signed_in_account.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass.h"
#include "ui/class_registry.h"
#include "ui/data_window.h"
#include "ui/shape_controls.h"
#include "ui/window_open.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_m_user_master)

namespace {

bool blank(const rt::Value &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

w_m_user_master::w_m_user_master() : a_w_header_detail(u"m_user_master_ludmox"_s)
{
    setTitle(u"User Access"_s);
    Resize(2400, 1384);
    dw_2->setDataObject(u"dw_m_user_master"_s);
    dw_2->place(302, 96, 1300, 400);
    dw_1->setDataObject(u"dw_m_user_details"_s);
    dw_1->place(55, 600, 2240, 552);
    gb_1->place(27, 528, 2300, 648);

    dw_3 = new rt::DataWindow(u"dw_3"_s, this);
    dw_3->setDataObject(u"dw_user_access_list"_s);
    dw_3->hide();
    dw_3->setEnabled(false);

    const auto number = [](const rt::EventArgs &a, int i) { return long(a.value(i).toLongLong()); };
    rt::setScript(dw_2, "constructor", [this](const rt::EventArgs &) { return dw_2_constructor(); });
    rt::setScript(dw_1, "constructor", [this](const rt::EventArgs &) { return dw_1_constructor(); });
    rt::setScript(dw_1, "itemchanged", [=, this](const rt::EventArgs &a) {
        return dw_1_itemchanged(number(a, 0), a.value(1).toString(), a.value(2).toString());
    });
    rt::setScript(dw_1, "ue_validate", [this](const rt::EventArgs &) { return long(dw_1_ue_validate()); });
}

long w_m_user_master::dw_2_constructor()
{
    dw_2->SetTransObject(&sqlca);
    // The user name is typed while it is empty, then protected in the frame's colour: a new
    // account's name is fixed once given, a stored account's from the start.
    dw_2->Modify(u"#2.background.color=\""_s + gs_back_color + u"\tif(isnull(#2),16777215,"_s + gs_back_color
                 + u")\""_s);
    dw_2->Modify(u"#2.protect=\"0\tif( isNull(#2), 0, 1 )\""_s);
    dw_2->i_b_root = true;
    dw_2->i_b_updating_all = false;
    return 0;
}

long w_m_user_master::dw_1_constructor()
{
    // The access code stays editable on every line, stored ones included.
    dw_1->SetTransObject(&sqlca);
    dw_1->i_b_root = true;
    dw_1->i_b_updating_all = false;
    return 0;
}

long w_m_user_master::ue_open()
{
    a_w_header_detail::ue_open();
    dw_1->uf_link_to(*dw_2);
    rt::triggerEvent(this, "ue_new_form");
    return 0;
}

long w_m_user_master::ue_new_form()
{
    a_w_header_detail::ue_new_form();
    dw_1->Reset();
    dw_2->Reset();
    const int row = dw_2->InsertRow(0);
    rt::postEvent(this, "ue_insert");

    // The system keeps one company row; a new account belongs to it.
    QVariantList found;
    switch (sqlca.selectInto(u"SELECT s_company_code FROM company"_s, {}, found)) {
    case -1: gnv_misc->msgbox(u"SYS0000001"_s, 0, sqlca.SQLErrText()); break;
    case 100: gnv_misc->msgbox(u"SYS0000007"_s, 0, u"Company Code"_s); break;
    default:
        dw_2->SetItem(row, u"s_company_code"_s, found.value(0).toString());
        dw_2->SetItem(row, u"c_activated"_s, u"Y"_s);
        // Untouched until the administrator types: nothing to save, nothing to ask on close.
        dw_2->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
        break;
    }

    if (rt::DataStore *codes = dw_1->GetChild(u"s_access_code"_s)) {
        codes->setTransaction(&sqlca);
        codes->retrieve();
    }
    return 0;
}

long w_m_user_master::ue_browse()
{
    a_w_header_detail::ue_browse();
    str_pass pass;
    pass.s_param1 = u"dw_browse_user"_s;
    pass.s_param2 = u"s_user_name"_s;
    rt::message().clear();
    QPointer<rt::Window> lookup;
    if (rt::OpenWithParm(lookup, QVariant::fromValue(pass), u"w_browse"_s, this) == -1)
        return 0;
    const QString chosen = rt::message().StringParm;
    if (!chosen.isEmpty())
        rt::triggerEvent(this, "ue_retrieve", chosen);
    return 0;
}

long w_m_user_master::ue_retrieve(const QString &a_s_value)
{
    a_w_header_detail::ue_retrieve(a_s_value);
    if (a_s_value.trimmed().isEmpty())
        return 0;
    if (dw_2->Retrieve({rt::Value(a_s_value)}) < 1) {
        // No such account (any more): lines shown from before must not pass for its lines.
        dw_1->Reset();
        return 0;
    }
    dw_2->SetRow(1);
    dw_1->Retrieve({dw_2->GetItemString(1, u"s_user_name"_s), dw_2->GetItemString(1, u"s_company_code"_s)});
    return 0;
}

long w_m_user_master::ue_insert()
{
    const int lines = dw_1->RowCount();
    if (lines > 0 && dw_1->store().getItemStatus(lines, 0) == rt::RowStatus::New)
        return 0;
    const int row = dw_1->InsertRow(0);
    dw_1->ScrollToRow(row);
    dw_1->SetRow(row);
    // The description beside it only shows what the code stands for.
    dw_1->SetColumn(u"s_access_code"_s);
    return 0;
}

long w_m_user_master::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->::window::LinesControl::itemchanged(row, dwo, a_s_data);
    if (dwo.compare(u"s_access_code"_s, Qt::CaseInsensitive) != 0 || a_s_data.isEmpty())
        return 0;
    QVariantList found;
    switch (sqlca.selectInto(u"SELECT s_short_description FROM user_access WHERE s_access_code = ?"_s, {a_s_data},
                             found)) {
    case -1: gnv_misc->msgbox(u"SYS0000001"_s, 0, sqlca.SQLErrText()); return 0;
    case 100:
        gnv_misc->msgbox(u"SYS0000007"_s, 0, u"User Access Code"_s);
        dw_1->i_i_ret_item_changed = 2;
        return 2;
    default:
        dw_1->SetItem(int(row), u"s_short_description"_s, found.value(0).toString());
        rt::triggerEvent(this, "ue_insert");
        return 0;
    }
}

long w_m_user_master::ue_action_1()
{
    a_w_header_detail::ue_action_1();
    for (int row = dw_1->RowCount(); row >= 1; --row)
        dw_1->DeleteRow(row);
    dw_3->SetTransObject(&sqlca);
    dw_3->Retrieve();
    for (int code = 1; code <= dw_3->RowCount(); ++code) {
        const int row = dw_1->InsertRow(0);
        dw_1->SetItem(row, u"s_access_code"_s, dw_3->GetItemString(code, u"s_access_code"_s));
        dw_1->SetItem(row, u"s_short_description"_s, dw_3->GetItemString(code, u"s_short_description"_s));
    }
    return 0;
}

QString w_m_user_master::header(const QString &column, bool original) const
{
    const rt::Value v = dw_2->store().getItemString(dw_2->GetRow(), column, rt::Buffer::Primary, original);
    return v.isNull() ? QString() : v.toString();
}

void w_m_user_master::focusHeader(const QString &column)
{
    dw_2->SetFocus();
    dw_2->SetColumn(column);
}

bool w_m_user_master::isAdministrator() const
{
    return header(u"s_user_name"_s, true).trimmed().compare(u"admin"_s, Qt::CaseInsensitive) == 0
           || header(u"s_user_name"_s).trimmed().compare(u"admin"_s, Qt::CaseInsensitive) == 0;
}

long w_m_user_master::ue_update()
{
    dw_2->AcceptText();
    dw_1->AcceptText();
    const int saved = dw_1->uf_update_all();
    if (saved == 1 && dw_2->GetRow() > 0) {
        // What was typed is stored as a hash; the field is empty again, as for any stored
        // account, and the header counts as saved.
        const int row = dw_2->GetRow();
        dw_2->SetItem(row, u"s_password_display"_s, u""_s);
        dw_2->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
    }
    return saved;
}

bool w_m_user_master::checkPassword(int row)
{
    const rt::Value typed = dw_2->GetItemString(row, u"s_password_display"_s);
    const std::optional<rt::RowStatus> status = dw_2->store().getItemStatus(row, 0);
    const bool stored = status == rt::RowStatus::NotModified || status == rt::RowStatus::DataModified;
    // Left empty on a stored account: it keeps its password. Blanks alone are no password.
    if ((stored && (typed.isNull() || typed.toString().isEmpty())) || !blank(typed))
        return true;
    gnv_misc->msgbox(u"SYS0000003"_s, 0, u"Password"_s);
    focusHeader(u"s_password_display"_s);
    return false;
}

int w_m_user_master::dw_1_ue_validate()
{
    dw_1->::window::LinesControl::ue_validate();
    dw_1->AcceptText();
    dw_2->AcceptText();

    const int row = dw_2->GetRow();
    const std::optional<rt::RowStatus> status = dw_2->store().getItemStatus(row, 0);
    const bool newAccount = status == rt::RowStatus::New || status == rt::RowStatus::NewModified;
    // A new account's name is stored as the sign-in reads it; a stored one's is its key as it is.
    if (const QString name = header(u"s_user_name"_s); newAccount && corvane::SignIn::userNameRead(name) != name)
        dw_2->SetItem(row, u"s_user_name"_s, corvane::SignIn::userNameRead(name));
    if (blank(dw_2->GetItemString(row, u"s_user_name"_s))) {
        gnv_misc->msgbox(u"SYS0000003"_s, 0, u"User Name"_s);
        focusHeader(u"s_user_name"_s);
        return 1;
    }
    if (newAccount && isAdministrator()) {
        gnv_misc->msgbox(QString::fromUtf16(user_sheet_text::adminNameTaken));
        return 1;
    }
    if (!checkPassword(row))
        return 1;
    if (isAdministrator() && header(u"c_activated"_s).trimmed().compare(u"Y"_s, Qt::CaseInsensitive) != 0) {
        gnv_misc->msgbox(QString::fromUtf16(user_sheet_text::adminStaysActive));
        focusHeader(u"c_activated"_s);
        return 1;
    }

    const rt::Value company = dw_2->GetItemString(row, u"s_company_code"_s);
    const rt::Value user = dw_2->GetItemString(row, u"s_user_name"_s);
    for (int line = 1; line <= dw_1->RowCount(); ++line) {
        if (dw_1->store().getItemStatus(line, 0) != rt::RowStatus::NewModified)
            continue;
        dw_1->SetItem(line, u"s_company_code"_s, company);
        dw_1->SetItem(line, u"s_user_name"_s, user);
    }

    const QString typed = header(u"s_password_display"_s);
    if (!typed.isEmpty()) {
        const QString hash = gnv_misc->encrypt(users::passwordAsKept(typed));
        if (hash.isEmpty()) {
            gnv_misc->msgbox(QString::fromUtf16(user_sheet_text::hashFailed));
            return 1;
        }
        dw_2->SetItem(row, u"s_password"_s, hash);
    }
    return 0;
}

long w_m_user_master::ue_delete_form()
{
    a_w_header_detail::ue_delete_form();
    const int row = dw_2->GetRow();
    if (row < 1)
        return 0;
    const std::optional<rt::RowStatus> status = dw_2->store().getItemStatus(row, 0);
    if (status == rt::RowStatus::New)
        return 0;
    if (isAdministrator() && status != rt::RowStatus::NewModified) {
        gnv_misc->msgbox(QString::fromUtf16(user_sheet_text::adminStays));
        return 0;
    }
    if (gnv_misc->msgbox(u"SYS0000008"_s, 2, u"this recod."_s) != 1)
        return 0;
    if (status == rt::RowStatus::NewModified) {
        // Never stored: there is nothing to delete, and the typed name may be another
        // account's.
        rt::triggerEvent(this, "ue_new_form");
        return 0;
    }

    // The key as stored, whatever was typed over it since.
    const QString company = header(u"s_company_code"_s, true);
    const QString user = header(u"s_user_name"_s, true);
    sqlca.setAutoCommit(false);
    gridex::UnitOfWork work(sqlca);
    // Every line of the account, also those whose code has no description and are not shown.
    if (sqlca.execute(u"DELETE FROM user_detail WHERE s_user_name = ? AND s_company_code = ?"_s, {user, company})
        == -1) {
        const QString error = sqlca.SQLErrText();
        work.rollback();
        gnv_misc->msgbox(u"SYS0000001"_s, 0, error);
        return 0;
    }
    dw_2->DeleteRow(row);
    // The header's control has shown its database message when the delete was refused.
    if (dw_2->Update(false, false) != 1) {
        work.rollback();
        rt::triggerEvent(this, "ue_retrieve", user);
        return 0;
    }
    // Nobody signs in under the name again to free its form locks, and no form may stay
    // locked to an account that is gone: they go with it, or stay with it.
    if (gnv_misc->release_user_locks(user) != 0) {
        const QString error = sqlca.SQLErrText();
        work.rollback();
        gnv_misc->msgbox(u"SYS0000001"_s, 0, error);
        rt::triggerEvent(this, "ue_retrieve", user);
        return 0;
    }
    if (!work.commit()) {
        rt::triggerEvent(this, "ue_retrieve", user);
        return 0;
    }
    rt::triggerEvent(this, "ue_new_form");
    return 0;
}
