#include "maintenance/masters/pick_and_return_dialogs.h"

#include "core/events.h"
#include "ui/class_registry.h"
#include "ui/window_open.h"
#include "window/free_form/free_form_control.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_m_customer_with_return)
RT_REGISTER_WINDOW(w_m_supplier_with_return)
RT_REGISTER_WINDOW(w_m_item_master_with_return)

namespace {

void makeDialog(masters::NumberedMasterForm &form)
{
    form.setKind(rt::WindowKind::Response);
    rt::setScript(form.dw_1, "rbuttondown", [](const rt::EventArgs &) -> long { return 0; });
}

// After the form's own close step: the code of the record shown goes back to the opener when
// that record is stored, so the opener never looks up a code no record has; "" otherwise.
long returnShownCode(masters::NumberedMasterForm &form)
{
    const int row = form.dw_1->GetRow();
    const auto status = form.dw_1->store().getItemStatus(row, 0);
    const bool stored = row > 0 && status
                        && (*status == rt::RowStatus::NotModified || *status == rt::RowStatus::DataModified);
    rt::CloseWithReturn(&form, stored ? form.uf_shown_code() : u""_s);
    return 0;
}

} // namespace

w_m_customer_with_return::w_m_customer_with_return()
{
    makeDialog(*this);
}

long w_m_customer_with_return::close_()
{
    w_m_customer::close_();
    return returnShownCode(*this);
}

long w_m_customer_with_return::resize(long, long, long)
{
    return 0;
}

w_m_supplier_with_return::w_m_supplier_with_return()
{
    setTitle(u"Supplier Master File - [Add New]"_s);
    makeDialog(*this);
}

long w_m_supplier_with_return::close_()
{
    w_m_supplier::close_();
    return returnShownCode(*this);
}

w_m_item_master_with_return::w_m_item_master_with_return()
{
    setTitle(u"Item Master File - [Add New Item]"_s);
    makeDialog(*this);
}

long w_m_item_master_with_return::close_()
{
    w_m_item_master::close_();
    return returnShownCode(*this);
}
