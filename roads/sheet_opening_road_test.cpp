// Every entry and maintenance sheet opened as a user opens it, on a real desk: once it is up,
// the keyboard focus stands in the field the sheet shows as current, its first field to type,
// and the first keys typed land there.
#include "roads/entry_road_fixture.h"

using namespace Qt::StringLiterals;

namespace {

struct SheetOpening
{
    const char *name;
    const char16_t *sheet;
    // How it is opened: keys ("ctrl+1"); a menu path ("alt+i Inventory, m Maintenance, Class":
    // each step a key and the menu it opens, the last the entry chosen there); empty: by class
    // name, for the sheets the menu does not offer.
    const char16_t *open;
    const char16_t *dw;
    const char16_t *column;
    int row;
    // The first keys: `first` (key names, when given), then `typed`.
    const char16_t *typed;
    // What the field then shows; null: `typed` over the first places of what it showed (a
    // masked date is typed over place by place; an empty field simply takes the text).
    const char16_t *shown = nullptr;
    const char16_t *first = nullptr;
};

void PrintTo(const SheetOpening &opening, std::ostream *out)
{
    *out << opening.name;
}

class SheetRoad : public roads::EntryRoadFixture
{
protected:
    void SetUp() override
    {
        EntryRoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A stored row in each code table, so a grid opens on a row whose code is locked.
        exec({u"INSERT INTO class (s_class_code, s_class_name) VALUES ('C1', 'Hardware')"_s,
              u"INSERT INTO item_type (s_type_code, s_type_name) VALUES ('T1', 'Hand tool')"_s,
              u"INSERT INTO customer_type (s_customer_type_code, s_customer_type_name) VALUES ('R', 'Retail')"_s,
              u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES ('SV1', 'Repair', 50)"_s,
              u"INSERT INTO accounts (s_account_code, s_account_title) VALUES ('5010', 'Utilities')"_s,
              u"INSERT INTO misc_payables_master (s_misc_ap_code, s_description) VALUES ('P1', 'Power company')"_s});
    }

