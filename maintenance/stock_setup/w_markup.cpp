/*
 * Lets the user work out prices on the visible lines of dw_1 and carries them into dw_3, the
 * hidden rows that are updated. Choosing an item runs uf_fill_item, which fetches it into dw_3 and
 * copies it to the current line. Typing a markup or price is noted by dw_1_itemchanged and turned
 * into its partner value afterwards by uf_figure_line, with i_s_col_changed deciding the
 * direction. On saving, dw_3_ue_validate matches lines to fetched rows by item code, so a line's
 * price reaches an item only if that item was fetched first.
 */
#include "maintenance/stock_setup/w_markup.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "dw/data_row.h"
#include "dw/unchanged_writes.h"
#include "gridex/control/control_messages.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "ui/class_registry.h"
#include "ui/help_viewer.h"
#include "ui/shape_controls.h"
#include "utility/pick_code.h"
#include "utility/uo_easy_bar.h"
#include "window/base/window_base.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/sheet/sheet_support.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_markup)

namespace {

// Counted up from F1, which relies on the function key codes being consecutive.
constexpr long F2 = rt::key::F1 + 1;
constexpr long F3 = rt::key::F1 + 2;
constexpr long F5 = rt::key::F1 + 4;

bool is(const QString &dwo, const char16_t *name)
{
    return dwo.compare(QStringView(name), Qt::CaseInsensitive) == 0;
}

// Null and empty codes both come out empty, so callers need a single isEmpty() test.
QString text(const rt::Value &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Item codes compare as the database compares them, without case: the lookup that found the
// item did.
bool sameCode(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

w_markup::w_markup() : a_w_header_detail(u"a_main_menu_maintenance"_s)
{
    setTitle(u"Set Markup"_s);
    Resize(2900, 1400);
    dw_2->hide();
    dw_1->setDataObject(u"dw_markup_dtl"_s);
    dw_1->place(55, 200, 2700, 900);
    gb_1->place(27, 148, 2760, 980);

    dw_3 = new uo_dw(u"dw_3"_s, this);
    dw_3->setDataObject(u"dw_item_markup_update"_s);
    dw_3->hide();

    uo_1 = new uo_easy_bar(u"uo_1"_s, this);
    uo_1->place(27, 16, 2760, 120);
    uo_1->uf_save_only();
    // Comes last because it attaches scripts to dw_3, which must exist by then.
    wireControlScripts();
}

w_markup::~w_markup() = default;

void w_markup::wireControlScripts()
{
    rt::setScript(dw_1, "itemchanged", [this](const rt::EventArgs &a) -> long {
        return dw_1_itemchanged(a.value(0).toLongLong(), a.value(1).toString(), a.value(2).toString());
    });
    rt::setScript(dw_1, "ue_after_item_changed", [this](const rt::EventArgs &) -> long {
        dw_1_ue_after_item_changed();
        return 0;
    });
    rt::setScript(dw_1, "ue_key_down", [this](const rt::EventArgs &a) -> long {
        return dw_1_ue_key_down(a.value(0).toLongLong(), a.value(1).toLongLong());
    });
    // Each fetch keeps the rows fetched before it.
    rt::setScript(dw_3, "retrievestart", [this](const rt::EventArgs &) -> long {
        dw_3->uo_dw::retrievestart();
        // An item chosen on two lines therefore sits in dw_3 twice, which dw_3_ue_validate has to
        // allow for.
        return 2;
    });
    rt::setScript(dw_3, "ue_validate", [this](const rt::EventArgs &) -> long { return dw_3_ue_validate(); });
}

long w_markup::ue_open()
{
    a_w::ue_open();
    // ue_close tests for the value set here, so the two file names must change together.
    if (gb_tutorial_on && gs_tutorial_index_file == u"tutorial-index-part9.txt") {
        gs_tutorial_index_file = u"tutorial-index-part10.txt"_s;
        bringToTop();
        if (rt::Window *frame = window::frameFor(*this))
            rt::triggerEvent(frame, "ue_triggerevent_to_window", u"Tutorial - tutorial-index-part2.txt"_s,
                             u"ue_refresh_tutorial"_s);
    }
    // Posted rather than called, so the first line is inserted after this handler has returned.
    rt::postEvent(this, "ue_insert");
    return 0;
}

long w_markup::ue_insert()
{
    const int rows = dw_1->RowCount();
    // Column 0 asks for the status of the whole row. An empty grid has no status and gets a line
    // too; a last line that has had any value set no longer counts as New.
    const auto last = rows > 0 ? dw_1->store().getItemStatus(rows, 0) : std::nullopt;
    if (!last || *last != rt::RowStatus::New) {
        const int row = dw_1->InsertRow(0);
        dw_1->ScrollToRow(row);
        dw_1->SetRow(row);
    }
    dw_1->SetFocus();
    dw_1->SetColumn(u"s_item_code"_s);
    return 0;
}

long w_markup::ue_button_clicked(const QString &a_s_button_name)
{
    if (a_s_button_name != u"p_search_s_item_code")
        return 0;
    const QString code = pick::browse(*this, u"dw_browse_item_code"_s, u"s_item_code"_s);
    if (code.isEmpty())
        return 0;
    // Only a failed read is reported here; a result of 0 passes without a message and leaves the
    // line as it was.
    if (uf_fill_item(code) < 0 && gnv_misc)
        gnv_misc->msgbox(u"SYS0000001"_s);
    return 0;
}

int w_markup::uf_fill_item(const QString &code)
{
    const int line = dw_1->GetRow();
    if (dw_3->Retrieve({rt::Value(code)}) < 0)
        return -1;
    int found = 0;
    // Rows from earlier fetches are still present, so the loop runs to the end without stopping at
    // a match: the newest copy is written last and wins. With no current line the item still
    // counts as found, but nothing is filled.
    for (int row = 1; row <= dw_3->RowCount(); ++row) {
        if (!sameCode(text(dw_3->GetItemString(row, u"s_item_code"_s)), code))
            continue;
        found = 1;
        if (line < 1)
            continue;
        const rt::Value price = dw_3->GetItemDecimal(row, u"d_current_selling_price"_s);
        const rt::Value cost = dw_3->GetItemDecimal(row, u"d_current_unit_cost"_s);
        // The line names the item as the item spells its code.
        dw_1->SetItem(line, u"s_item_code"_s, dw_3->GetItemString(row, u"s_item_code"_s));
        dw_1->SetItem(line, u"s_item_name"_s, dw_3->GetItemString(row, u"s_item_name"_s));
        dw_1->SetItem(line, u"d_selling_price"_s, price);
        dw_1->SetItem(line, u"d_last_unit_cost"_s, cost);
        // The item's price stands as typed: its markup follows it, as after typing a price.
        i_s_col_changed = u"d_selling_price"_s;
        // Must follow the writes of price and cost, which the markup is figured from: cost 15 and
        // price 20 give a markup of 5.
        uf_figure_line(line);
    }
    return found;
}

long w_markup::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->uo_dw::itemchanged(row, dwo, a_s_data);
    // Cleared first, so that a change in another column or a refused code leaves no earlier
    // figuring pending.
    i_b_row_changed = false;
    i_s_col_changed = dwo;
    if (is(dwo, u"s_item_code")) {
        // A code that names no item is refused where it was typed, never left on a line the save
        // passes over.
        const int filled = a_s_data.isEmpty() ? 1 : uf_fill_item(a_s_data);
        // An emptied code counts as 1: it is accepted without a lookup, and the save skips that
        // line.
        if (filled != 1) {
            if (filled < 0 && gnv_misc)
                gnv_misc->msgbox(u"SYS0000001"_s);
            else if (filled == 0)
                gridex::showCodeNotFound(u"Item Code"_s, a_s_data);
            dw_1->i_i_ret_item_changed = 1;
            return 1;
        }
    } else if (is(dwo, u"d_markup") || is(dwo, u"d_selling_price")) {
        // Only noted here. The figuring reads the line's stored values, so it waits for
        // ue_after_item_changed.
        i_b_row_changed = true;
        i_l_changed_row = row;
    }
    return 0;
}

void w_markup::dw_1_ue_after_item_changed()
{
    // The flag stays set, so dw_3_ue_validate may run this again; repeating it gives the same
    // partner value.
    if (i_b_row_changed)
        uf_figure_line(int(i_l_changed_row));
}

void w_markup::uf_figure_line(int row)
{
    if (row < 1 || row > dw_1->RowCount())
        return;
    // Any column other than d_markup takes the price direction. With cost 15, a markup of 7 gives
    // price 22, while a price of 30 gives markup 15.
    const bool markup = is(i_s_col_changed, u"d_markup");
    const QString partner = markup ? u"d_selling_price"_s : u"d_markup"_s;
    const rt::Value value = dw_1->GetItemDecimal(row, markup ? u"f_selling_price"_s : u"f_markup"_s);
    // Written even when it does not differ, so that it follows the value it was figured from.
    const rt::UnchangedWrites same;
    dw_1->SetItem(row, partner, value);
}

long w_markup::dw_1_ue_key_down(long key, long keyflags)
{
    switch (key) {
    case rt::key::F1:
        if (dw_1->GetColumnName() == u"s_item_code")
            rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_item_code"_s);
        return 0;
    case rt::key::Enter:
        // The flags are compared for equality, so only Shift by itself moves backwards.
        rt::postEvent(dw_1, keyflags == rt::keyflag::Shift ? "ue_send_shift_tab" : "ue_send_tab");
        return 1;
    case F2: rt::postEvent(this, "ue_update"); return 0;
    case F3: rt::postEvent(this, "ue_new_form"); return 0;
    case F5: rt::postEvent(this, "ue_post_form"); return 0;
    case rt::key::F12: rt::postEvent(this, "ue_print"); return 0;
    case rt::key::Escape:
        // Esc in the grid closes the sheet, as on every sheet.
        rt::postEvent(this, "ue_system_close");
        return 0;
    default: return 0;
    }
}

int w_markup::dw_3_ue_validate()
{
    dw_3->uo_dw::ue_validate();
    // Brings text still in the edit field into the line before the prices below are read.
    dw_1->AcceptText();
    // A markup still being typed sets its price now, so the price saved is the one shown.
    dw_1_ue_after_item_changed();
    // Going from top to bottom makes the last line win: A at 12 and then A at 14 leaves 14 in
    // dw_3.
    for (int line = 1; line <= dw_1->RowCount(); ++line) {
        const QString code = text(dw_1->GetItemString(line, u"s_item_code"_s));
        const rt::Value price = dw_1->GetItemDecimal(line, u"d_selling_price"_s);
        // Null means no price and is skipped, whereas 0 is a price and is carried over.
        if (code.isEmpty() || price.isNull())
            continue;
        for (int row = 1; row <= dw_3->RowCount(); ++row) {
            if (!sameCode(text(dw_3->GetItemString(row, u"s_item_code"_s)), code))
                continue;
            // Setting only a differing price keeps an unchanged item from being marked for
            // writing. Every fetched copy is set, so the latest one, which is kept below, has the
            // price too.
            if (!price.identical(dw_3->GetItemDecimal(row, u"d_current_selling_price"_s)))
                dw_3->SetItem(row, u"d_current_selling_price"_s, price);
        }
    }
    // An item fetched more than once is written once, through its latest copy: the older ones
    // hold prices read earlier, which a second write of the same row would not find.
    for (int row = 1; row <= dw_3->RowCount(); ++row) {
        const QString code = text(dw_3->GetItemString(row, u"s_item_code"_s));
        for (int later = row + 1; later <= dw_3->RowCount(); ++later) {
            // One later match is enough to drop this copy. With A in rows 1 and 3, row 1 is
            // unmarked and row 3 keeps its status.
            if (sameCode(text(dw_3->GetItemString(later, u"s_item_code"_s)), code)) {
                dw_3->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
                break;
            }
        }
    }
    return 0;
}

int w_markup::uf_save()
{
    const int saved = dw_3->uf_update_all();
    // On failure the lines keep their modified status, so closequery still asks about them.
    if (saved != 1)
        return saved;
    // The lines now show what is stored: closing asks nothing until one changes again.
    dw_1->store().resetUpdate();
    if (gnv_misc)
        gnv_misc->msgbox(u"Saved."_s);
    return saved;
}

long w_markup::ue_update()
{
    uf_save();
    return 0;
}

long w_markup::ue_help()
{
    rt::ShowHelp(u"manual/help.hlp"_s, rt::HelpCommand::Keyword, u"Markup"_s);
    return 0;
}

long w_markup::ue_close()
{
    a_w_header_detail::ue_close();
    if (gb_tutorial_on && gs_tutorial_index_file == u"tutorial-index-part10.txt") {
        if (rt::Window *frame = window::frameFor(*this))
            rt::triggerEvent(frame, "ue_triggerevent_to_window", u"Form Explorer"_s, u"activate"_s);
    }
    return 0;
}

long w_markup::closequery()
{
    a_w::closequery();
    // Done before counting, so that a value still being typed counts as a change.
    dw_1->AcceptText();
    if (dw_1->store().modifiedCount() < 1)
        return 0;
    switch (window::askSaveChanges(*this, 3)) {
    // Returning 0 lets the sheet close and 1 keeps it open. Yes closes only if uf_save returned 1,
    // no closes without saving, and any other answer stays.
    case 1: return window::savedForClose([this] { return uf_save() == 1; }, {dw_1}) ? 0 : 1;
    case 2: return 0;
    default: return 1;
    }
}
