#include "transaction/service_sales/w_sales_services_entry.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "core/message.h"
#include "db/transaction.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/uo_check_inv_qty.h"
#include "posting/uo_update_remaining_inv.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "ui/class_registry.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"
#include "utility/master_rows.h"
#include "window/base/number_lock.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_sales_services_entry)

const QString w_sales_services_entry::PromptFinish = u"PRESS F2 TO FINISH TRANSACTION"_s;

namespace {

const QString FormCode = u"SAL"_s;

rt::Value decimalOf(const QString &text)
{
    const std::optional<rt::Decimal> parsed = rt::Decimal::parse(text);
    return rt::Value(parsed ? *parsed : rt::Decimal());
}

// A stored time as "hh:mm"; null for a missing one.
rt::Value hoursAndMinutes(const QVariant &stored)
{
    const std::optional<rt::Value> time = rt::Value::fromVariant(stored, rt::ValueType::DateTime);
    if (!time || time->isNull())
        return rt::Value();
    return rt::Value(time->toDateTime().time().toString(u"hh:mm"_s));
}

} // namespace

w_sales_services_entry::w_sales_services_entry()
{
    // Opened and waited for by the time-tracking form.
    setKind(rt::WindowKind::Response);
    // The hand-over is read when the form is made, before anything else can use the message
    // object.
    i_str_pass = rt::message().objectParm.value<str_pass>();
}

w_sales_services_entry::~w_sales_services_entry() = default;

long w_sales_services_entry::ue_open()
{
    uf_link_document();
    takeDropDownLists();
    rt::postEvent(this, "ue_new_form");
    st_1->setText(PromptFinish);
    return 0;
}

long w_sales_services_entry::ue_new_form()
{
    if (m_built || m_saving || m_posting)
        return 0;
    if (uf_locked_by_other(FormCode))
        return 0;
    m_built = true;
    dw_1->Reset();
    dw_2->Reset();
    uf_reset_posting_controls();
    dw_2->Modify(u"t_edited_by.text=''"_s);

    const int header = dw_2->InsertRow(0);
    const QString number = window::proposeLockedNumber(*this, FormCode);
    const rt::Value amount = decimalOf(i_str_pass.s_param2);
    dw_2->SetItem(header, u"s_tran_no"_s, number);
    dw_2->SetItem(header, u"d_total_amount"_s, amount);
    dw_2->SetItem(header, u"d_cash_payment"_s, amount);
    dw_2->SetItem(header, u"dt_date"_s,
                  i_str_pass.dt_param1.isValid() ? rt::Value(i_str_pass.dt_param1)
                                                 : rt::Value::null(rt::ValueType::DateTime));

    const int line = dw_1->InsertRow(0);
    dw_1->SetItem(line, u"s_product_code"_s, i_str_pass.s_param3);
    dw_1->SetItem(line, u"s_tran_no"_s, number);
    dw_1->SetItem(line, u"s_services"_s, serviceLineText());
    // The line sells the entry: whichever form posts the sale closes the entry with it.
    dw_1->SetItem(line, u"s_time_entry_no"_s, i_str_pass.s_param1.trimmed());
    dw_1->SetItem(line, u"d_amount"_s, amount);
    // One use of the service, at the entry's amount: a quantity the counter sale's rule takes,
    // which refuses a service line's quantity typed as 0 as it refuses a cleared one.
    dw_1->SetItem(line, u"d_qty"_s, rt::Value(rt::Decimal(1)));

    const QString customer = dw_2->uf_set_item_from_setting(header, u"s_customer_code"_s, u"walkincust"_s);
    dw_2->SetItem(header, u"s_customer_name"_s, pick::findCustomer(customer).name);

    dw_2->SetFocus();
    dw_2->SetColumn(u"d_cash_payment"_s);

    dw_2->SetItem(header, u"c_status"_s, u"OP"_s);
    dw_2->uf_set_item_from_setting(header, u"s_location_code"_s, u"defaultloc"_s);
    dw_1->SetItem(line, u"c_sale_type"_s, u"2"_s);
    dw_2->SetItem(header, u"s_prepared_by"_s, gs_user_name);

    if (g_i_post_all == 1)
        rt::triggerEvent(this, "ue_update");
    return 0;
}