    ::testing::AssertionResult open(const SheetOpening &o)
    {
        const QString sheet = QString::fromUtf16(o.sheet);
        const QString how = QString::fromUtf16(o.open);
        if (how.contains(u',')) {
            if (auto chosen = chooseFromMenu(how); !chosen)
                return chosen;
        } else if (!how.isEmpty()) {
            key(how);
        }
        return waitForSheet(sheet);
    }
    // Once the sheet is up: the caret in its first field, and the first keys typed land there.
    void firstKeysLand(const SheetOpening &o)
    {
        const QString dw = QString::fromUtf16(o.dw);
        const QString column = QString::fromUtf16(o.column);
        ASSERT_TRUE(waitForField(dw, column, o.row));

        QString typed = QString::fromUtf16(o.typed);
        // Added to a stored name: the user types once the name is shown.
        if (o.shown && !o.first && QString::fromUtf16(o.shown).endsWith(typed)) {
            const QString stored = QString::fromUtf16(o.shown).chopped(typed.size());
            ASSERT_TRUE(waitFor([&](const roads::Desk &d) { return d[u"text"_s] == stored; },
                                u"\"%1\" shown in %2.%3"_s.arg(stored, dw, column)));
        }
        const QString before = desk()[u"text"_s];
        // A digit typed over the same digit would show no change.
        if (!o.shown && typed.size() == 1 && before.startsWith(typed))
            typed = typed == u"0" ? u"1"_s : u"0"_s;
        const QString shown = o.shown ? QString::fromUtf16(o.shown) : typed + before.mid(typed.size());
        if (o.first)
            key(QString::fromUtf16(o.first));
        type(typed);
        EXPECT_TRUE(waitFor(
            [&](const roads::Desk &d) {
                return d[u"dw"_s] == dw && d[u"column"_s] == column && d[u"row"_s] == QString::number(o.row)
                       && d[u"text"_s] == shown;
            },
            u"\"%1\" in %2.%3 row %4"_s.arg(shown, dw, column).arg(o.row)));
    }
};

class SheetOpeningRoad : public SheetRoad, public ::testing::WithParamInterface<SheetOpening>
{
};

TEST_P(SheetOpeningRoad, TheFirstKeysLandInTheFieldShownAsCurrent)
{
    const SheetOpening &o = GetParam();
    const bool byName = QString::fromUtf16(o.open).isEmpty();
    ASSERT_TRUE(start(byName ? QString::fromUtf16(o.sheet) : QString()));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(open(o));
    firstKeysLand(o);
}

// clang-format off
const SheetOpening kSheets[] = {
    // The entry forms.
    {"Sales", u"w_sales_entry", u"ctrl+1", u"dw_1", u"s_display_description", 1, u"Wood"},
    {"Receiving", u"w_receiving_entry", u"ctrl+2", u"dw_2", u"dt_date", 1, u"0"},
    {"Issuance", u"w_issuance_entry", u"alt+i Inventory, t Transactions, Issuance", u"dw_1", u"s_item_code", 1,
     u"NAIL"},
    {"TimeTracking", u"w_time_tracking", u"ctrl+3", u"dw_1", u"s_service_code", 1, u"SV1"},
    {"PurchaseOrder", u"w_supplier_po", u"", u"dw_2", u"s_supplier_code", 1, u"S001"},
    {"SupplierDelivery", u"w_supplier_delivery", u"", u"dw_2", u"s_supplier_code", 1, u"S001"},
    {"BeginningInventory", u"w_m_beg_inv", u"", u"dw_1", u"s_item_code", 1, u"NAIL"},
    // The number comes first in tab order but takes no typing: the date does.
    {"MiscPayables", u"w_misc_payables_entry", u"", u"dw_2", u"dt_date", 1, u"0"},
    {"SetMarkup", u"w_markup", u"alt+i Inventory, m Maintenance, Set Markup", u"dw_1", u"s_item_code", 1, u"NAIL"},
    // The master files. A stored code is locked, so a code grid opens on its first row's name.
    {"ItemType", u"w_m_item_type", u"alt+i Inventory, m Maintenance, Item Type", u"dw_1", u"s_type_name", 1, u"s",
     u"Hand tools"},
    {"Class", u"w_m_class", u"alt+i Inventory, m Maintenance, Class", u"dw_1", u"s_class_name", 1, u" Ltd",
     u"Hardware Ltd"},
    {"Services", u"w_m_services", u"alt+i Inventory, m Maintenance, Services", u"dw_1", u"s_description", 1, u"s",
     u"Repairs"},
    {"CustomerType", u"w_m_customer_type", u"alt+i Inventory, m Maintenance, Customer Type", u"dw_1",
     u"s_customer_type_name", 1, u" shop", u"Retail shop"},
    {"Accounts", u"w_m_accounts_master", u"", u"dw_1", u"s_account_title", 1, u" and rent", u"Utilities and rent"},
    {"Payees", u"w_m_misc_payables_master_file", u"", u"dw_1", u"s_description", 1, u" Inc", u"Power company Inc"},
    // A new record's drawn code is locked, or fills its field where it stays open to change
    // (the supplier's): the name is the first field to type.
    {"ItemMaster", u"w_m_item_master", u"alt+i Inventory, m Maintenance, Item Master File", u"dw_1", u"s_item_name",
     1, u"Saw"},
    {"Customer", u"w_m_customer", u"alt+i Inventory, m Maintenance, Customer Master File", u"dw_1",
     u"s_customer_name", 1, u"Ana"},
    {"Supplier", u"w_m_supplier", u"alt+i Inventory, m Maintenance, Supplier Master File", u"dw_1",
     u"s_supplier_name", 1, u"Birch"},
    {"Users", u"w_m_user_master", u"alt+i Inventory, m Maintenance, User", u"dw_2", u"s_user_name", 1, u"CLERK"},
};
// clang-format on

std::string sheetName(const ::testing::TestParamInfo<SheetOpening> &opening)
{
    return opening.param.name;
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetOpeningRoad, ::testing::ValuesIn(kSheets), sheetName);

// A sheet opened over another one already open and typed in.
struct SheetOverSheet
{
    const char *name;
    const char16_t *under;      // the keys or menu path of the sheet opened first
    const char16_t *underSheet; // its class
    const char16_t *underDw;    // where its caret stands
    const char16_t *underColumn;
    const char *over;                   // the name of the opening in kSheets of the sheet opened over it
    const char16_t *overOpen = nullptr; // another way to open it than the one kSheets gives
};

void PrintTo(const SheetOverSheet &opening, std::ostream *out)
{
    *out << opening.name;
}

class SheetOverSheetRoad : public SheetRoad, public ::testing::WithParamInterface<SheetOverSheet>
{
};

TEST_P(SheetOverSheetRoad, TheFirstKeysLandInTheFieldShownAsCurrent)
{
    const SheetOverSheet &o = GetParam();
    const auto found = std::find_if(std::begin(kSheets), std::end(kSheets),
                                    [&](const SheetOpening &s) { return std::string(s.name) == o.over; });
    ASSERT_NE(found, std::end(kSheets));
    SheetOpening over = *found;
    if (o.overOpen)
        over.open = o.overOpen;
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(open({"Under", o.underSheet, o.under, o.underDw, o.underColumn, 1, u""}));
    ASSERT_TRUE(waitForField(QString::fromUtf16(o.underDw), QString::fromUtf16(o.underColumn), 1));
    ASSERT_TRUE(open(over));
    firstKeysLand(over);
}

// clang-format off
const SheetOverSheet kSheetsOverSheets[] = {
    {"ReceivingOverSalesByKey", u"ctrl+1", u"w_sales_entry", u"dw_1", u"s_display_description", "Receiving"},
    {"ReceivingOverSalesByMenu", u"ctrl+1", u"w_sales_entry", u"dw_1", u"s_display_description", "Receiving",
     u"alt+i Inventory, t Transactions, Receiving Entry"},
    {"SalesOverReceiving", u"ctrl+2", u"w_receiving_entry", u"dw_2", u"dt_date", "Sales"},
    {"TimeTrackingOverSales", u"ctrl+1", u"w_sales_entry", u"dw_1", u"s_display_description", "TimeTracking"},
    {"IssuanceOverReceiving", u"ctrl+2", u"w_receiving_entry", u"dw_2", u"dt_date", "Issuance"},
    {"CustomerOverSales", u"ctrl+1", u"w_sales_entry", u"dw_1", u"s_display_description", "Customer"},
    {"ClassOverCustomer", u"alt+i Inventory, m Maintenance, Customer Master File", u"w_m_customer", u"dw_1",
     u"s_customer_name", "Class"},
    {"ReceivingOverClass", u"alt+i Inventory, m Maintenance, Class", u"w_m_class", u"dw_1", u"s_class_name",
     "Receiving"},
};
// clang-format on

std::string overSheetName(const ::testing::TestParamInfo<SheetOverSheet> &opening)
{
    return opening.param.name;
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetOverSheetRoad, ::testing::ValuesIn(kSheetsOverSheets), overSheetName);

} // namespace
