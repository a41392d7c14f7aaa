// Where the caret goes on the forms as a clerk types on by keys alone: after a supplier is
// found, after a refused order number, on a new access line, after F3 on every kind of sheet;
// a code already on another line refused at the line; a master sheet closed after a refused
// save. What was typed must be what is stored.
#include "roads/entry_road_fixture.h"
#include "testing/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

class FormKeysRoad : public roads::EntryRoadFixture
{
protected:
    void SetUp() override
    {
        EntryRoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(displayMode(false));
    }

    // Opens `sheet` by its class name once signed in.
    ::testing::AssertionResult open(const QString &sheet)
    {
        if (auto up = start(sheet); !up)
            return up;
        if (auto in = signIn(); !in)
            return in;
        return waitForSheet(sheet);
    }

    // The field the caret is in shows `text`.
    ::testing::AssertionResult waitForText(const QString &text)
    {
        return waitFor([&](const roads::Desk &d) { return d[u"text"_s] == text; }, u"the field to show "_s + text);
    }

    // A click in `column` of `dw`, and the caret there.
    ::testing::AssertionResult clickField(const QString &dw, const QString &column, int row = 1)
    {
        if (auto clicked = click(dw, column, row); !clicked)
            return clicked;
        return waitForField(dw, column, dw == u"dw_1"_s ? row : 0);
    }

    // A receiving line typed from its item code: the item, Tab, the quantity and the cost
    // typed over, each left by Tab but the cost, which is left as it is.
    void receiveLine(int row, const QString &item, const QString &qty, const QString &cost)
    {
        ASSERT_TRUE(typeThenMove(item, u"Tab"_s, u"dw_1"_s, u"d_qty"_s, row));
        retype(qty);
        ASSERT_TRUE(typeThenMove(QString(), u"Tab"_s, u"dw_1"_s, u"d_unit_cost"_s, row));
        retype(cost);
    }
};

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case> &c)
{
    return c.param.name;
}

// ---- receiving: a found supplier leaves the caret in its terms ----

class SupplierLeftBy : public FormKeysRoad, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(SupplierLeftBy, AFoundSupplierLeavesTheCaretInTheTermsWhateverKeyLeftIt)
{
    ASSERT_TRUE(open(u"w_receiving_entry"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"dt_date"_s));
    ASSERT_TRUE(clickField(u"dw_2"_s, u"s_supplier_code"_s));
    ASSERT_TRUE(typeThenMove(u"S001"_s, QString::fromLatin1(GetParam()), u"dw_2"_s, u"s_terms"_s));
    type(u"30 days"_s);
    ASSERT_TRUE(waitForText(u"30 days"_s));

