// A master record that a document, a ledger row or another record names is never deleted, on
// any master sheet: the delete is refused with what names it, and the record stays stored. A
// record nothing names is deleted as before.
#include "maintenance/masters/master_references.h"
#include "maintenance/masters/code_table_grid.h"
#include "maintenance/masters/testing/master_sheet_test_fixture.h"
#include "window/free_form/a_w_free_form.h"
#include "window/free_form/free_form_control.h"
#include "window/sheet/sheet_control.h"

#include <ostream>

namespace {

using namespace Qt::StringLiterals;

// One master row, the sheet that edits it and the rows that name it. Both tests run every case:
// each stores `master`, but only the refusal test also stores `namedBy`, so those rows are the one
// difference between a record that is kept and one that is deleted.
struct DeleteCase
{
    // Becomes the last part of the googletest name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char *name;
    const char *sheet;
    const char *table;
    const char *codeColumn;
    const char *code;
    // SetUp splits this at every ';', so no text inside a statement may contain one.
    QString master;      // the record to delete (and the records it names itself)
    // The order here is not the order told: the customer case stores SAL0000002 before SAL0000001,
    // and the message still starts with SAL0000001.
    QStringList namedBy; // what names it
    // Counts only the further rows of the first kind found. Four receivings give "Receiving
    // REM0000001 and 3 more", while the receivable of the customer case adds nothing to "Sale
    // SAL0000001 and 1 more".
    const char *told;    // what the message says names it
};

// googletest finds this by argument type when it prints a parameter, so it has to stay in the
// namespace of DeleteCase; without it a failure would show the raw bytes of the struct.
void PrintTo(const DeleteCase &c, std::ostream *os)
{
    *os << c.name;
}

// Must stay above kCases, whose initialisers read it. It ends without a ';', and the cases add one
// before their own INSERT, so the split in SetUp gives three statements: type, class, item.
const QString kItemSetup = u"INSERT INTO item_type (s_type_code, s_type_name) VALUES ('T1', 'Tools');"
                           u"INSERT INTO class (s_class_code, s_class_name) VALUES ('C1', 'Hand')"_s;

// clang-format off
const DeleteCase kCases[] = {
    {"CustomerWithASale", "w_m_customer", "customer", "s_customer_code", "CUS0000001",
     u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES ('CUS0000001', 'Ann', 0)"_s,
     {u"INSERT INTO sales_entry_hdr (s_tran_no, s_customer_code, c_status) VALUES ('SAL0000002', 'CUS0000001', 'CL')"_s,
      u"INSERT INTO sales_entry_hdr (s_tran_no, s_customer_code, c_status) VALUES ('SAL0000001', 'cus0000001', 'CL')"_s,
      u"INSERT INTO accounts_receivables (s_system_tran_no, i_no, s_ref_tran_no, s_customer_code) "
      u"VALUES ('SYS0000001', 1, 'SAL0000001', 'CUS0000001')"_s},
     "Sale SAL0000001 and 1 more"},
    {"SupplierWithReceivings", "w_m_supplier", "supplier", "s_supplier_code", "SUP0000001",
     u"INSERT INTO supplier (s_supplier_code, s_supplier_name, d_balance) VALUES ('SUP0000001', 'Acme', 4.0003)"_s,
     {u"INSERT INTO receiving_hdr (s_tran_no, s_supplier_code, c_status) VALUES "
      u"('REM0000001', 'SUP0000001', 'CL'), ('REM0000002', 'SUP0000001', 'CL'), "
      u"('REM0000003', 'SUP0000001', 'CL'), ('REM0000004', 'SUP0000001', 'OP')"_s},
     "Receiving REM0000001 and 3 more"},
    {"SupplierOfAPayableOnly", "w_m_supplier", "supplier", "s_supplier_code", "SUP0000001",
     u"INSERT INTO supplier (s_supplier_code, s_supplier_name, d_balance) VALUES ('SUP0000001', 'Acme', 4.0003)"_s,
     {u"INSERT INTO accounts_payable (s_system_tran_no, i_no, s_ref_tran_no, s_supplier_code, c_type) "
      u"VALUES ('SYS0000001', 1, 'PO00000001', 'SUP0000001', 'PO')"_s},
     "Payable of PO00000001"},
    {"ItemWithALayerOnly", "w_m_item_master", "item_master", "s_item_code", "ITM0000001",
     kItemSetup + u";INSERT INTO item_master (s_item_code, s_item_name, s_type_code, s_class_code, s_unit, "
                  u"d_stock_on_hand) VALUES ('ITM0000001', 'Saw', 'T1', 'C1', 'pc', 93)"_s,
     {u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, c_in_out, s_ref_tran_no, d_qty, "
      u"d_remaining_qty) VALUES ('SYS0000001', 1, 'ITM0000001', 'I', 'REM0000001', 93, 93)"_s},
     "Stock movement of REM0000001"},
    {"ItemOnAPurchaseOrder", "w_m_item_master", "item_master", "s_item_code", "ITM0000001",
     kItemSetup + u";INSERT INTO item_master (s_item_code, s_item_name, s_type_code, s_class_code, s_unit) "
                  u"VALUES ('ITM0000001', 'Saw', 'T1', 'C1', 'pc')"_s,
     {u"INSERT INTO supplier_po_entry_dtl (s_tran_no, s_item_code) VALUES ('PO00000007', 'ITM0000001')"_s},
     "Purchase order PO00000007"},
    {"ItemTypeOfAnItem", "w_m_item_type", "item_type", "s_type_code", "T1",
     u"INSERT INTO item_type (s_type_code, s_type_name) VALUES ('T1', 'Tools')"_s,
     {u"INSERT INTO item_master (s_item_code, s_item_name, s_type_code) VALUES ('ITM0000004', 'Saw', 'T1')"_s},
     "Item ITM0000004"},
    {"ClassOfAnItem", "w_m_class", "class", "s_class_code", "C1",
     u"INSERT INTO class (s_class_code, s_class_name) VALUES ('C1', 'Hand')"_s,
     {u"INSERT INTO item_master (s_item_code, s_item_name, s_class_code) VALUES ('ITM0000004', 'Saw', 'C1')"_s},
     "Item ITM0000004"},
    {"CustomerTypeOfACustomer", "w_m_customer_type", "customer_type", "s_customer_type_code", "RET",
     u"INSERT INTO customer_type (s_customer_type_code, s_customer_type_name) VALUES ('RET', 'Retail')"_s,
     {u"INSERT INTO customer (s_customer_code, s_customer_name, s_customer_type_code) "
      u"VALUES ('CUS0000003', 'Ann', 'RET')"_s},
     "Customer CUS0000003"},
    // An item line of the same code names an item, not the service.
    {"ServiceOnASaleLine", "w_m_services", "services", "s_service_code", "SRV1",
     u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES ('SRV1', 'Repair', 5)"_s,
     {u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code) VALUES ('SAL0000001', '1', 'SRV1'), "
      u"('SAL0000003', '2', 'SRV1')"_s},
     "Sale SAL0000003"},
    {"ServiceInTheTimeLog", "w_m_services", "services", "s_service_code", "SRV1",
     u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES ('SRV1', 'Repair', 5)"_s,
     {u"INSERT INTO service_time_tracking_entry (s_tran_no, s_service_code, c_status) "
      u"VALUES ('TTE0000001', 'SRV1', 'OP')"_s},
     "Time log entry TTE0000001"},
    {"LocationOfAnIssuance", "w_m_location", "location", "s_location_code", "MAIN",
     u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store')"_s,
     {u"INSERT INTO issuance_hdr (s_tran_no, s_location_code, c_status) VALUES ('ISS0000001', 'MAIN', 'OP')"_s},
     "Issuance ISS0000001"},
    {"AccountOnAPayableLine", "w_m_accounts_master", "accounts", "s_account_code", "ACC1",
     u"INSERT INTO accounts (s_account_code, s_account_title) VALUES ('ACC1', 'Rent')"_s,
     {u"INSERT INTO misc_payables_dtl (s_tran_no, s_account_code) VALUES ('MPE0000001', 'ACC1')"_s},
     "Miscellaneous payable MPE0000001"},
    // A payee's payable is the miscellaneous payable's, not a supplier's of the same code.
    {"PayeeOfAPayable", "w_m_misc_payables_master_file", "misc_payables_master", "s_misc_ap_code", "AP1",
     u"INSERT INTO misc_payables_master (s_misc_ap_code, s_description) VALUES ('AP1', 'Landlord')"_s,
     {u"INSERT INTO accounts_payable (s_system_tran_no, i_no, s_ref_tran_no, s_supplier_code, c_type) "
      u"VALUES ('SYS0000001', 1, 'MPE0000004', 'AP1', 'MPE')"_s},
     "Payable of MPE0000004"},
    // Held codes stay: a code added later under the name would grant its holders what it grants.
    {"AccessCodeHeldByUsers", "w_user_access", "user_access", "s_access_code", "SALES",
     u"INSERT INTO user_access (s_access_code, s_short_description, s_menu_code) VALUES ('SALES', 'Sales', 'w_sales_entry')"_s,
     {u"INSERT INTO user_detail (s_user_name, s_company_code, s_access_code) VALUES ('CASHIER', 'LUDMOX', 'SALES'), "
      u"('ANN', 'LUDMOX', 'sales')"_s},
     "User ANN and 1 more"},
};
// clang-format on