rt::Value w_sales_services_entry::serviceLineText() const
{
    QVariantList found;
    const QString description = sqlca.selectInto(u"SELECT s_description FROM services WHERE s_service_code = ?"_s,
                                                 {i_str_pass.s_param3}, found)
                                        == 0
                                    ? found.value(0).toString()
                                    : QString();
    // An entry that cannot be read reads as midnight to midnight; one without a time in or
    // out gives no text at all.
    rt::Value timeIn(u"00:00"_s);
    rt::Value timeOut(u"00:00"_s);
    QVariantList times;
    if (sqlca.selectInto(u"SELECT dt_time_in, dt_time_out FROM service_time_tracking_entry WHERE s_tran_no = ?"_s,
                         {i_str_pass.s_param1}, times)
        == 0) {
        timeIn = hoursAndMinutes(times.value(0));
        timeOut = hoursAndMinutes(times.value(1));
    }
    if (timeIn.isNull() || timeOut.isNull())
        return rt::Value();
    return rt::Value(description + u' ' + timeIn.toString() + u" - "_s + timeOut.toString());
}

long w_sales_services_entry::ue_retrieve(const QString &a_s_value)
{
    if (a_s_value.trimmed().isEmpty())
        return 0;
    if (dw_2->Retrieve({rt::Value(a_s_value)}) < 1)
        return 0;
    dw_1->Retrieve({rt::Value(a_s_value)});
    // Rows a posting of the sale left in the posting controls are never carried further.
    uf_reset_posting_controls();
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        const rt::Value type = dw_1->GetItemString(row, u"c_sale_type"_s);
        const QString kind = type.isNull() ? QString() : type.toString();
        const QString column = kind == u"1" ? u"s_display_description"_s : kind == u"2" ? u"s_services"_s : QString();
        if (column.isEmpty())
            continue;
        dw_1->SetItem(row, column, dw_1->GetItemString(row, u"s_description"_s));
        // The display column is not stored: filling it is no change to save.
        dw_1->store().setItemStatus(row, column, rt::Buffer::Primary, rt::RowStatus::NotModified);
    }
    return 0;
}

int w_sales_services_entry::uf_result() const
{
    if (dw_2->RowCount() < 1)
        return 0;
    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    const rt::Value number = dw_2->GetItemString(header, u"s_tran_no"_s);
    if (number.isNull() || status() == u"OP")
        return 0;
    // What the form holds may be a posting whose save failed: only the stored sale counts.
    QVariantList stored;
    if (sqlca.selectInto(u"SELECT c_status FROM sales_entry_hdr WHERE s_tran_no = ?"_s, {number.toString()}, stored)
        != 0)
        return 0;
    return stored.value(0).toString().trimmed() == u"CL" ? 1 : 0;
}

long w_sales_services_entry::ue_close()
{
    rt::CloseWithReturn(this, double(uf_result()));
    return 0;
}

long w_sales_services_entry::closequery()
{
    return m_entrySold ? 0 : w_sales_entry::closequery();
}

long w_sales_services_entry::resize(long, long, long)
{
    return 0;
}

// ---- keys ----

namespace {

constexpr long F2 = rt::key::F1 + 1;

} // namespace

long w_sales_services_entry::dw_2_ue_key_down(long key, long)
{
    switch (key) {
    case rt::key::F1: rt::postEvent(this, "ue_browse"); break;
    case rt::key::Enter: rt::postEvent(dw_2, "ue_send_tab"); return 1;
    case F2: rt::postEvent(this, "ue_update"); break;
    case rt::key::F12: rt::postEvent(this, "ue_print"); break;
    case rt::key::Tab: rt::postEvent(dw_2, "ue_check_new_row"); break;
    default: break;
    }
    return 0;
}
