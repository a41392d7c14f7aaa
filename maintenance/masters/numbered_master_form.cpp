#include "maintenance/masters/numbered_master_form.h"

#include "core/events.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "gridex/control/unit_of_work.h"
#include "maintenance/masters/master_messages.h"
#include "maintenance/masters/master_references.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "ui/shape_controls.h"
#include "utility/pick_code.h"
#include "utility/uo_easy_bar.h"
#include "window/base/number_lock.h"
#include "window/free_form/free_form_control.h"
#include "window/sheet/sheet_support.h"

using namespace Qt::StringLiterals;

namespace masters {

NumberedMasterForm::NumberedMasterForm(NumberedMaster settings)
    : m_settings(std::move(settings)), m_bar(new uo_easy_bar(m_settings.barName, this))
{
    setTitle(m_settings.title);
    Resize(1979, 1290);
    m_bar->place(27, 16, 1865, 120);
    gb_1->place(27, 148, 1865, 912);
    dw_1->place(55, 208, 1810, 864);
    dw_1->setDataObject(m_settings.dataObject);
    rt::setScript(dw_1, "ue_validate", [this](const rt::EventArgs &) -> long { return uf_check_record(); });
}

long NumberedMasterForm::ue_open()
{
    a_w_free_form::ue_open();
    m_bar->uf_save_only();
    return 0;
}

long NumberedMasterForm::ue_insert()
{
    dw_1->Reset();
    const int row = dw_1->InsertRow(0);
    dw_1->ScrollToRow(row);
    const QString code = window::proposeLockedNumber(*this, m_settings.formCode);
    dw_1->SetItem(row, m_settings.keyColumn, rt::Value(code));
    for (const QString &column : std::as_const(m_settings.zeroOnNew))
        dw_1->SetItem(row, column, rt::Value(rt::Decimal()));
    m_proposed.clear();
    for (int column = 1; column <= dw_1->store().columnCount(); ++column)
        m_proposed.push_back(dw_1->store().getItemValue(row, column));
    return 0;
}

long NumberedMasterForm::ue_update()
{
    uf_save();
    return 0;
}

int NumberedMasterForm::uf_save()
{
    const QString code = uf_shown_code();
    const int saved = dw_1->uf_update_all();
    // Another user changed or deleted the record since it was read: it was not saved (the
    // message said so), and the record is shown as it is stored now.
    if (saved != 1 && dw_1->store().updateConflicted())
        showStoredAgain(code);
    return saved;
}

long NumberedMasterForm::uf_check_record()
{
    dw_1->AcceptText();
    const int row = dw_1->GetRow();
    for (const auto &[column, label] : std::as_const(m_settings.required)) {
        if (isBlank(dw_1->GetItemString(row, column))) {
            showCoded(u"SYS0000003"_s, label);
            dw_1->SetFocus();
            dw_1->SetColumn(column);
            return 1;
        }
    }
    const auto status = dw_1->store().getItemStatus(row, 0);
    if (!status || (*status != rt::RowStatus::New && *status != rt::RowStatus::NewModified))
        return 0;

    // The counter is read under the write lock, which the save then keeps until it commits or
    // rolls back: no other program can store a code between this draw and this save.
    if (!gnv_misc
        || gnv_misc->uf_give_final_number(*dw_1, *dw_1, m_settings.formCode, m_settings.keyColumn).isEmpty()) {
        rt::UnitOfWork::giveBack(sqlca);
        showCoded(u"SYS0000001"_s);
        return 1;
    }
    return 0;
}

long NumberedMasterForm::ue_delete_row()
{
    a_w_free_form::ue_delete_row();
    const int row = dw_1->GetRow();
    const auto status = dw_1->store().getItemStatus(row, 0);
    if (row < 1 || !status || *status == rt::RowStatus::New)
        return 0;
    if (askCoded(u"SYS0000008"_s, 2, m_settings.deleteText) != 1)
        return 0;
    const bool stored = *status == rt::RowStatus::NotModified || *status == rt::RowStatus::DataModified;
    const QString code = dw_1->GetItemString(row, m_settings.keyColumn).toString();
    sqlca.setAutoCommit(false);
    gridex::UnitOfWork work(sqlca);
    // Nothing may name the record: looked for under the deletion's own write lock, so that a
    // document another user saves meanwhile is seen or waits.
    if (!deletionsAllowed(work, dw_1->store(), row))
        return 0;
    dw_1->DeleteRow(row);
    if (dw_1->Update() == 1 && work.commit()) {
        rt::triggerEvent(this, "ue_insert");
        return 0;
    }
    // Nothing of a refused delete is kept for a later COMMIT; the record is still there.
    work.rollback();
    if (stored)
        showStoredAgain(code);
    else
        rt::triggerEvent(this, "ue_insert");
    return 0;
}

void NumberedMasterForm::showStoredAgain(const QString &code)
{
    if (dw_1->Retrieve({rt::Value(code)}) < 1)
        rt::triggerEvent(this, "ue_insert");
}

long NumberedMasterForm::ue_browse()
{
    if (m_settings.browseStepFirst)
        a_w_free_form::ue_browse();
    const QString code = pick::browse(*this, m_settings.browseList, m_settings.keyColumn);
    if (!code.isEmpty())
        dw_1->Retrieve({rt::Value(code)});
    return 0;
}

long NumberedMasterForm::closequery()
{
    if (a_w_free_form::closequery() != 0)
        return 1;
    // A value still being typed counts as a change.
    dw_1->AcceptText();
    if (!uf_has_user_changes())
        return 0;
    if (window::askSaveChanges(*this, 2) != 1)
        return 0;
    return window::savedForClose([this] { return uf_save() == 1; }, {dw_1}) ? 0 : 1;
}

bool NumberedMasterForm::uf_has_user_changes() const
{
    const rt::DataStore &store = dw_1->store();
    if (store.modifiedCount() < 1 && store.deletedCount() < 1)
        return false;
    if (m_settings.asksOnClose || store.deletedCount() > 0 || store.rowCount() != 1)
        return true;
    if (store.getItemStatus(1, 0) != rt::RowStatus::NewModified || int(m_proposed.size()) != store.columnCount())
        return true;
    for (int column = 1; column <= store.columnCount(); ++column) {
        if (!store.getItemValue(1, column).identical(m_proposed[size_t(column - 1)]))
            return true;
    }
    return false;
}

QString NumberedMasterForm::uf_shown_code() const
{
    const int row = dw_1->GetRow();
    if (row < 1)
        return u""_s;
    return dw_1->GetItemString(row, m_settings.keyColumn).toString();
}

} // namespace masters