class MasterDelete : public masters::testing::MasterSheetTest, public ::testing::WithParamInterface<DeleteCase>
{
protected:
    // Stores only the master record. The rows that name it are left to the refusal test, so the
    // other test can use the same setup.
    void SetUp() override
    {
        MasterSheetTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so the failure has to
        // be looked for here before the database is used.
        if (HasFatalFailure())
            return;
        exec(GetParam().master.split(u';'));
    }

    QString code() const { return QString::fromLatin1(GetParam().code); }
    // The number of stored rows with the case's code, as text: "1" while the record is kept, "0"
    // once it is deleted.
    QString stored()
    {
        const DeleteCase &c = GetParam();
        return scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = '%3'"_s.arg(QString::fromLatin1(c.table),
                                                                       QString::fromLatin1(c.codeColumn), code()));
    }

    // Opens the case's sheet on its record and asks to delete it, as the user does: a record
    // form asks first (answered yes); a grid takes the row off at Delete Row and deletes it at
    // the save.
    void deleteTheRecord()
    {
        frame->uf_open_window(QString::fromLatin1(GetParam().sheet));
        rt::Yield();
        rt::Window *sheet = frame->GetActiveSheet();
        ASSERT_NE(sheet, nullptr);
        if (auto *form = qobject_cast<a_w_free_form *>(sheet)) {
            // One row read shows that the record was stored before the delete is asked for, so a
            // later count of 0 can only come from the deletion.
            ASSERT_EQ(form->dw_1->Retrieve({rt::Value(code())}), 1);
            // The answer is queued first because the question is put while ue_delete_row runs.
            user.prompter().answer(1);
            // No save follows for a form: the tests look at the stored row straight after this, so
            // the deletion or the refusal must be complete when it returns.
            frame->ue_delete_row();
            return;
        }
        auto *grid = qobject_cast<masters::CodeTableGrid *>(sheet);
        // A sheet that is neither a record form nor a code table grid stops the case here. This
        // ASSERT leaves only the helper, which is why both tests check HasFatalFailure after
        // calling it.
        ASSERT_NE(grid, nullptr);
        const rt::DataStore &rows = grid->dw_1->store();
        // Rows are numbered from 1, so the search runs from 1 to rowCount() and a result of 0 or
        // less means the code is not in the grid.
        const int row = rows.findValue(QString::fromLatin1(GetParam().codeColumn), rt::Value(code()), 1,
                                       rows.rowCount());
        ASSERT_GT(row, 0);
        // ue_delete_row is given no row, so the record's row has to be made the current one first.
        grid->dw_1->SetRow(row);
        frame->ue_delete_row();
        // Until this save the row is only gone from the grid and still stored; the references are
        // looked up here, and a refusal shows up here too.
        frame->ue_update();
        rt::Yield();
    }
    // Must be kept in step with kCases: a case on another record form has to be added here, or the
    // tests will expect no SYS0000008 question for it. The names are wrapped in QByteArray because
    // == on two char pointers would compare addresses instead of text.
    bool asksFirst() const
    {
        return QByteArray(GetParam().sheet) == "w_m_customer" || QByteArray(GetParam().sheet) == "w_m_supplier"
               || QByteArray(GetParam().sheet) == "w_m_item_master";
    }
};