    ASSERT_TRUE(clickField(u"dw_2"_s, u"s_ref_form_no"_s));
    ASSERT_TRUE(typeThenMove(u"INV-9"_s, u"Tab"_s, u"dw_1"_s, u"s_item_code"_s, 1));
    ASSERT_NO_FATAL_FAILURE(receiveLine(1, u"NAIL"_s, u"5"_s, u"1.5"_s));
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());

    ASSERT_TRUE(waitForRows(u"SELECT s_supplier_code, s_terms, s_ref_form_no,"
                            " CASE WHEN dt_due_date IS NULL THEN 'no due date' END, c_status, d_total_amount"
                            " FROM receiving_hdr"_s,
                            {u"S001|30 days|INV-9|no due date|CL|7.5"_s}));
    EXPECT_EQ(books(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Keys, SupplierLeftBy, ::testing::Values("Tab", "Return"));

// ---- supplier delivery: Tab in screen order, a refused order number kept in its field ----

TEST_F(FormKeysRoad, TabReachesEveryDeliveryFieldInScreenOrderAndARefusedOrderIsTypedAgainInPlace)
{
    exec({u"INSERT INTO supplier_po_entry_hdr (s_tran_no, dt_date, s_supplier_code, d_total_amount, s_prepared_by,"
          " c_status) VALUES ('PO00000001', '2024-04-01 09:00:00', 'S001', 15, 'ann', 'CL')"_s,
          u"INSERT INTO supplier_po_entry_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_amount)"
          " VALUES ('PO00000001', 'NAIL', 10, 1.5, 15)"_s,
          u"INSERT INTO accounts_payable (s_system_tran_no, i_no, s_supplier_code, dt_date, s_ref_tran_no, c_type,"
          " d_amount) VALUES ('SEED000001', 1, 'S001', '2024-04-01 09:00:00', 'PO00000001', 'PO', 15)"_s});
    ASSERT_TRUE(open(u"w_supplier_delivery"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_supplier_code"_s));
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_ref_po_no"_s));
    type(u"PO9"_s);
    key(u"Tab"_s);
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000007"_s));
    // Back on the order number, whose text the next number typed replaces.
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_ref_po_no"_s));
    type(u"PO00000001"_s);
    ASSERT_TRUE(waitForText(u"PO00000001"_s));
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_ref_form_no"_s));
    type(u"DR-55"_s);
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_remarks"_s));
    type(u"Back door"_s);
    // And back again, past the display-only fields, to the date.
    for (const char16_t *column : {u"s_ref_form_no", u"s_ref_po_no", u"s_supplier_code", u"dt_date"}) {
        key(u"shift+Tab"_s);
        ASSERT_TRUE(waitForField(u"dw_2"_s, QString::fromUtf16(column)));
    }
    ASSERT_TRUE(clickField(u"dw_1"_s, u"d_dr_qty"_s, 1));
    retype(u"10"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted(u"SYS0000042"_s));

    ASSERT_TRUE(waitForRows(u"SELECT s_ref_po_no, s_ref_form_no, s_remarks, c_status, d_total_amount"
                            " FROM supplier_delivery_hdr"_s,
                            {u"PO00000001|DR-55|Back door|CL|15"_s}));
    EXPECT_EQ(books(), QStringList());
}

// ---- user sheet: a new access line takes the next code, F3 the next user ----

TEST_F(FormKeysRoad, EachAcceptedAccessCodeOpensALineForTheNextAndF3StartsTheNextUserAtItsName)
{
    exec({u"INSERT INTO user_access (s_access_code, s_short_description, s_menu_code) VALUES"
          " ('CLAS', 'Class master', 'w_m_class'), ('SUPP', 'Supplier master', 'w_m_supplier')"_s});
    ASSERT_TRUE(open(u"w_m_user_master"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_user_name"_s));
    type(u"clerk"_s);
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_password_display"_s));
    type(u"clerk-pw1"_s);
    ASSERT_TRUE(clickField(u"dw_1"_s, u"s_access_code"_s, 1));
    type(u"CLAS"_s);
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_access_code"_s, 2));
    type(u"SUPP"_s);
    key(u"Return"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_access_code"_s, 3));
    key(u"F2"_s);
    ASSERT_TRUE(waitForRows(u"SELECT s_access_code FROM user_detail WHERE s_user_name = 'clerk' ORDER BY 1"_s,
                            {u"CLAS"_s, u"SUPP"_s}));

    key(u"F3"_s);
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_user_name"_s));
    type(u"cashier"_s);
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_password_display"_s));
    type(u"cash-pw1"_s);
    key(u"F2"_s);
    ASSERT_TRUE(waitForRows(u"SELECT s_user_name FROM user_master ORDER BY 1"_s,
                            {u"ADMIN"_s, u"cashier"_s, u"clerk"_s}));
}

// ---- F3 on a master or entry sheet: the caret in the new record's first field ----

struct NewRecord
{
    const char *name;
    const char16_t *sheet;
    const char16_t *dw; // the control the caret is in before F3
    const char16_t *from;
    const char16_t *firstDw; // where it must be after
    const char16_t *first;
};

void PrintTo(const NewRecord &c, std::ostream *out)
{
    *out << c.name;
}

class NewRecordByF3 : public FormKeysRoad, public ::testing::WithParamInterface<NewRecord>
{
};

TEST_P(NewRecordByF3, TheCaretGoesToTheNewRecordsFirstField)
{
    const NewRecord &r = GetParam();
    const QString dw = QString::fromUtf16(r.dw);
    const QString from = QString::fromUtf16(r.from);
    ASSERT_TRUE(open(QString::fromUtf16(r.sheet)));
    ASSERT_TRUE(clickField(dw, from));
    key(u"F3"_s);
    ASSERT_TRUE(waitForField(QString::fromUtf16(r.firstDw), QString::fromUtf16(r.first)));
}

// clang-format off
const NewRecord kNewRecords[] = {
    {"Customer", u"w_m_customer", u"dw_1", u"s_address_1", u"dw_1", u"s_customer_name"},
    // A new supplier's drawn code fills its field: the first keys go to the name.
    {"Supplier", u"w_m_supplier", u"dw_1", u"s_tel_no", u"dw_1", u"s_supplier_name"},
    {"Item", u"w_m_item_master", u"dw_1", u"s_unit", u"dw_1", u"s_item_name"},
    {"User", u"w_m_user_master", u"dw_1", u"s_access_code", u"dw_2", u"s_user_name"},
    {"MiscPayables", u"w_misc_payables_entry", u"dw_2", u"s_terms", u"dw_2", u"dt_date"},
    {"PurchaseOrder", u"w_supplier_po", u"dw_2", u"s_terms", u"dw_2", u"s_supplier_code"},
    {"Receiving", u"w_receiving_entry", u"dw_2", u"s_terms", u"dw_2", u"dt_date"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sheets, NewRecordByF3, ::testing::ValuesIn(kNewRecords), caseName<NewRecord>);

// The next supplier is typed as soon as F3 has put the caret in its first field.
TEST_F(FormKeysRoad, AfterF3TheNextSupplierIsTypedAtItsName)
{
    ASSERT_TRUE(open(u"w_m_supplier"_s));
    ASSERT_TRUE(clickField(u"dw_1"_s, u"s_supplier_name"_s));
    type(u"Bolt Brothers"_s);
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_address_1"_s));
    type(u"4 Mill Road"_s);
    key(u"F2"_s);
    ASSERT_TRUE(waitForRows(u"SELECT s_supplier_name, s_address_1 FROM supplier ORDER BY s_supplier_code"_s,
                            {u"Acme Hardware|12 Main St"_s, u"Bolt Brothers|4 Mill Road"_s}));
    key(u"F3"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_supplier_name"_s));
    type(u"Cogs and Co"_s);
    key(u"F2"_s);
    ASSERT_TRUE(waitForRows(u"SELECT s_supplier_name, COALESCE(s_address_1, '') FROM supplier"
                            " ORDER BY s_supplier_code"_s,
                            {u"Acme Hardware|12 Main St"_s, u"Bolt Brothers|4 Mill Road"_s, u"Cogs and Co|"_s}));
}

// ---- a master sheet closed after a refused save asks before anything typed is dropped ----

struct ClosedMaster
{
    const char *name;
    const char16_t *sheet;
    const char16_t *typedIn; // a field the save does not require
    const char16_t *typed;
    const char16_t *required; // where the refusal sends the caret
    const char16_t *stored;   // counts the records stored
};

void PrintTo(const ClosedMaster &c, std::ostream *out)
{
    *out << c.name;
}

class MasterClosedAfterARefusedSave : public FormKeysRoad, public ::testing::WithParamInterface<ClosedMaster>
{
};

TEST_P(MasterClosedAfterARefusedSave, TheCloseBoxAsksAndYesKeepsWhatWasTyped)
{
    const ClosedMaster &m = GetParam();
    const QString sheet = QString::fromUtf16(m.sheet);
    const QString typedIn = QString::fromUtf16(m.typedIn);
    const QString required = QString::fromUtf16(m.required);
    const QString typed = QString::fromUtf16(m.typed);
    const QStringList before = rows(QString::fromUtf16(m.stored));
    ASSERT_TRUE(open(sheet));
    ASSERT_TRUE(clickField(u"dw_1"_s, typedIn));
    type(typed);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000003"_s));
    ASSERT_TRUE(waitForField(u"dw_1"_s, required));

    // Yes saves, which is refused again: the sheet stays open with what was typed.
    ASSERT_TRUE(click(u"close:"_s + sheet));
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000002"_s));
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000003"_s));
    ASSERT_TRUE(waitFor([&](const roads::Desk &d) { return d[u"sheet"_s] == sheet && d[u"window"_s] == sheet; },
                        u"the sheet still open"_s));
    ASSERT_TRUE(clickField(u"dw_1"_s, typedIn));
    EXPECT_TRUE(waitForText(typed));
    EXPECT_EQ(rows(QString::fromUtf16(m.stored)), before);
}

// clang-format off
const ClosedMaster kMasters[] = {
    {"Customer", u"w_m_customer", u"s_address_1", u"77 Harbour Lane", u"s_customer_name",
     u"SELECT count(*) FROM customer"},
    {"Supplier", u"w_m_supplier", u"s_address_1", u"77 Harbour Lane", u"s_supplier_name",
     u"SELECT count(*) FROM supplier"},
    {"Item", u"w_m_item_master", u"s_unit", u"CRATE", u"s_item_name", u"SELECT count(*) FROM item_master"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Masters, MasterClosedAfterARefusedSave, ::testing::ValuesIn(kMasters), caseName<ClosedMaster>);

// ---- the same item twice on a sale: refused at the line, before any save ----

class SaleRoad : public FormKeysRoad
{
protected:
    void SetUp() override
    {
        FormKeysRoad::SetUp();
        systemSettings("walkincust=C001\ndefaultloc=MAIN\n");
    }

    void sellItem(int row, const QString &name, const QString &qty)
    {
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_display_description"_s, row));
        type(name);
        key(u"Tab"_s);
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"d_qty"_s, row));
        type(qty);
    }
};

TEST_F(SaleRoad, AnItemAlreadyOnTheSaleIsRefusedAtItsLineAndAnotherTakesItsPlace)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    key(u"ctrl+1"_s);
    ASSERT_TRUE(waitForSheet(u"w_sales_entry"_s));
    ASSERT_NO_FATAL_FAILURE(sellItem(1, u"Nails"_s, u"2"_s));
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_display_description"_s, 2));
    type(u"Nails"_s);
    key(u"Tab"_s);
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000004"_s));
    ASSERT_NO_FATAL_FAILURE(sellItem(2, u"Wood"_s, u"1"_s));
    key(u"F8"_s);
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"d_cash_payment"_s));
    type(u"20"_s);
    key(u"F2"_s);
    ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"window"_s] == u"w_print_preview"_s; },
                        u"the invoice preview"_s));
    key(u"Escape"_s);

    ASSERT_TRUE(waitForRows(u"SELECT c_status, d_total_amount FROM sales_entry_hdr"_s, {u"CL|11"_s}));
    EXPECT_EQ(rows(u"SELECT s_product_code, d_qty, d_amount FROM sales_entry_dtl ORDER BY 1"_s),
              (QStringList{u"GLUE|1|6"_s, u"NAIL|2|5"_s}));
}

