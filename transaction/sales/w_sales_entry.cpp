/*
 * Builds the counter form's controls, ties their events to member scripts, and takes a sale from a
 * blank form to its read-back and preview. Opening links the document, takes the drop-down lists
 * and then posts ue_new_form, which lays down a header and has the first line triggered. An older
 * sale comes in through ue_browse and ue_retrieve, which fill header and lines, empty the posting
 * controls and set the state last. The flags m_saving and m_posting are shared with the save and
 * posting steps: while either is set, the scripts here for a new sale, a new line, browsing and
 * printing stop early.
 */
#include "transaction/sales/w_sales_entry.h"

#include "core/events.h"
#include "core/ini_file.h"
#include "core/message.h"
#include "dw/data_row.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/uo_check_inv_qty.h"
#include "posting/uo_update_remaining_inv.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass.h"
#include "services/str_pass_rpt.h"
#include "ui/class_registry.h"
#include "ui/help_viewer.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"
#include "utility/master_rows.h"
#include "utility/pick_code.h"
#include "utility/uo_easy_bar_print.h"
#include "utility/w_print_preview.h"
#include "window/base/window_base.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_sales_entry)

const QString w_sales_entry::PromptCash = u"PRESS F8 TO ENTER CASH AMOUNT"_s;
const QString w_sales_entry::PromptSave = u"TYPE THE CASH AND PRESS F2"_s;
const QString w_sales_entry::PromptNext = u"PRESS F3 FOR NEW TRANSACTION"_s;