TEST_P(MasterDelete, ARecordSomethingNamesIsRefusedSayingWhat)
{
    // The naming rows are stored before the sheet opens, so the refusal does not depend on timing;
    // MasterDeleteRace covers a row that arrives later.
    exec(GetParam().namedBy);
    deleteTheRecord();
    if (HasFatalFailure())
        return;
    QStringList expected{u"SYS0000020"_s};
    // The question comes before the check, so a form's user says yes first and is refused
    // afterwards.
    if (asksFirst())
        expected.prepend(u"SYS0000008"_s);
    // This has to be an ASSERT: the next check calls last() on the list of questions, which must
    // not be empty.
    ASSERT_EQ(askedCodes(), expected);
    // The message gets the code in single quotes and then what names it, for example 'CUS0000001'
    // and "Sale SAL0000001 and 1 more". One of those two sales holds the code as cus0000001, so
    // codes are matched without regard to case.
    EXPECT_EQ(user.prompter().asked().last().extras,
              (QStringList{u"'%1'"_s.arg(code()), QString::fromLatin1(GetParam().told)}));
    EXPECT_EQ(stored(), u"1"_s);
    // A refusal must also end the unit of work, because a write lock left open would keep other
    // users from saving.
    EXPECT_FALSE(sqlca.inTransaction());
}

