// On every form with a figure figured from what is typed (a line's amount, the document's total
// at the top, the footer's sum, the change), a text refused in one of the inputs leaves every
// figure that follows that input blank while it stands, whatever work last wrote the figure (the
// input's own change, the item's choice, another input's change) and however the line got its
// inputs (typed, copied from a picked order, read with a stored document); F2 still refuses and
// saves nothing; corrected, the figures come back.
#include "testing/data_window_driver.h"
#include "transaction/sales/testing/sales_test_fixture.h"
#include "ui/data_store_model.h"

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

// Names control and column as text, so one table can describe sheets of different classes.
struct Typed
{
    const char *control;
    const char *column;
    const char16_t *text;
};

// The object may be a label of the form or a cell of a grid; shown() tries both.
struct Shown
{
    const char *control;
    const char *object; // a column or a computed field of the control's first row
};

// One path through one form. The typed or stored inputs must fill each listed figure before the
// refusal, which the test asserts. In receiving_qty, 2 x 4 fills the amount and the total, a
// refused quantity blanks both, and the corrected 3 brings them back.
struct FollowingCase
{
    const char *name;
    const char *sheet;
    std::vector<Typed> before; // typed and left with Tab, in turn, on the first line
    // Only control and column are used here; the test supplies the refused texts itself.
    Typed refused;             // its text is refused; the correction is typed over it
    // Compared as text with the decimal the control then holds, so write it the way that decimal
    // prints.
    const char16_t *corrected;
    std::vector<Shown> figures;          // each follows the refused input
    const char *table;                   // where a save would store the document
    const char16_t *retrieved = nullptr; // the stored document shown first, if any
    const char16_t *stored = nullptr;    // what a sheet that reads all its rows finds stored
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FollowingCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const FollowingCase &c, std::ostream *os)
{
    *os << c.name;
}

// Takes the parameter through WithParamInterface because SalesFixture already brings the test base
// class; TestWithParam would add a second one.
class RefusedFigures : public sales::testing::SalesFixture, public ::testing::WithParamInterface<FollowingCase>
{
protected:
    void SetUp() override
    {
        // Runs first because the inserts need the database it prepares. They also refer to item I2
        // and to customers C1 and WALKIN, which are not inserted here.
        SalesFixture::SetUp();
        // Each stored amount has to agree with its inputs, because the test expects a document
        // just read to show no modified row. The picked order holds 9876 x 76543.21 =
        // 755940741.96. The delivery line is figured from its d_dr_qty, 2 x 4 = 8, not from the
        // 9876 ordered, and the issuance line from its issued cost, 2 x 4 = 8, not from the unit
        // cost of 1.1. A changed quantity or cost needs its amount and header total changed too.
        exec(
            {u"INSERT INTO supplier (s_supplier_code, s_supplier_name, d_balance) VALUES ('S001', 'Acme', 0)"_s,
             u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES ('SV1', 'Rental', 20)"_s,
             u"INSERT INTO accounts (s_account_code, s_account_title) VALUES ('5100', 'Supplies')"_s,
             // A posted order to pick, and open documents stored before, to be read.
             u"INSERT INTO supplier_po_entry_hdr (s_tran_no, s_supplier_code, d_total_amount, c_status)"
             " VALUES ('PO0000001', 'S001', 755940741.96, 'CL'), ('PO0000002', 'S001', 8, 'OP')"_s,
             u"INSERT INTO supplier_po_entry_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_amount)"
             " VALUES ('PO0000001', 'I2', 9876, 76543.21, 755940741.96), ('PO0000002', 'I2', 2, 4, 8)"_s,
             u"INSERT INTO supplier_delivery_hdr (s_tran_no, s_ref_po_no, s_supplier_code, d_total_amount,"
             " c_status) VALUES ('SDR0000001', 'PO0000001', 'S001', 8, 'OP')"_s,
             u"INSERT INTO supplier_delivery_dtl (s_tran_no, s_item_code, d_qty, d_dr_qty, d_unit_cost, d_amount)"
             " VALUES ('SDR0000001', 'I2', 9876, 2, 4, 8)"_s,
             u"INSERT INTO receiving_hdr (s_tran_no, s_supplier_code, d_total_amount, c_status)"
             " VALUES ('REM0000001', 'S001', 8, 'OP')"_s,
             u"INSERT INTO receiving_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_amount)"
             " VALUES ('REM0000001', 'I2', 2, 4, 8)"_s,
             u"INSERT INTO issuance_hdr (s_tran_no, s_customer_code, d_total_amount, c_status)"
             " VALUES ('ISS0000001', 'C1', 8, 'OP')"_s,
             u"INSERT INTO issuance_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_issued_cost, d_amount)"
             " VALUES ('ISS0000001', 'I2', 2, 1.1, 4, 8)"_s,
             u"INSERT INTO misc_payables_hdr (s_tran_no, s_misc_ap_code, d_total_amount, c_status)"
             " VALUES ('MPE0000001', 'S001', 60, 'OP')"_s,
             u"INSERT INTO misc_payables_dtl (s_tran_no, s_account_code, d_amount) VALUES ('MPE0000001', '5100', 60)"_s,
             u"INSERT INTO sales_entry_hdr (s_tran_no, s_customer_code, d_total_amount, c_status)"
             " VALUES ('SAL0000001', 'WALKIN', 5, 'OP')"_s,
             u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, d_qty,"
             " d_selling_price, d_amount) VALUES ('SAL0000001', '1', 'I2', 'Bolt''s 50% off', 2, 2.5, 5)"_s});
    }

