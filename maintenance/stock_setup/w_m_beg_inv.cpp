#include "maintenance/stock_setup/w_m_beg_inv.h"

#include "core/events.h"
#include "core/ini_file.h"
#include "db/transaction.h"
#include "gridex/control/unit_of_work.h"
#include "posting/incoming_stock.h"
#include "posting/ledger_controls.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "ui/class_registry.h"
#include "ui/picture.h"
#include "utility/master_rows.h"
#include "utility/pick_code.h"
#include "window/sheet/sheet_control.h"
#include "window/sheet/sheet_support.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_m_beg_inv)

const QString w_m_beg_inv::TranNo = u"BEGINV"_s;

namespace {

QString text(const rt::Value &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

w_m_beg_inv::w_m_beg_inv() : a_w_maintenance(u"a_m_beginning_inventory"_s)
{
    setTitle(u"Beginning Inventory"_s);
    Resize(3360, 1360);
    dw_1->setDataObject(u"dw_beg_inv"_s);
    dw_1->place(55, 48, 3200, 888);
    dw_inv = new posting::uo_inventory(u"dw_inv"_s, this);
    p_1 = new rt::Picture(u"p_1"_s, this);
    p_1->place(27, 1000, 3237, 40);
    p_1->setPictureName(u"bar.gif"_s);
    wireControlScripts();
}

w_m_beg_inv::~w_m_beg_inv() = default;

long w_m_beg_inv::ue_open()
{
    dw_1->uf_link_to(*dw_inv);
    dw_1->Retrieve();
    rt::postEvent(this, "ue_insert");
    return 0;
}

void w_m_beg_inv::uf_configure_menu() {}

long w_m_beg_inv::ue_insert()
{
    dw_1->SetFocus();
    const int row = dw_1->InsertRow(0);
    if (row < 1)
        return 0;
    const QDateTime now = gnv_misc ? gnv_misc->get_date_time() : QDateTime::currentDateTime();
    dw_1->SetItem(row, u"s_tran_no"_s, TranNo);
    dw_1->SetItem(row, u"i_no"_s, rt::Value(row));
    dw_1->SetItem(row, u"dt_date"_s,
                  rt::Value(gnv_misc ? gnv_misc->get_first_day_of_month(now)
                                     : QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0))));
    dw_1->SetItem(row, u"c_status"_s, u"OP"_s);
    // A line nobody types into is never saved.
    dw_1->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
    dw_1->uf_update_number_column(u"i_no"_s);
    dw_1->ScrollToRow(row);
    dw_1->SetRow(row);
    dw_1->SetColumn(u"s_item_code"_s);
    return 0;
}

long w_m_beg_inv::ue_delete_row()
{
    if (m_posting)
        return 0;
    const int row = dw_1->GetRow();
    if (row < 1 || text(dw_1->GetItemString(row, u"c_status"_s)) != u"OP")
        return 0;
    dw_1->uf_delete_row();
    dw_1->uf_update_number_column(u"i_no"_s);
    return 0;
}

long w_m_beg_inv::ue_button_clicked(const QString &a_s_button_name)
{
    const int row = int(dw_1->i_l_clicked_row);
    if (row < 1 || row > dw_1->RowCount() || text(dw_1->GetItemString(row, u"c_status"_s)) != u"OP")
        return 0;
    if (a_s_button_name != u"p_search_s_item_code")
        return 0;
    const QString code = pick::browse(*this, u"dw_browse_item_code"_s, u"s_item_code"_s);
    if (code.isEmpty())
        return 0;
    const pick::Item found = pick::findItem(code);
    if (found.sqlCode == -1) {
        if (gnv_misc)
            gnv_misc->msgbox(u"SYS0000000"_s, 0, sqlca.SQLErrText());
        return 0;
    }
    dw_1->SetItem(row, u"s_item_code"_s, code);
    dw_1->SetItem(row, u"s_item_name"_s, found.name);
    return 0;
}

int w_m_beg_inv::uf_save()
{
    const int saved = dw_1->uf_update_all();
    if (saved == 1) {
        // The layers are stored; the control never offers them to a later save.
        dw_inv->Reset();
        rt::triggerEvent(this, "ue_retrieve", QString());
    } else if (saved == -1 && dw_1->store().updateConflicted()) {
        // Lines another user posted or changed meanwhile (the message said so): the grid shows
        // them as they are stored now.
        dw_1->Retrieve();
        uf_figure_rows();
    }
    return saved;
}