// The receiving lines refuse a repeated item as the sale does: the same grid ancestor. The code
// typed stays in its field, selected, so the next item typed replaces it.
TEST_F(FormKeysRoad, AnItemAlreadyReceivedOnTheDocumentIsRefusedAtItsLine)
{
    ASSERT_TRUE(open(u"w_receiving_entry"_s));
    ASSERT_TRUE(clickField(u"dw_2"_s, u"s_supplier_code"_s));
    type(u"S001"_s);
    key(u"Tab"_s);
    ASSERT_TRUE(clickField(u"dw_1"_s, u"s_item_code"_s, 1));
    ASSERT_NO_FATAL_FAILURE(receiveLine(1, u"NAIL"_s, u"5"_s, u"1.5"_s));
    ASSERT_TRUE(typeThenMove(QString(), u"Tab"_s, u"dw_1"_s, u"s_item_code"_s, 2));
    type(u"nail"_s);
    key(u"Tab"_s);
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000004"_s));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_item_code"_s, 2));
    ASSERT_TRUE(waitForText(u"nail"_s));
    ASSERT_NO_FATAL_FAILURE(receiveLine(2, u"GLUE"_s, u"2"_s, u"4"_s));
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());

    ASSERT_TRUE(waitForRows(u"SELECT d_total_amount FROM receiving_hdr"_s, {u"15.5"_s}));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_qty, d_amount FROM receiving_dtl ORDER BY 1"_s),
              (QStringList{u"GLUE|2|8"_s, u"NAIL|5|7.5"_s}));
    EXPECT_EQ(books(), QStringList());
}