    uo_dw &control(const char *name)
    {
        // Searches by Qt object name on each call, so the sheet must already be open and its
        // controls must carry these names.
        auto *found = opened->findChild<uo_dw *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // Enters a text the way a user does, by keys and not by setting the item, so the control's own
    // checks and change scripts run. The text is passed apart from the Typed entry, because the
    // test types several texts into one input.
    void type(const Typed &t, const QString &text)
    {
        uo_dw &into = control(t.control);
        into.SetFocus();
        // Some controls may still have no line; row 0 asks for the new one at the end.
        if (into.RowCount() == 0)
            into.InsertRow(0);
        // Row and column are chosen before any key is sent, since the keys go to the current cell.
        into.SetRow(1);
        into.SetColumn(QString::fromLatin1(t.column));
        rt::testing::typeText(into, text);
        // Leaving the field is what gets the text accepted or refused, so any answer to a refusal
        // must be queued before this helper is called.
        rt::testing::pressKey(into, Qt::Key_Tab);
        rt::Yield();
    }
    // The figure as the form shows it: on the first row, or in the band below the rows.
    QString shown(const Shown &s)
    {
        uo_dw &on = control(s.control);
        const QString object = QString::fromLatin1(s.object);
        // A text found this way is final, even an empty one, since blank is the very result the
        // test looks for. Only the "not shown" marker leads on to the grid.
        if (const QString label = rt::testing::shownText(on, object); label != u"<not shown>")
            return label;
        // A grid paints its cells from the model, so the display text is read there. Model rows
        // count from 0, which makes row 0 the control's row 1.
        rt::DataStoreModel &model = on.model();
        for (int c = 0; c < model.columnCount(QModelIndex()); ++c) {
            const QModelIndex index = model.index(0, c);
            if (model.data(index, rt::DataStoreModel::ObjectNameRole).toString() == object)
                return model.data(index, Qt::DisplayRole).toString();
        }
        // Returns the marker and not an empty text, so that a misspelt object name cannot pass for
        // a blank figure.
        return u"<not shown>"_s;
    }
    // Each figure as "control.object=text shown".
    std::string figures(const FollowingCase &c)
    {
        // Joining all figures into one string lets a single failed comparison show which of them
        // kept an old value.
        QStringList out;
        for (const Shown &s : c.figures)
            out << QString::fromLatin1(s.control) + u'.' + QString::fromLatin1(s.object) + u'=' + shown(s);
        return out.join(u' ').toStdString();
    }
    static std::string blanks(const FollowingCase &c)
    {
        // Builds the string figures() gives when each figure is blank, such as "dw_1.d_amount=
        // dw_2.d_total_amount=". The two layouts must be changed together.
        QStringList out;
        for (const Shown &s : c.figures)
            out << QString::fromLatin1(s.control) + u'.' + QString::fromLatin1(s.object) + u'=';
        return out.join(u' ').toStdString();
    }
    // Whether every figure shows a figure.
    bool allFigured(const FollowingCase &c)
    {
        // Asks only that something is displayed; the amount itself is not compared.
        return std::all_of(c.figures.begin(), c.figures.end(), [this](const Shown &s) {
            const QString text = shown(s);
            return !text.isEmpty() && text != u"<not shown>";
        });
    }

    // Filled when the sheet opens, and turns null by itself if the sheet is destroyed, which the
    // test checks before using it.
    QPointer<rt::Window> opened;
};

TEST_P(RefusedFigures, ShowBlankWhileTheRefusedTextStandsAndComeBackCorrected)
{
    const FollowingCase &c = GetParam();
    // Inserted before the sheet opens, so that a sheet reading its rows at that moment already
    // finds it.
    if (c.stored)
        exec({QString::fromUtf16(c.stored)});
    ASSERT_EQ(rt::OpenSheet(opened, QString::fromLatin1(c.sheet), frame), 1);
    rt::Yield();
    ASSERT_TRUE(opened);
    if (c.retrieved) {
        // Triggered by name because the sheet is known here only as a plain window, not by its own
        // class.
        rt::triggerEvent(opened.data(), "ue_retrieve", QString::fromUtf16(c.retrieved));
        rt::Yield();
        // Figured as read, the document is as stored: nothing to save.
        for (const uo_dw *shown : opened->findChildren<uo_dw *>())
            EXPECT_EQ(shown->store().modifiedCount(), 0) << shown->objectName().toStdString();
    }
    // Counted before anything is typed, as the baseline for the refused saves.
    const QString stored = value(u"SELECT COUNT(*) FROM %1"_s.arg(QString::fromLatin1(c.table)));
    for (const Typed &t : c.before)
        type(t, QString::fromUtf16(t.text));
    // Without this check a figure that was never filled would look the same as one blanked by the
    // refusal, and the case would prove nothing.
    ASSERT_TRUE(allFigured(c)) << "figured before the refusal: " << figures(c);
    // Setting the inputs up must raise no question, since one here would mean that an input meant
    // to be accepted had been refused.
    ASSERT_TRUE(user.prompter().asked().isEmpty()) << user.prompter().asked().first().text.toStdString();

    // A letter between digits, a capital letter O after a 1, and a well-formed number with five
    // decimals. From the second round on, the text is typed while the previous refusal still
    // stands, so the figures must stay blank from one refusal to the next.
    for (const QString &typed : {u"2x5"_s, u"1O"_s, u"1.00001"_s}) {
        SCOPED_TRACE(typed.toStdString());
        // Taken anew in each round, so that exactly one further question counts as the refusal.
        const qsizetype asked = user.prompter().asked().size();
        // One answer for the refusal on Tab; the save below raises its own question and gets a
        // second one.
        user.prompter().answer(1);
        type(c.refused, typed);
        ASSERT_EQ(user.prompter().asked().size(), asked + 1) << "refused";
        EXPECT_EQ(figures(c), blanks(c));

        // F2 refuses the text again and saves nothing; the figures stay blank.
        user.prompter().answer(1);
        // Goes through the frame, as the key does, and not straight to the sheet.
        frame->ue_update();
        rt::Yield();
        // The refused text stays in the edit for the user to correct; it is not replaced by the
        // last accepted value.
        EXPECT_EQ(control(c.refused.control).GetText(), typed);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM %1"_s.arg(QString::fromLatin1(c.table))), stored);
        EXPECT_EQ(figures(c), blanks(c));
    }

    uo_dw &input = control(c.refused.control);
    // Clears the last refused text, which is still in the edit, so the correction starts from an
    // empty field.
    input.SetText(QString());
    type(c.refused, QString::fromUtf16(c.corrected));
    // Reads the stored item and not the edit's text, which shows that the correction was really
    // accepted.
    EXPECT_EQ(input.GetItemDecimal(1, QString::fromLatin1(c.refused.column)).toDecimal().toString(),
              QString::fromUtf16(c.corrected));
    EXPECT_TRUE(allFigured(c)) << "figured again: " << figures(c);
}

// clang-format off
const FollowingCase kCases[] = {
    {"sales_qty", "w_sales_entry", {{"dw_1", "s_display_description", u"Nails"}},
     {"dw_1", "d_qty", u""}, u"4", {{"dw_1", "f_amount"}, {"dw_2", "d_total_amount"}}, "sales_entry_hdr"},
    {"sales_cash", "w_sales_entry", {{"dw_1", "s_display_description", u"Nails"}, {"dw_2", "d_cash_payment", u"5"}},
     {"dw_2", "d_cash_payment", u""}, u"10", {{"dw_2", "f_change"}}, "sales_entry_hdr"},
    {"issuance_qty", "w_issuance_entry", {{"dw_1", "s_item_code", u"I2"}, {"dw_1", "d_qty", u"2"}},
     {"dw_1", "d_qty", u""}, u"3", {{"dw_1", "d_amount"}, {"dw_1", "f_d_total_amount"}, {"dw_2", "d_total_amount"}},
     "issuance_hdr"},
    {"issuance_cost", "w_issuance_entry", {{"dw_1", "s_item_code", u"I2"}, {"dw_1", "d_qty", u"2"}},
     {"dw_1", "d_issued_cost", u""}, u"3", {{"dw_1", "d_amount"}, {"dw_1", "f_d_total_amount"},
     {"dw_2", "d_total_amount"}}, "issuance_hdr"},
    {"receiving_qty", "w_receiving_entry", {{"dw_2", "s_supplier_code", u"S001"},
     {"dw_1", "s_item_code", u"I2"}, {"dw_1", "d_qty", u"2"}, {"dw_1", "d_unit_cost", u"4"}},
     {"dw_1", "d_qty", u""}, u"3", {{"dw_1", "d_amount"}, {"dw_2", "d_total_amount"}}, "receiving_hdr"},
    {"receiving_cost", "w_receiving_entry", {{"dw_2", "s_supplier_code", u"S001"},
     {"dw_1", "s_item_code", u"I2"}, {"dw_1", "d_qty", u"2"}, {"dw_1", "d_unit_cost", u"4"}},
     {"dw_1", "d_unit_cost", u""}, u"3", {{"dw_1", "d_amount"}, {"dw_2", "d_total_amount"}}, "receiving_hdr"},
    {"purchase_order_qty", "w_supplier_po", {{"dw_2", "s_supplier_code", u"S001"},
     {"dw_1", "s_item_code", u"I2"}, {"dw_1", "d_qty", u"2"}, {"dw_1", "d_unit_cost", u"4"}},
     {"dw_1", "d_qty", u""}, u"3", {{"dw_1", "f_amount"}, {"dw_2", "d_total_amount"}}, "supplier_po_entry_hdr"},
    {"purchase_order_cost", "w_supplier_po", {{"dw_2", "s_supplier_code", u"S001"},
     {"dw_1", "s_item_code", u"I2"}, {"dw_1", "d_qty", u"2"}, {"dw_1", "d_unit_cost", u"4"}},
     {"dw_1", "d_unit_cost", u""}, u"3", {{"dw_1", "f_amount"}, {"dw_2", "d_total_amount"}}, "supplier_po_entry_hdr"},
    {"time_log_amount", "w_time_tracking", {{"dw_1", "s_service_code", u"SV1"}, {"dw_1", "d_amount", u"50"}},
     {"dw_1", "d_amount", u""}, u"51", {{"dw_1", "d_total_amount"}}, "service_time_tracking_entry"},
    {"service_sales_cash", "w_sales_services_entry", {{"dw_2", "d_cash_payment", u"5"}},
     {"dw_2", "d_cash_payment", u""}, u"10", {{"dw_2", "f_change"}}, "sales_entry_hdr"},
    {"supplier_delivery_qty", "w_supplier_delivery", {{"dw_2", "s_supplier_code", u"S001"},
     {"dw_1", "s_item_code", u"I2"}, {"dw_1", "d_dr_qty", u"2"}},
     {"dw_1", "d_dr_qty", u""}, u"3", {{"dw_1", "f_amount"}, {"dw_1", "f_total_amount"}, {"dw_2", "d_total_amount"}},
     "supplier_delivery_hdr"},
    {"supplier_delivery_cost", "w_supplier_delivery", {{"dw_2", "s_supplier_code", u"S001"},
     {"dw_1", "s_item_code", u"I2"}, {"dw_1", "d_dr_qty", u"2"}},
     {"dw_1", "d_unit_cost", u""}, u"3", {{"dw_1", "f_amount"}, {"dw_1", "f_total_amount"},
     {"dw_2", "d_total_amount"}}, "supplier_delivery_hdr"},
    // Lines copied from a picked order (typed as its number): the D.R. Qty refused.
    {"supplier_delivery_picked_qty", "w_supplier_delivery", {{"dw_2", "s_supplier_code", u"S001"},
     {"dw_2", "s_ref_po_no", u"PO0000001"}},
     {"dw_1", "d_dr_qty", u""}, u"3", {{"dw_1", "f_amount"}, {"dw_1", "f_total_amount"}, {"dw_2", "d_total_amount"}},
     "supplier_delivery_hdr"},
    {"supplier_delivery_picked_cost", "w_supplier_delivery", {{"dw_2", "s_supplier_code", u"S001"},
     {"dw_2", "s_ref_po_no", u"PO0000001"}},
     {"dw_1", "d_unit_cost", u""}, u"3", {{"dw_1", "f_amount"}, {"dw_1", "f_total_amount"}, {"dw_2", "d_total_amount"}},
     "supplier_delivery_hdr"},
    // Lines read with a stored open document.
    {"supplier_delivery_retrieved_qty", "w_supplier_delivery", {},
     {"dw_1", "d_dr_qty", u""}, u"3", {{"dw_1", "f_amount"}, {"dw_1", "f_total_amount"}, {"dw_2", "d_total_amount"}},
     "supplier_delivery_hdr", u"SDR0000001"},
    {"receiving_retrieved_qty", "w_receiving_entry", {},
     {"dw_1", "d_qty", u""}, u"3", {{"dw_1", "d_amount"}, {"dw_2", "d_total_amount"}}, "receiving_hdr", u"REM0000001"},
    {"purchase_order_retrieved_cost", "w_supplier_po", {},
     {"dw_1", "d_unit_cost", u""}, u"3", {{"dw_1", "f_amount"}, {"dw_2", "d_total_amount"}}, "supplier_po_entry_hdr",
     u"PO0000002"},
    {"issuance_retrieved_qty", "w_issuance_entry", {},
     {"dw_1", "d_qty", u""}, u"3", {{"dw_1", "d_amount"}, {"dw_1", "f_d_total_amount"}, {"dw_2", "d_total_amount"}},
     "issuance_hdr", u"ISS0000001"},
    {"issuance_retrieved_cost", "w_issuance_entry", {},
     {"dw_1", "d_issued_cost", u""}, u"3", {{"dw_1", "d_amount"}, {"dw_1", "f_d_total_amount"},
     {"dw_2", "d_total_amount"}}, "issuance_hdr", u"ISS0000001"},
    {"sales_retrieved_qty", "w_sales_entry", {},
     {"dw_1", "d_qty", u""}, u"4", {{"dw_1", "f_amount"}, {"dw_2", "d_total_amount"}}, "sales_entry_hdr",
     u"SAL0000001"},
    {"misc_payables_amount", "w_misc_payables_entry", {{"dw_1", "s_account_code", u"5100"},
     {"dw_1", "d_amount", u"60"}},
     {"dw_1", "d_amount", u""}, u"61", {{"dw_2", "d_total_amount"}}, "misc_payables_hdr"},
    {"misc_payables_retrieved_amount", "w_misc_payables_entry", {},
     {"dw_1", "d_amount", u""}, u"61", {{"dw_2", "d_total_amount"}}, "misc_payables_hdr", u"MPE0000001"},
    // An item's price brought by its choice: its markup follows it as a price typed.
    {"markup_picked_price", "w_markup", {{"dw_1", "s_item_code", u"I2"}},
     {"dw_1", "d_selling_price", u""}, u"3", {{"dw_1", "d_markup"}}, "item_master"},
    {"beginning_inventory_qty", "w_m_beg_inv", {{"dw_1", "s_item_code", u"I2"}, {"dw_1", "d_qty", u"2"},
     {"dw_1", "d_unit_cost", u"4"}},
     {"dw_1", "d_qty", u""}, u"3", {{"dw_1", "d_amount"}}, "beginning_inventory"},
    {"beginning_inventory_cost", "w_m_beg_inv", {{"dw_1", "s_item_code", u"I2"}, {"dw_1", "d_qty", u"2"},
     {"dw_1", "d_unit_cost", u"4"}},
     {"dw_1", "d_unit_cost", u""}, u"3", {{"dw_1", "d_amount"}}, "beginning_inventory"},
    {"beginning_inventory_retrieved_qty", "w_m_beg_inv", {},
     {"dw_1", "d_qty", u""}, u"3", {{"dw_1", "d_amount"}}, "beginning_inventory", u"BEGINV",
     u"INSERT INTO beginning_inventory (s_tran_no, i_no, s_item_code, dt_date, d_qty, d_unit_cost, d_amount, c_status)"
     " VALUES ('BEGINV', 1, 'I2', '2024-01-01 00:00:00', 2, 4, 8, 'OP')"},
};
// clang-format on

std::string caseName(const ::testing::TestParamInfo<FollowingCase> &info)
{
    // GoogleTest puts this into the test's name, so case names must be unique and use only
    // letters, digits and underscores.
    return info.param.name;
}

// A single case can be run by its full name, for example
// Forms/RefusedFigures.ShowBlankWhileTheRefusedTextStandsAndComeBackCorrected/receiving_qty. A new
// row in kCases becomes a test without further registration.
INSTANTIATE_TEST_SUITE_P(Forms, RefusedFigures, ::testing::ValuesIn(kCases), caseName);

} // namespace
