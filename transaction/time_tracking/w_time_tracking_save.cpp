// Save, Save All, the removal of empty open rows, deleting and the close prompt.
#include "transaction/time_tracking/w_time_tracking.h"

#include "core/events.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/sheet/sheet_control.h"
#include "window/sheet/sheet_support.h"

using namespace Qt::StringLiterals;

namespace {

const QString ServiceColumn = u"s_service_code"_s;

bool namesNoService(const rt::Value &code)
{
    return code.isNull() || code.toString().trimmed().isEmpty();
}

// Save All's unattended selling lasts as long as the Save All: afterwards a single Save asks the
// user again, whatever way the Save All ended.
class PostAll
{
public:
    PostAll() { g_i_post_all = 1; }
    ~PostAll() { g_i_post_all = 0; }
    PostAll(const PostAll &) = delete;
    PostAll &operator=(const PostAll &) = delete;
};

} // namespace

long w_time_tracking::ue_update()
{
    // Replaces the grid ancestor's single-grid save.
    const int row = dw_1->GetRow();
    if (row < 1)
        return 0;
    const QString status = statusOf(row);
    // A sold entry is never saved or sold again.
    if (status == u"CL")
        return 0;
    // A value refused in its field stays there, selected, and stops the save, and with it the
    // Save All and the close question's Yes that run it: nothing goes on with the value the
    // field held before.
    if (!dw_1->uf_accept_all())
        return refuseSave();
    // Every typed value is in the row now.
    const rt::Value service = dw_1->GetItemString(row, ServiceColumn);
    const rt::Value amount = dw_1->GetItemDecimal(row, u"d_amount"_s);
    if (namesNoService(service))
        return 0;
    // The checks come before the row is marked saved, so a refusal is never shown over a row
    // that reads "SAVED".
    if (rt::triggerEvent(dw_1, "ue_validate") != 0)
        return refuseSave();
    // A row saved before is not marked again: an unchanged one has nothing to write, and one
    // another sheet has sold meanwhile is then offered for sale, which finds it sold.
    const bool marked = status != u"SV";
    if (marked)
        dw_1->SetItem(row, u"c_status"_s, u"SV"_s);
    const int saved = dw_1->uf_update_all(false);
    if (saved != 1) {
        // Not stored: the row shows what it was, and keeps its changes for the next save.
        if (marked)
            dw_1->SetItem(row, u"c_status"_s, status.isEmpty() ? rt::Value() : rt::Value(status));
        m_saveFailed = true;
        m_saveRefused = saved == 0;
        // An entry is written only as it was read (dw_time_tracking compares its whole row): one
        // another program sold, changed or deleted since is shown as stored, and the rest of
        // what was typed waits for the next save.
        if (dw_1->store().updateConflicted())
            showStoredKeepingEdits();
        return 0;
    }
    if (!amount.isNull() && amount.toDecimal() > rt::Decimal())
        rt::triggerEvent(this, "ue_post_form");
    return 0;
}

void w_time_tracking::showStoredKeepingEdits()
{
    uf_reread_keeping_edits();
    // The open row nobody typed into was not kept; the user types the next entry into a new one.
    if (statusOf(dw_1->RowCount()) != u"OP")
        rt::triggerEvent(this, "ue_insert");
}

long w_time_tracking::refuseSave()
{
    m_saveFailed = true;
    m_saveRefused = true;
    return 0;
}

int w_time_tracking::dw_1_ue_validate()
{
    dw_1->ue_validate();
    dw_1->AcceptText();
    // An entry without an amount is no charge the day's total can count; zero is one (a use
    // given free), and is saved without a sale.
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        const auto status = dw_1->store().getItemStatus(row, 0);
        if (status != rt::RowStatus::NewModified && status != rt::RowStatus::DataModified)
            continue;
        const rt::Value amount = dw_1->GetItemDecimal(row, u"d_amount"_s);
        if (!amount.isNull() && !amount.toDecimal().isNegative())
            continue;
        dw_1->SetFocus();
        dw_1->SetRow(row);
        dw_1->ScrollToRow(row);
        dw_1->SetColumn(u"d_amount"_s);
        if (gnv_misc)
            gnv_misc->msgbox_zero_or_more(u"Amount"_s);
        return 1;
    }
    return 0;
}

void w_time_tracking::uf_delete_null()
{
    for (int row = 1; row < dw_1->RowCount();) {
        if (namesNoService(dw_1->GetItemString(row, ServiceColumn)) && statusOf(row) == u"OP") {
            dw_1->ScrollToRow(row);
            dw_1->uf_delete_row(row);
        } else {
            ++row;
        }
    }
}

long w_time_tracking::ue_action_1()
{
    const PostAll unattended;
    m_saveFailed = false;
    m_saveRefused = false;
    int rows = dw_1->RowCount();
    uf_delete_null();
    rt::triggerEvent(this, "ue_update");
    // A refused save is refused for every row: the refused value is to be mended first, where
    // the refusal left the caret, and is not refused again for each row.
    for (int row = 1; row <= rows && !m_saveRefused; ++row) {
        const QString status = statusOf(row);
        if (status == u"SV" || status == u"OP") {
            dw_1->ScrollToRow(row);
            rt::triggerEvent(this, "ue_update");
        }
        // Rows added meanwhile are visited too.
        rows = dw_1->RowCount();
    }
    return 0;
}

long w_time_tracking::ue_delete_row()
{
    if (statusOf(dw_1->GetRow()) == u"CL") {
        if (gnv_misc)
            gnv_misc->msgbox(tr("This time entry has been sold and cannot be deleted."));
        return 0;
    }
    return a_w_maintenance::ue_delete_row();
}

bool w_time_tracking::uf_save_before_close()
{
    rt::triggerEvent(this, "ue_action_1");
    return !m_saveFailed;
}