long w_m_beg_inv::ue_update()
{
    if (m_posting)
        return 0;
    uf_save();
    return 0;
}

long w_m_beg_inv::ue_post_form()
{
    if (m_posting)
        return 0;
    const QScopedValueRollback posting(m_posting, true);
    // What is being typed counts (a value refused stops the posting), and each line's amount
    // is its cost times its quantity, so that a layer and its line agree.
    if (!dw_1->uf_accept_all())
        return 0;
    uf_figure_rows();
    // Refused before the write lock is taken: nobody else waits while the message is read.
    if (!checkOpenLines())
        return 0;
    // The system numbers are drawn in the transaction that stores their layers: the save
    // commits or rolls back all of it, and a posting that stops before its save is rolled back.
    gridex::UnitOfWork work(sqlca, gridex::UnitOfWork::Encloses::Save);
    if (!work.begin()) {
        if (gnv_misc)
            gnv_misc->msgbox(u"SYS0000001"_s, 0, sqlca.SQLErrText());
        return 0;
    }
    std::vector<int> closed;
    const QString failure = layOpenLines(closed);
    if (!failure.isEmpty()) {
        work.rollback();
        undoPosting(closed);
        if (gnv_misc)
            gnv_misc->msgbox(u"SYS0000001"_s, 0, failure);
        return 0;
    }
    if (closed.empty())
        return 0;
    if (uf_save() == 1)
        return 0;
    if (dw_1->store().updateConflicted()) {
        // The grid was read again as stored; only the layers are left to drop.
        dw_inv->Reset();
    } else {
        undoPosting(closed);
    }
    return 0;
}

QString w_m_beg_inv::layOpenLines(std::vector<int> &closedRows)
{
    const QString location = rt::profileString(u"app.ini"_s, u"system"_s, u"defaultloc"_s, u" "_s);
    for (int row = 1; row <= dw_1->RowCount();) {
        if (text(dw_1->GetItemString(row, u"c_status"_s)) != u"OP") {
            ++row;
            continue;
        }
        const rt::Value item = dw_1->GetItemString(row, u"s_item_code"_s);
        if (item.isNull() || item.toString().trimmed().isEmpty()) {
            dw_1->DeleteRow(row);
            continue;
        }
        const QString system = gnv_misc ? gnv_misc->get_next_tran_no(u"SYS"_s) : QString();
        if (system.isEmpty())
            return u"no system number could be drawn for the layer of "_s + item.toString();
        const rt::Value reference = dw_1->GetItemString(row, u"s_tran_no"_s);
        QString why;
        // Opening stock lays its layer only: the item's stock on hand is kept as it is.
        if (posting::postIncoming(sqlca, dw_inv->store(),
                                  {.s_system_tran_no = system,
                                   .i_no = dw_1->GetItemNumber(row, u"i_no"_s),
                                   .s_item_code = item,
                                   .s_location_code = location,
                                   .dt_date = dw_1->GetItemDateTime(row, u"dt_date"_s),
                                   .s_ref_tran_no = reference,
                                   .c_type = u"B"_s,
                                   .d_qty = dw_1->GetItemDecimal(row, u"d_qty"_s),
                                   .d_unit_cost = dw_1->GetItemDecimal(row, u"d_unit_cost"_s),
                                   .d_amount = dw_1->GetItemDecimal(row, u"d_amount"_s),
                                   .s_ref_rcv_no = reference},
                                  {.raisesStock = false, .setsLastCost = false}, &why)
            == 0)
            return u"the layer of "_s + item.toString() + u" could not be laid: "_s + why;
        dw_1->SetItem(row, u"c_status"_s, u"CL"_s);
        closedRows.push_back(row);
        ++row;
    }
    return {};
}

void w_m_beg_inv::undoPosting(const std::vector<int> &closedRows)
{
    for (int row : closedRows) {
        if (row > dw_1->RowCount())
            continue;
        // The status item only: whatever else was typed into the line stays to be saved.
        dw_1->SetItem(row, u"c_status"_s, u"OP"_s);
        dw_1->store().setItemStatus(row, u"c_status"_s, rt::Buffer::Primary, rt::RowStatus::NotModified);
    }
    dw_inv->Reset();
}

bool w_m_beg_inv::uf_save_before_close()
{
    return uf_save() == 1;
}
