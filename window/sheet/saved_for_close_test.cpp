// The close question's Yes on every sheet that saves, whichever way it saves (the ancestors'
// saves and the forms' own paths): with a value refused in its field, F2 and then closing with
// Yes store nothing, and the sheet stays open with what the user typed.
#include "testing/data_window_driver.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>
#include <ostream>

namespace {

using namespace Qt::StringLiterals;

struct RefusedValueCase
{
    const char *name;
    const char *className;
    // What the user types before the refused value: the change that must not be lost.
    std::function<void(rt::Window &sheet)> prepare;
    const char *control; // where the refused value is typed: control, column and row
    const char *column;
    const char *refused;
    const char *stored; // everything the sheet could store
    int row = 1;
};

void PrintTo(const RefusedValueCase &c, std::ostream *os)
{
    *os << c.name;
}

uo_dw &control(rt::Window &sheet, const char *name)
{
    auto *found = sheet.findChild<uo_dw *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

// Types into the column of the row (the first unless told) and leaves the field with Tab; the
// posted work runs.
void type(uo_dw &grid, const char *column, const QString &text, int row = 1)
{
    grid.SetFocus();
    grid.SetRow(row);
    grid.SetColumn(QString::fromLatin1(column));
    rt::testing::typeText(grid, text);
    rt::testing::pressKey(grid, Qt::Key_Tab);
    rt::Yield();
}

const RefusedValueCase kCases[] = {
    {"TimeLogSavedEntry", "w_time_tracking",
     [](rt::Window &sheet) { type(control(sheet, "dw_1"), "dt_time_in", u"08:00"_s); }, "dw_1", "d_amount", "1.005",
     "SELECT s_tran_no, s_service_code, dt_time_in, d_amount, c_status FROM service_time_tracking_entry"},
    {"BeginningInventory", "w_m_beg_inv",
     [](rt::Window &sheet) {
         type(control(sheet, "dw_1"), "s_item_code", u"A"_s);
         type(control(sheet, "dw_1"), "d_qty", u"3"_s);
     },
     "dw_1", "d_unit_cost", "1.00005",
     "SELECT (SELECT count(*) FROM beginning_inventory) || '/' || (SELECT count(*) FROM inventory)"},
    {"SetMarkup", "w_markup", [](rt::Window &sheet) { type(control(sheet, "dw_1"), "s_item_code", u"A"_s); }, "dw_1",
     "d_markup", "0.3333", "SELECT s_item_code, d_current_selling_price FROM item_master"},
    {"MiscPayables", "w_misc_payables_entry",
     [](rt::Window &sheet) {
         uo_dw &header = control(sheet, "dw_2");
         type(header, "s_misc_ap_code", u"P001"_s);
         type(header, "s_ref_form_no", u"OR-1"_s);
         type(header, "s_terms", u"30 days"_s);
         type(control(sheet, "dw_1"), "s_account_code", u"5010"_s);
     },
     "dw_1", "d_amount", "1.005",
     "SELECT (SELECT count(*) FROM misc_payables_hdr) || '/' || (SELECT count(*) FROM misc_payables_dtl)"},
    // A document of header and lines: a unit cost with more places than the field keeps.
    {"ReceivingEntry", "w_receiving_entry",
     [](rt::Window &sheet) {
         type(control(sheet, "dw_2"), "s_supplier_code", u"S001"_s);
         type(control(sheet, "dw_1"), "s_item_code", u"A"_s);
         type(control(sheet, "dw_1"), "d_qty", u"2"_s);
     },
     "dw_1", "d_unit_cost", "1.00005",
     "SELECT (SELECT count(*) FROM receiving_hdr) || '/' || (SELECT count(*) FROM receiving_dtl) || '/'"
     " || (SELECT count(*) FROM inventory) || '/' || (SELECT count(*) FROM accounts_payable) || '/'"
     " || COALESCE((SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = 'REM'), '')"},
    // A code grid: a stored row renamed, then Insert Row and, in the new row, the code another row
    // has. The new row holds nothing else, so a save would leave it out and store the rename.
    {"ClassGrid", "w_m_class",
     [](rt::Window &sheet) {
         type(control(sheet, "dw_1"), "s_class_name", u"Renamed"_s);
         rt::triggerEvent(&sheet, "ue_insert");
     },
     "dw_1", "s_class_code", "k2", "SELECT s_class_code || '=' || s_class_name FROM class ORDER BY s_class_code", 3},
    // A numbered master record: a customer with its type picked, then a type typed over it that
    // names nothing.
    {"CustomerMaster", "w_m_customer",
     [](rt::Window &sheet) {
         type(control(sheet, "dw_1"), "s_customer_name", u"Ann"_s);
         type(control(sheet, "dw_1"), "s_customer_type_code", u"ret"_s);
     },
     "dw_1", "s_customer_type_code", "ZZZ",
     "SELECT (SELECT count(*) FROM customer) || '/'"
     " || COALESCE((SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = 'CUS'), '')"},
    // The user sheet: an account with a line of access, whose code is then typed over with one
    // that names nothing.
    {"UserSheet", "w_m_user_master",
     [](rt::Window &sheet) {
         uo_dw &header = control(sheet, "dw_2");
         type(header, "s_user_name", u"bob"_s);
         type(header, "s_password_display", u"pass-1"_s);
         type(control(sheet, "dw_1"), "s_access_code", u"RECV"_s);
     },
     "dw_1", "s_access_code", "NOPE",
     "SELECT (SELECT count(*) FROM user_master) || '/' || (SELECT count(*) FROM user_detail)"},
};

class SavedForClose : public window::testing::SheetFixture, public ::testing::WithParamInterface<RefusedValueCase>
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        QFile ini(QDir(db.folder()).filePath(u"app.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[system]\ndefaultloc=MAIN\n");
        ini.close();
        const QString today = gnv_misc->get_date_time().date().toString(u"yyyy-MM-dd"_s);
        exec({u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store')"_s,
              u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost,"
              " d_current_selling_price, d_stock_on_hand) VALUES ('A', 'Alpha bolt', 'pc', 2, 3, 0)"_s,
              u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES ('SV1', 'Computer rental', 20)"_s,
              u"INSERT INTO service_time_tracking_entry (s_tran_no, dt_date, s_service_code, dt_time_in, dt_time_out,"
              " d_amount, c_status) VALUES ('TTE0000001', '%1 08:00:00', 'SV1', '1900-01-01 09:00:00',"
              " '1900-01-01 10:00:00', 0, 'SV')"_s.arg(today),
              u"INSERT INTO misc_payables_master (s_misc_ap_code, s_description) VALUES ('P001', 'Water')"_s,
              u"INSERT INTO accounts (s_account_code, s_account_title) VALUES ('5010', 'Rent expense')"_s,
              u"INSERT INTO supplier (s_supplier_code, s_supplier_name) VALUES ('S001', 'Acme Hardware')"_s,
              u"INSERT INTO class (s_class_code, s_class_name) VALUES ('K1', 'Hardware'), ('K2', 'Paint')"_s,
              u"INSERT INTO customer_type (s_customer_type_code, s_customer_type_name) VALUES ('R', 'Retail')"_s,
              u"INSERT INTO company (s_company_code, s_company_name) VALUES ('C1', 'Ludmox Trading')"_s,
              u"INSERT INTO user_access (s_access_code, s_short_description, s_menu_code)"
              " VALUES ('RECV', 'Receiving', 'w_receiving_entry')"_s});
    }
};

TEST_P(SavedForClose, ARefusedValueThenF2ThenYesStoresNothingAndKeepsTheSheetOpen)
{
    const RefusedValueCase &c = GetParam();
    QPointer<rt::Window> sheet;
    ASSERT_EQ(rt::OpenSheet(sheet, QString::fromLatin1(c.className), frame), 1);
    rt::Yield();
    ASSERT_TRUE(sheet);
    const QString stored = QString::fromLatin1(c.stored);
    const QStringList before = rows(stored);
    // Every message is answered OK, and the close question Yes.
    for (int i = 0; i < 50; ++i)
        user.prompter().answer(1);
    c.prepare(*sheet);
    uo_dw &grid = control(*sheet, c.control);
    type(grid, c.column, QString::fromLatin1(c.refused), c.row);
    ASSERT_TRUE(grid.holdsRefusedText()) << "the value is refused as its field is left";

    rt::testing::pressKey(grid, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(rows(stored), before) << "F2 stored nothing";

    sheet->Close();
    rt::Yield();
    ASSERT_TRUE(sheet) << "closing with Yes keeps the sheet open";
    EXPECT_TRUE(sheet->isVisible());
    const QList<rt::Question> &asked = user.prompter().asked();
    const auto question = std::find_if(asked.begin(), asked.end(),
                                       [](const rt::Question &q) { return q.code == u"SYS0000002"_s; });
    ASSERT_NE(question, asked.end()) << "the close question was asked";
    // Quitting asks every sheet with changes in turn: each names itself.
    EXPECT_FALSE(sheet->Title().trimmed().isEmpty());
    EXPECT_EQ(question->extras, QStringList{sheet->Title()});
    EXPECT_TRUE(question->text.startsWith(u"This form has changes that have not been saved. Save them now?\n"_s
                                          + sheet->Title().trimmed()))
        << qPrintable(question->text);
    EXPECT_EQ(rows(stored), before) << "Yes stored nothing";
    EXPECT_TRUE(grid.holdsRefusedText()) << "what was typed stays to be mended";
    EXPECT_GT(grid.store().modifiedCount(), 0) << "and what was typed before it";
    EXPECT_FALSE(sqlca.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(EverySavingSheet, SavedForClose, ::testing::ValuesIn(kCases),
                         [](const auto &param) { return std::string(param.param.name); });

} // namespace