namespace {

const QString FormCode = u"SAL"_s;
// Dark red, and white on blue, as BGR numbers.
constexpr long long ThanksColor = 128;
constexpr long long PromptTextColor = 16777215;
// Blue is the high byte, then green, then red: 197, 106 and 49 make 12937777. ThanksColor has only
// its low byte set, so it is pure red at 128.
constexpr long long PromptBackColor = 197LL * 65536 + 106 * 256 + 49;

// Null reads as an empty string, so callers compare codes without a null test; a null status
// matches neither "OP" nor "CL".
QString text(const rt::Value &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

w_sales_entry::w_sales_entry()
{
    setTitle(u"Sales Entry"_s);
    Resize(3328, 1520);
    dw_2->setDataObject(u"dw_sales_entry_hdr"_s);
    dw_2->place(55, 16, 3000, 420);
    dw_1->setDataObject(u"dw_sales_entry_dtl"_s);

    st_thanks = new rt::StaticText(u"st_thanks"_s, this);
    st_thanks->place(600, 700, 2100, 200);
    st_thanks->setFontFace(u"Arial Black"_s, 36);
    st_thanks->setTextColor(ThanksColor);
    st_thanks->hide();

    dw_check_inv = new posting::uo_check_inv_qty(u"dw_check_inv"_s, this);
    dw_update_remaining_inv = new posting::uo_update_remaining_inv(u"dw_update_remaining_inv"_s, this);
    dw_inv = new posting::uo_inventory(u"dw_inv"_s, this);
    dw_item_master_update = new posting::uo_item_master_update(u"dw_item_master_update"_s, this);
    dw_customer_update = new posting::uo_customer_update(u"dw_customer_update"_s, this);
    dw_accounts_receivables = new posting::dw_accounts_receivable(u"dw_accounts_receivables"_s, this);

    st_1 = new rt::StaticText(u"st_1"_s, this);
    st_1->place(27, 448, 3237, 72);
    st_1->setFontFace(u"Arial"_s, 9, true);
    st_1->setTextColor(PromptTextColor);
    st_1->setBackColor(PromptBackColor);
    st_1->setText(PromptCash);

    uo_1 = new uo_easy_bar_print(u"uo_1"_s, this);
    uo_1->place(27, 1200, 1200, 110);
    uo_1->uf_hide_save();
    uo_1->uf_hide_help();

    // Must follow the creation of the posting controls: their members have no initial value, so an
    // earlier call would hand over stray pointers.
    uf_set_posting_controls({dw_inv,
                             dw_update_remaining_inv,
                             dw_customer_update,
                             dw_item_master_update,
                             dw_accounts_receivables,
                             {dw_check_inv, PostingUse::Read}});
    // The members are virtual: a form derived from this one extends a script by overriding it.
    using Form = w_sales_entry;
    // The two void scripts are wrapped in lambdas that return 0, and the calls inside stay
    // virtual. For ue_after_item_changed, an edit still pending, or a sale that is not "OP", goes
    // to the script; only an open sale with nothing pending is totalled directly.
    uf_set_control_scripts<Form>({
        {dw_1, "itemchanged", &Form::dw_1_itemchanged},
        {dw_1, "editchanged", &Form::dw_1_editchanged},
        {dw_1, "ue_after_item_changed",
         [this](const rt::EventArgs &) -> long {
             // Raised with no edit waiting (a line given back the values it had): the totals
             // follow the lines as they now stand.
             if (!m_recomputePending && status() == u"OP")
                 recomputeTotals();
             else
                 dw_1_ue_after_item_changed();
             return 0;
         }},
        {dw_1, "ue_accepttext",
         [this](const rt::EventArgs &) -> long {
             dw_1_ue_accepttext();
             return 0;
         }},
        {dw_1, "ue_validate", &Form::dw_1_ue_validate},
        {dw_1, "ue_key_down", &Form::dw_1_ue_key_down},
        {dw_2, "ue_key_down", &Form::dw_2_ue_key_down},
        {dw_2, "losefocus", &Form::dw_2_losefocus},
    });
}

w_sales_entry::~w_sales_entry() = default;

QString w_sales_entry::status() const
{
    // GetRow is not above 0 when no row is current, and row 1 stands in. With no header at all, 0
    // < 1 returns the empty string before anything is read.
    const int row = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    if (dw_2->RowCount() < row)
        return {};
    return text(dw_2->GetItemString(row, u"c_status"_s)).trimmed();
}

bool w_sales_entry::hasUnsavedChanges() const
{
    if (dw_2->RowCount() < 1)
        return false;
    // Column 0 asks for the status of the row as a whole. A header that is new but untouched also
    // counts as unsaved, since only NotModified passes.
    const auto header = dw_2->store().getItemStatus(1, 0);
    if (header && *header != rt::RowStatus::NotModified)
        return true;
    // Deleted lines are counted apart because they have left the rows that modifiedCount looks at.
    return dw_1->store().modifiedCount() > 0 || dw_1->store().deletedCount() > 0;
}

// ---- opening and new sales ----

long w_sales_entry::ue_open()
{
    rt::Window *frame = window::frameFor(*this);
    if (gb_tutorial_on && gs_tutorial_index_file == u"tutorial-index-part11.txt") {
        gs_tutorial_index_file = u"tutorial-index-part12.txt"_s;
        bringToTop();
        if (frame)
            rt::triggerEvent(frame, "ue_triggerevent_to_window", u"Tutorial - tutorial-index-part2.txt"_s,
                             u"ue_refresh_tutorial"_s);
    }
    uf_link_document();
    setX(100);
    if (frame)
        setY(frame->Y() + 50);
    // Taken before the new sale is posted, because ue_insert clears the filters of both lists for
    // the first line.
    takeDropDownLists();
    // Posted, not triggered: the new sale starts only after this script has returned, so the
    // switch to basic mode below comes before it.
    rt::postEvent(this, "ue_new_form");
    if (gs_user_level == u"basic")
        rt::triggerEvent(this, "ue_change_to_basic_mode");
    return 0;
}

void w_sales_entry::takeDropDownLists()
{
    i_dddw_item_master = dw_1->GetChild(u"s_display_description"_s);
    i_dddw_services = dw_1->GetChild(u"s_services"_s);
}

long w_sales_entry::ue_new_form()
{
    // The base script runs even during a save or posting; only the new document is held back.
    a_w_header_detail::ue_new_form();
    if (m_saving || m_posting)
        return 0;
    // The sale starts on the walk-in customer and the default location (its code alone); its
    // first line comes at once and takes the caret to the item's description.
    uf_new_document({.formCode = FormCode,
                     .items =
                         [this](int row) {
                             st_1->setText(PromptCash);
                             // Each call copies a setting into a header column: with
                             // walkincust=WALKIN in app.ini, s_customer_code becomes "WALKIN".
                             dw_2->uf_set_item_from_setting(row, u"s_customer_code"_s, u"walkincust"_s);
                             dw_2->uf_set_item_from_setting(row, u"s_location_code"_s, u"defaultloc"_s);
                         },
                     .firstLine = FirstLine::Triggered,
                     .caretColumn = u"s_display_description"_s,
                     .caret = NewCaret::Lines});
    return 0;
}

long w_sales_entry::ue_insert()
{
    // A form without a header has the status "", so it is refused here just like a closed sale.
    if (m_saving || m_posting || status() != u"OP")
        return 0;
    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    const int row = dw_1->InsertRow(0);
    if (row < 1)
        return 0;
    // Type "1" is an item line and "2" a service line. The last type used is offered again, "1"
    // when none is stored; any other value leaves the caret's column as it was.
    const QString type = rt::profileString(u"settings.ini"_s, u"sales"_s, u"lastsalestype"_s, u"1"_s);
    dw_1->SetItem(row, u"s_tran_no"_s, dw_2->GetItemString(header, u"s_tran_no"_s));
    dw_1->SetItem(row, u"c_sale_type"_s, type);
    dw_1->SetItem(row, u"d_qty"_s, rt::Value(1));
    // Has to come after the SetItem calls, which mark the row as changed; the defaults alone are
    // not an entry by the cashier.
    dw_1->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
    // Typing on an earlier line may have narrowed these lists. An empty filter brings back the
    // full list, but only once filter() applies it.
    for (rt::DataStore *list : {i_dddw_item_master, i_dddw_services}) {
        if (list) {
            list->setFilter(QString());
            list->filter();
        }
    }
    // The row first: an entry column is offered only on a line of its own type. The caret
    // follows, also from the menu or after a refused save.
    dw_1->SetFocus();
    dw_1->SetRow(row);
    dw_1->ScrollToRow(row);
    if (type == u"1")
        dw_1->SetColumn(u"s_display_description"_s);
    else if (type == u"2")
        dw_1->SetColumn(u"s_services"_s);
    return 0;
}

// ---- lookups ----

long w_sales_entry::ue_button_clicked(const QString &a_s_button_name)
{
    // The customer can be changed only while its column is editable; any answer other than "no"
    // stops the lookup.
    if (dw_2->Describe(u"s_customer_code.edit.displayonly"_s) != u"no")
        return 0;
    QString code;
    pick::Source source = pick::Source::List;
    if (a_s_button_name == u"p_search_s_customer_code") {
        code = pick::browse(*this, u"dw_customer_browse"_s, u"s_customer_code"_s);
    } else if (a_s_button_name == u"p_search_new_customer_code") {
        code = pick::openForCode(*this, u"w_m_customer_with_return"_s);
        source = pick::Source::Dialog;
    }
    // A cancelled pick, a blank code and a button not named above all reach lookUp as a null
    // string, and without a customer found the header keeps its old one.
    const auto found = pick::lookUp(code.trimmed().isEmpty() ? QString() : code, pick::findCustomer, source);
    if (!found)
        return 0;
    const int row = int(dw_2->i_l_clicked_row > 0 ? dw_2->i_l_clicked_row : 1);
    dw_2->SetItem(row, u"s_customer_code"_s, code);
    dw_2->SetItem(row, u"s_customer_name"_s, found->name);
    return 0;
}

long w_sales_entry::ue_browse()
{
    a_w_header_detail::ue_browse();
    if (m_saving || m_posting)
        return 0;
    QPointer<rt::Window> browse;
    rt::OpenWithParm(browse, QVariant::fromValue(str_pass{u"dw_browse_sales_entry"_s, u"s_tran_no"_s, {}, {}}),
                     u"w_browse"_s, this);
    // The chosen number comes back through the shared message object, so it is read before another
    // window can overwrite it. Blank means nothing was chosen.
    const QString number = rt::message().StringParm;
    if (number.trimmed().isEmpty())
        return 0;
    rt::triggerEvent(this, "ue_retrieve", number);
    // The prompt follows the sale brought back: an open one waits for its cash, a posted one
    // (or none found) for the next sale.
    st_1->setText(dw_2->RowCount() < 1 || status() == u"CL" ? PromptNext : PromptCash);
    return 0;
}

// ---- reading back, printing, help, closing ----

long w_sales_entry::ue_retrieve(const QString &a_s_value)
{
    a_w_header_detail::ue_retrieve(a_s_value);
    if (a_s_value.trimmed().isEmpty())
        return 0;
    // When no header is found, the lines, posting controls and state are not touched by the steps
    // below.
    if (dw_2->Retrieve({rt::Value(a_s_value)}) < 1)
        return 0;
    dw_1->Retrieve({rt::Value(a_s_value)});
    // The posting controls hold what a posting of the sale on the form left; another sale
    // never inherits them.
    uf_reset_posting_controls();
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        const QString type = text(dw_1->GetItemString(row, u"c_sale_type"_s));
        const rt::Value description = dw_1->GetItemString(row, u"s_description"_s);
        const QString column = type == u"1" ? u"s_display_description"_s : type == u"2" ? u"s_services"_s : QString();
        if (column.isEmpty())
            continue;
        // The stored text goes to the column its type is picked in: "Nails 2in" on a type "1" line
        // to s_display_description, "Delivery" on a type "2" line to s_services. Lines of another
        // type are skipped.
        dw_1->SetItem(row, column, description);
        // The pick column is not stored: filling it is no change to save.
        dw_1->store().setItemStatus(row, column, rt::Buffer::Primary, rt::RowStatus::NotModified);
    }
    uf_set_state_from_status();
    return 0;
}

long w_sales_entry::ue_print()
{
    if (m_saving || m_posting || dw_2->RowCount() < 1)
        return 0;
    const int row = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    str_pass_rpt parm;
    // Only the sale's number is passed to the preview, not the rows on the form.
    parm.s_param1 = text(dw_2->GetItemString(row, u"s_tran_no"_s));
    parm.s_dw = u"r_sales_invoice"_s;
    w_print_preview::uf_show(parm);
    return 0;
}

long w_sales_entry::ue_print_preview()
{
    // Preview goes through the save cycle, not straight to ue_print, so asking for it on an open
    // sale saves and posts that sale.
    rt::triggerEvent(this, "ue_update");
    return 0;
}

long w_sales_entry::ue_help()
{
    rt::ShowHelp(u"manual/help.hlp"_s, rt::HelpCommand::Keyword, u"Sales Entry"_s);
    return 0;
}

long w_sales_entry::ue_close()
{
    a_w_header_detail::ue_close();
    // Matches the step ue_open sets when the tutorial reaches this form; at any other step,
    // closing leaves the tutorial alone.
    if (gb_tutorial_on && gs_tutorial_index_file == u"tutorial-index-part12.txt") {
        if (rt::Window *frame = window::frameFor(*this))
            rt::triggerEvent(frame, "ue_triggerevent_to_window", u"Form Explorer"_s, u"activate"_s);
    }
    return 0;
}

long w_sales_entry::ue_after_retrieve()
{
    // An empty form gives no status and falls through to the base script, as a stored header does.
    const auto header = dw_2->RowCount() > 0 ? dw_2->store().getItemStatus(1, 0) : std::nullopt;
    if (header && (*header == rt::RowStatus::New || *header == rt::RowStatus::NewModified)) {
        dw_1->SetFocus();
        return 0;
    }
    return a_w_header_detail::ue_after_retrieve();
}

long w_sales_entry::ue_after_post_form()
{
    return 0;
}

long w_sales_entry::timer()
{
    // The base class's timer script is not called, so a timer event does nothing on this form.
    return 0;
}