// ---- service sale: a line added to the service's sale takes the item its list offers ----

TEST_F(SaleRoad, TheServiceSaleTakesAnItemPickedOnALineAddedToIt)
{
    // The time log shows today's entries.
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    exec({u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES ('SCAN', 'Scanning', 50)"_s,
          u"INSERT INTO service_time_tracking_entry (s_tran_no, dt_date, s_service_code, dt_time_in, dt_time_out,"
          " d_amount, c_status) VALUES ('TTE0000001', '%1 00:00:00', 'SCAN', '%1 09:05:00', '%1 14:30:00', 250, 'SV')"_s
              .arg(today)});
    ASSERT_TRUE(open(u"w_time_tracking"_s));
    ASSERT_TRUE(clickField(u"dw_1"_s, u"s_service_code"_s, 1));
    // Saving a saved entry sells it: the service sale opens over the time log.
    key(u"F2"_s);
    ASSERT_TRUE(waitForModalForm(u"w_sales_services_entry"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"d_cash_payment"_s));
    ASSERT_TRUE(click(u"sheet:p_insertrow"_s));
    ASSERT_NO_FATAL_FAILURE(sellItem(2, u"Wood"_s, u"2"_s));
    key(u"F8"_s);
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"d_cash_payment"_s));
    retype(u"300"_s);
    key(u"F2"_s);
    // The save tells the number, once; the posting's own save does not, and the sale closes.
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000013"_s));

    ASSERT_TRUE(waitForRows(u"SELECT c_status FROM service_time_tracking_entry"_s, {u"CL"_s}));
    EXPECT_EQ(rows(u"SELECT c_status, d_total_amount, d_cash_payment FROM sales_entry_hdr"_s),
              QStringList{u"CL|262|300"_s});
    EXPECT_EQ(rows(u"SELECT c_sale_type, s_product_code, d_qty, d_amount FROM sales_entry_dtl ORDER BY 1"_s),
              (QStringList{u"1|GLUE|2|12"_s, u"2|SCAN|1|250"_s}))
        << "the service line is one use of the service";
    EXPECT_EQ(rows(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'GLUE'"_s), QStringList{u"8"_s});
}

} // namespace