// The counterpart of the refusal test: the same record and the same steps without the naming rows,
// so a check that refused everything would fail here.
TEST_P(MasterDelete, ARecordNothingNamesIsDeleted)
{
    deleteTheRecord();
    if (HasFatalFailure())
        return;
    // A grid puts no question at all when the deletion goes through, hence the empty list.
    EXPECT_EQ(askedCodes(), asksFirst() ? QStringList{u"SYS0000008"_s} : QStringList());
    EXPECT_EQ(stored(), u"0"_s);
    EXPECT_FALSE(sqlca.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Masters, MasterDelete, ::testing::ValuesIn(kCases),
                         [](const auto &param) { return std::string(param.param.name); });

// A document saved by another user after the row left the grid, before the save: the save
// looks under its own write lock and keeps the record.
class MasterDeleteRace : public masters::testing::MasterSheetTest
{
};

// Takes C1 off the grid while nothing names it, lets a second connection store an item of class
// C1, and then saves. A check made only at Delete Row would miss that item.
TEST_F(MasterDeleteRace, ARowNamedOnlyOnceItLeftTheGridIsKeptAtTheSave)
{
    exec({u"INSERT INTO class (s_class_code, s_class_name) VALUES ('C1', 'Hand'), ('C2', 'Power')"_s});
    frame->uf_open_window(u"w_m_class"_s);
    rt::Yield();
    auto *grid = qobject_cast<masters::CodeTableGrid *>(frame->GetActiveSheet());
    ASSERT_NE(grid, nullptr);
    // The grid holds just C1 and C2, so rows 1 to 2 are the whole search range.
    grid->dw_1->SetRow(grid->dw_1->store().findValue(u"s_class_code"_s, rt::Value(u"C1"_s), 1, 2));
    frame->ue_delete_row();
    // The row has left the grid, but its deletion is still waiting for the save.
    ASSERT_EQ(grid->dw_1->RowCount(), 1);
    // This write can succeed only if Delete Row left no write lock behind; the lock belongs to the
    // save.
    ASSERT_EQ(other->execute(u"INSERT INTO item_master (s_item_code, s_item_name, s_class_code) "
                             u"VALUES ('ITM0000009', 'Drill', 'C1')"_s),
              0);
    ASSERT_EQ(other->commit(), 0);

    frame->ue_update();
    rt::Yield();

    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000020"_s});
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"'C1'"_s, u"Item ITM0000009"_s}));
    // C2 was never touched and C1 is still stored, although the grid had already dropped its row.
    EXPECT_EQ(joined(u"SELECT s_class_code FROM class ORDER BY 1"_s), u"C1,C2"_s);
    EXPECT_FALSE(sqlca.inTransaction());
}

} // namespace
