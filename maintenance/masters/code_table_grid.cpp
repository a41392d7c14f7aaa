#include "maintenance/masters/code_table_grid.h"

#include "core/events.h"
#include "db/transaction.h"
#include "gridex/control/unit_of_work.h"
#include "maintenance/masters/master_messages.h"
#include "maintenance/masters/master_references.h"
#include "services/app_globals.h"
#include "ui/shape_controls.h"
#include "utility/uo_easy_bar.h"
#include "window/sheet/sheet_control.h"

using namespace Qt::StringLiterals;

namespace masters {

CodeTableGrid::CodeTableGrid(CodeTable settings) : m_settings(std::move(settings))
{
    setTitle(m_settings.title);
    dw_1->setDataObject(m_settings.dataObject);
    if (!m_settings.barName.isEmpty()) {
        m_bar = new uo_easy_bar(m_settings.barName, this);
        Resize(2048, 1500);
        m_bar->place(27, 16, 1947, 120);
        gb_1->place(27, 148, 1947, 960);
        dw_1->place(55, 196, 1893, 888);
        m_bar->raise();
    }
    if (!m_settings.codeLabel.isEmpty())
        rt::setScript(dw_1, "ue_validate", [this](const rt::EventArgs &) -> long { return uf_check_current_row(); });
    rt::setScript(dw_1, "itemchanged", [this](const rt::EventArgs &args) -> long {
        return dw_1_itemchanged(args.value(0).toLongLong(), args.value(1).toString(), args.value(2).toString());
    });
    // A key typed while the grid has no row (a new database's table, every row deleted) is
    // typed into the row Insert Row adds for it: nothing typed there is lost.
    rt::setScript(dw_1, "rowfortyping", [this](const rt::EventArgs &) -> long {
        ue_insert();
        return dw_1->GetRow() >= 1 ? 1 : 0;
    });
}

long CodeTableGrid::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    // A code another row has is refused where it is typed: the text stays in its field with the
    // caret, to be typed over (a code once taken is protected), and the rest of the row stays.
    if (dwo.compare(m_settings.codeColumn, Qt::CaseInsensitive) == 0) {
        if (const int other = dw_1->uf_row_with_code(int(row), dwo, a_s_data); other > 0) {
            dw_1->uf_tell_repeated_code(a_s_data.trimmed(), other,
                                        m_settings.codeLabel.isEmpty()
                                            ? dw_1->store().definition().columnLabel(m_settings.codeColumn)
                                            : m_settings.codeLabel);
            return 1;
        }
    }
    return dw_1->itemchanged(row, dwo, a_s_data);
}

long CodeTableGrid::ue_delete_row()
{
    // A row something names is not taken off the grid: the user is told at once what names
    // it. The save looks again, under its write lock.
    const int row = dw_1->GetRow();
    if (const MasterReferences *references = referencesOf(dw_1->store().definition().updateTable);
        references && row >= 1) {
        const auto status = dw_1->store().getItemStatus(row, 0);
        const rt::Value code = dw_1->store().getItemValue(row, references->codeColumn, rt::Buffer::Primary, true);
        if ((status == rt::RowStatus::NotModified || status == rt::RowStatus::DataModified) && !isBlank(code)) {
            const std::optional<QString> naming = namingOf(sqlca, *references, code.toString());
            if (naming && !naming->isEmpty()) {
                tellNamed(code.toString(), *naming);
                return 0;
            }
        }
    }
    return a_w_maintenance::ue_delete_row();
}

long CodeTableGrid::ue_update()
{
    const int saved = uf_save(!m_settings.codeLabel.isEmpty());
    // A row another user changed meanwhile was not saved (the message said so): the grid
    // shows the table as it is stored now, with what the user typed elsewhere kept.
    if (saved != 1 && dw_1->store().updateConflicted())
        uf_reread_keeping_edits();
    return 0;
}

bool CodeTableGrid::uf_save_before_close()
{
    return uf_save(false) == 1;
}

int CodeTableGrid::uf_save(bool a_b_blank_check)
{
    // The rows deleted must still be named by nothing when they go: looked for under the save's
    // own write lock, which the save then keeps until it commits or rolls back.
    gridex::UnitOfWork work(sqlca, rt::UnitOfWork::Encloses::Save);
    if (!deletionsAllowed(work, dw_1->store()))
        return -1;
    return a_b_blank_check ? dw_1->uf_update_all() : dw_1->uf_update();
}

long CodeTableGrid::uf_check_current_row()
{
    dw_1->AcceptText();
    // A row nobody typed into (the one Tab out of the last row adds) is no record to check: the
    // save leaves it out, and the row typed before it is checked in its place.
    int row = dw_1->GetRow();
    while (row >= 1 && dw_1->store().getItemStatus(row, 0) == rt::RowStatus::New)
        --row;
    if (row < 1)
        return 0;
    const std::pair<QString, QString> fields[] = {{m_settings.codeColumn, m_settings.codeLabel},
                                                  {m_settings.nameColumn, m_settings.nameLabel}};
    for (const auto &[column, label] : fields) {
        if (isBlank(dw_1->GetItemString(row, column))) {
            showCoded(u"SYS0000003"_s, label);
            dw_1->SetFocus();
            dw_1->SetRow(row);
            dw_1->SetColumn(column);
            return 1;
        }
    }
    return 0;
}

} // namespace masters
