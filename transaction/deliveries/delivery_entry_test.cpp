// Picking the purchase order into a delivery, and the key maps of the header and the lines.
#include "testing/event_recorder.h"
#include "transaction/deliveries/testing/delivery_form_test_fixture.h"

#include "core/ini_file.h"
#include "core/key_codes.h"
#include "core/program_folder.h"

#include <QFile>
#include <ostream>

namespace deliverytest {
namespace {

// Drives the order pick through the form and reads the header and lines back as text, so that a
// whole state can be compared before and after a step. The settings file is removed around each
// test because the picked delivery takes its default location from it.
class DeliveryPick : public DeliveryFormFixture
{
protected:
    void SetUp() override
    {
        DeliveryFormFixture::SetUp();
        // A location left in the file would show up in the header, where most of these tests
        // expect a single blank.
        QFile::remove(rt::ProgramFolder::resolve(u"app.ini"_s));
    }
    void TearDown() override
    {
        // One test writes a default location; removing the file here keeps it from reaching the
        // tests that follow.
        QFile::remove(rt::ProgramFolder::resolve(u"app.ini"_s));
        DeliveryFormFixture::TearDown();
    }
    // Picks an order as the clerk does. The choice is queued first, since the click opens the list
    // and returns after it has closed; rt::Yield then runs the posted events, so the caller
    // compares a settled form. Where picking is not allowed the list never opens and browsed stays
    // empty.
    void pick(const QString &order)
    {
        chooseInBrowse(order);
        sheet->ue_button_clicked(u"p_search_s_ref_po_no"_s);
        rt::Yield();
    }
    // Each line as "item|name|unit|ordered|delivered|cost|number".
    QStringList lines()
    {
        QStringList out;
        for (int row = 1; row <= sheet->dw_1->RowCount(); ++row) {
            QStringList fields;
            for (const QString &c : {u"s_item_code"_s, u"s_item_name"_s, u"s_unit"_s, u"d_qty"_s, u"d_dr_qty"_s,
                                     u"d_unit_cost"_s, u"s_tran_no"_s})
                fields << text(*sheet->dw_1, row, c);
            out << fields.join(u'|');
        }
        return out;
    }
    QStringList orders()
    {
        // Whole rows of both order tables, so that a change to any column of an order shows up in
        // the comparison.
        return rows(u"SELECT * FROM supplier_po_entry_hdr ORDER BY 1"_s)
               + rows(u"SELECT * FROM supplier_po_entry_dtl ORDER BY 1, 2"_s);
    }
    // The header fields that a pick fills, in a fixed order that the expected lists rely on: the
    // total is seventh and the location last.
    QStringList headerShown()
    {
        QStringList out;
        for (const QString &c : {u"s_supplier_code"_s, u"s_ref_po_no"_s, u"s_supplier_name"_s, u"s_address_1"_s,
                                 u"s_address_2"_s, u"s_tel_no"_s, u"d_total_amount"_s, u"s_location_code"_s})
            out << header(c);
        return out;
    }
};

TEST_F(DeliveryPick, CopiesTheOrdersSupplierAndLinesEachDeliveringWhatWasOrdered)
{
    // An order line is given as item, ordered quantity and cost. The delivery must total 10 x 1.5
    // + 4 x 2 + 2 x 4 = 31, not the 999 set on the order below.
    storeOrder(u"PO00000001"_s, u"CL"_s, u"S001"_s,
               {{u"NAIL"_s, u"10"_s, u"1.5"_s}, {u"BOLT"_s, u"4"_s, u"2"_s}, {u"GLUE"_s, u"2"_s, u"4"_s}});
    storeOrder(u"PO00000002"_s, u"OP"_s, u"S002"_s, {{u"BOLT"_s, u"1"_s, u"2"_s}});
    // The order's stored total is stale: the delivery's is what its lines bring.
    exec({u"UPDATE supplier_po_entry_hdr SET d_total_amount = 999 WHERE s_tran_no = 'PO00000001'"_s});
    const QStringList before = orders();
    open();
    int listed = 0;
    // Handles the list window itself instead of using chooseInBrowse, because the test also needs
    // the number of orders listed. Nothing is chosen until ue_select runs on the row that was
    // found.
    user.modal().on(u"w_browse"_s, [&](rt::Window &w) {
        auto *lookup = qobject_cast<w_browse *>(&w);
        ASSERT_NE(lookup, nullptr);
        browsed << lookup->dw_1->DataObject() + u'/' + lookup->i_s_column;
        listed = lookup->dw_1->RowCount();
        lookup->dw_1->SetRow(lookup->dw_1->store().findValue(u"s_tran_no"_s, u"PO00000001"_s, 1, listed));
        lookup->ue_select();
    });
    sheet->ue_button_clicked(u"p_search_s_ref_po_no"_s);
    rt::Yield();

    EXPECT_EQ(browsed, QStringList{u"dw_browse_supplier_po/s_tran_no"_s});
    EXPECT_EQ(listed, 2) << "open and closed orders alike";
    EXPECT_EQ(headerShown(), (QStringList{u"S001"_s, u"PO00000001"_s, u"Acme Hardware"_s, u"12 Main St"_s,
                                          u"Springfield"_s, u"555-0101"_s, u"31"_s, u" "_s}));
    EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000001"_s);
    EXPECT_EQ(lines(), (QStringList{u"BOLT|Bolts M8|PC|4|4|2|SDR0000001"_s, u"GLUE|Wood glue|BTL|2|2|4|SDR0000001"_s,
                                    u"NAIL|Nails 2in|BOX|10|10|1.5|SDR0000001"_s}))
        << "in the order the order's lines come";
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(orders(), before) << "the order is only read";
}

TEST_F(DeliveryPick, TheDefaultLocationComesFromTheProgramsSettings)
{
    // setProfileString returns 1 when the setting was written; without this check a failed write
    // would look like a fault of the pick.
    ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"system"_s, u"defaultloc"_s, u"MAIN"_s), 1);
    storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1.5"_s}});
    open();
    pick(u"PO00000001"_s);
    EXPECT_EQ(header(u"s_location_code"_s), u"MAIN"_s);
}

// A second pick replaces every line, also one the clerk changed; on a stored delivery the save
// deletes the stored lines the form no longer shows, even one of the same item.
TEST_F(DeliveryPick, PickingAgainReplacesTheLinesAndTheSaveDeletesTheStoredOnes)
{
    // Both orders contain NAIL on purpose. A delivery holds an item once, so the save has to
    // remove the stored NAIL line before the new one can be inserted.
    storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1.5"_s}, {u"GLUE"_s, u"2"_s, u"4"_s}});
    storeOrder(u"PO00000002"_s, u"OP"_s, u"S002"_s, {{u"NAIL"_s, u"5"_s, u"1.25"_s}, {u"BOLT"_s, u"3"_s, u"2"_s}});
    storeDelivery(u"SDR0000007"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s,
                  {{u"NAIL"_s, u"10"_s, u"4"_s, u"1.5"_s}, {u"GLUE"_s, u"2"_s, u"2"_s, u"4"_s}});
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    rt::Yield();
    // Lines come by item code, so row 2 is NAIL. The typed 7 must be gone after the second pick,
    // which brings that order's own quantity of 5.
    type(*sheet->dw_1, 2, u"d_dr_qty"_s, u"7"_s);
    pick(u"PO00000002"_s);
    EXPECT_EQ(lines(),
              (QStringList{u"BOLT|Bolts M8|PC|3|3|2|SDR0000007"_s, u"NAIL|Nails 2in|BOX|5|5|1.25|SDR0000007"_s}));
    EXPECT_EQ(header(u"s_supplier_name"_s), u"Bolt Brothers"_s);
    // 3 x 2 + 5 x 1.25 = 12.25, the total of the second order's lines alone.
    EXPECT_EQ(header(u"d_total_amount"_s), u"12.25"_s);

    // The answers go by message code: 2 declines the offer to post, 1 accepts whatever else the
    // save asks.
    for (int i = 0; i < 3; ++i) // not posted now
        user.prompter().answer([](const rt::Question &q) { return q.code == u"SYS0000016" ? 2 : 1; });
    sheet->ue_update();
    rt::Yield();
    // GLUE is missing here because the second order does not have it, and NAIL holds the new
    // order's figures rather than the stored 10 and 4.
    EXPECT_EQ(rows(u"SELECT s_item_code, d_qty, d_dr_qty, d_amount FROM supplier_delivery_dtl "
                   "WHERE s_tran_no = 'SDR0000007' ORDER BY 1"_s),
              (QStringList{u"BOLT|3|3|6"_s, u"NAIL|5|5|6.25"_s}));
    EXPECT_EQ(
        value(u"SELECT s_ref_po_no || '|' || s_supplier_code || '|' || d_total_amount FROM supplier_delivery_hdr"_s),
        u"PO00000002|S002|12.25"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_delivery_dtl"_s), u"2"_s) << "no line is left behind";
}

TEST_F(DeliveryPick, NothingChangesWhenThereIsNothingToCopy)
{
    storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1.5"_s}});
    // This order has no lines and the next one names a supplier without a master row. Together
    // with an empty choice they are the three cases in which a pick has nothing to copy.
    storeOrder(u"PO00000002"_s, u"OP"_s, u"S001"_s, {});
    storeOrder(u"PO00000003"_s, u"OP"_s, u"GONE"_s, {{u"NAIL"_s, u"1"_s, u"1"_s}});
    open();
    pick(u"PO00000001"_s);
    // The first pick gives the form contents that a half-done second pick would disturb, such as a
    // cleared line or a changed supplier.
    const QStringList shown = headerShown() + lines();
    for (const QString &choice : {u""_s, u"PO00000002"_s, u"PO00000003"_s}) {
        SCOPED_TRACE(choice.toStdString());
        pick(choice);
        EXPECT_EQ(headerShown() + lines(), shown);
    }
    // The list opened for the first pick and for each of the three others, so these are turned
    // down after the choice, and without a message.
    EXPECT_EQ(browsed.size(), 4);
    EXPECT_TRUE(askedCodes().isEmpty());
}

// A typed order number names a stored order or nothing: a stored one is taken as the pick
// takes it, so the lines are always the named order's own; any other is refused, and the
// delivery keeps the order it had.
TEST_F(DeliveryPick, ATypedOrderNumberIsTakenAsPickedOrRefused)
{
    storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1.5"_s}});
    storeOrder(u"PO00000002"_s, u"OP"_s, u"S002"_s, {{u"BOLT"_s, u"3"_s, u"2"_s}});
    storeOrder(u"PO00000003"_s, u"OP"_s, u"S001"_s, {});
    open();
    pick(u"PO00000001"_s);
    const QStringList shown = headerShown() + lines();
    // The first number belongs to no stored order and the second to an order without lines; each
    // is refused with its own message. Unlike the pick from the list, typing such a number is not
    // passed over in silence.
    for (const QString &typed : {u"10"_s, u"PO00000003"_s}) {
        SCOPED_TRACE(typed.toStdString());
        type(*sheet->dw_2, 1, u"s_ref_po_no"_s, typed);
        EXPECT_EQ(headerShown() + lines(), shown);
    }
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000007"_s, u"SYS0000009"_s}));
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"Ref. P.O. No"_s, u"'10'"_s}))
        << "the field as its label names it, and the code";

    // A stored order takes effect at once: supplier, address and the single line are replaced, and
    // the total becomes 3 x 2 = 6. This supplier has no second address line or telephone number,
    // hence the empty texts.
    type(*sheet->dw_2, 1, u"s_ref_po_no"_s, u"PO00000002"_s);
    EXPECT_EQ(headerShown(), (QStringList{u"S002"_s, u"PO00000002"_s, u"Bolt Brothers"_s, u"3 Dock Rd"_s, u""_s, u""_s,
                                          u"6"_s, u" "_s}));
    EXPECT_EQ(lines(), QStringList{u"BOLT|Bolts M8|PC|3|3|2|SDR0000001"_s});
    EXPECT_EQ(askedCodes().size(), 2);

    // The same order typed in another case is that order, stored as the order spells it.
    type(*sheet->dw_2, 1, u"s_ref_po_no"_s, u"po00000002"_s);
    // The count of messages is still two, so the lower-case number was accepted without a refusal.
    EXPECT_EQ(askedCodes().size(), 2);
    user.prompter().answer([](const rt::Question &q) { return q.code == u"SYS0000016" ? 2 : 1; }); // not posted
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(value(u"SELECT s_ref_po_no FROM supplier_delivery_hdr"_s), u"PO00000002"_s);
}

TEST_F(DeliveryPick, APostedOrLockedDeliveryKeepsItsOrder)
{
    storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1.5"_s}});
    storeDelivery(u"SDR0000007"_s, u"CL"_s, u"PO00000001"_s, u"S001"_s, {{u"GLUE"_s, u"2"_s, u"2"_s, u"4"_s}});
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    rt::Yield();
    // The search button and F1 in the lines both end in ue_button_clicked, which asks
    // orderPickAllowed before it opens the list. Both are tried on the closed delivery.
    pick(u"PO00000001"_s);
    sheet->dw_1->SetFocus();
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F1);
    rt::Yield();
    EXPECT_TRUE(browsed.isEmpty()) << "no list opens";
    EXPECT_EQ(lines(), QStringList{u"GLUE|Wood glue|BTL|2|2|4|SDR0000007"_s});

    // Leaves the closed delivery first, so that the second half tests the lock and not the status.
    sheet->ue_new_form();
    rt::Yield();
    lockedBy(u"bob"_s);
    user.prompter().answer(1);
    // Starting a new delivery meets the other user's lock and raises the notice answered above.
    sheet->ue_new_form();
    rt::Yield();
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});
    // The status is still open, so an open status alone does not allow a pick: the lock has to be
    // looked at too.
    ASSERT_EQ(header(u"c_status"_s), u"OP"_s);
    pick(u"PO00000001"_s);
    EXPECT_TRUE(browsed.isEmpty());
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
}

TEST_F(DeliveryPick, APickedOrderIsSavedAndPostedWithTheDeliveredTotal)
{
    storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1.5"_s}, {u"GLUE"_s, u"4"_s, u"2"_s}});
    open();
    pick(u"PO00000001"_s);
    // 3 x 2 for GLUE and 10 x 1.5 for NAIL make 21, where the full order would bring 23. The two
    // totals differ, so the checks below can tell which one was posted.
    type(*sheet->dw_1, 1, u"d_dr_qty"_s, u"3"_s); // GLUE: 3 of 4
    EXPECT_EQ(header(u"d_total_amount"_s), u"21"_s);
    // Here the offer to post is accepted, since just SYS0000035 is answered with 2. The ten
    // answers allow for however many of the questions come up on the way.
    for (int i = 0; i < 10; ++i)
        user.prompter().answer([](const rt::Question &q) { return q.code == u"SYS0000035" ? 2 : 1; });
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(value(u"SELECT c_status || '|' || d_total_amount FROM supplier_delivery_hdr"_s), u"CL|21"_s);
    // The supplier started at 100 and owes the delivered 21 more.
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S001'"_s), u"121"_s);
    EXPECT_EQ(value(u"SELECT SUM(d_amount) FROM accounts_payable"_s), u"21"_s);
    EXPECT_EQ(books(), QStringList());
}

// One row of the key table: where the cursor stands, which key is pressed on an open or a closed
// delivery, and the commands expected to reach the window. An empty list means that the key must
// do nothing there.
struct KeyCase
{
    const char *name;
    bool lines;  // in dw_1, else in dw_2
    bool closed; // on a posted delivery, else on a new one
    const char16_t *column;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QStringList sent; // what reaches the window
};

// GoogleTest finds this overload by the type's namespace and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

// Presses each key of the table on a real form whose window commands are replaced by recorders, so
// that a key can be tested without saving, posting or opening a list.
class DeliveryKeys : public DeliveryFormFixture, public ::testing::WithParamInterface<KeyCase>
{
protected:
    // The window's commands record that they were sent instead of acting.
    void recordCommands()
    {
        // ue_print is recorded although no key in the table should send it, so an unexpected print
        // would appear in the comparison as well.
        rt::testing::recordEvents(
            sheet, {"ue_update", "ue_new_form", "ue_post_form", "ue_browse", "ue_print", "ue_button_clicked"}, sent);
    }
    QStringList sent;
};

// clang-format off
const KeyCase kKeys[] = {
    {"HeaderF1OnTheOrderPicks", false, false, u"s_ref_po_no", Qt::Key_F1, {},
     {u"ue_button_clicked p_search_s_ref_po_no"_s}},
    {"HeaderF1ElsewhereBrowses", false, false, u"s_remarks", Qt::Key_F1, {}, {u"ue_browse"_s}},
    {"HeaderF2SavesAnOpenDelivery", false, false, u"s_remarks", Qt::Key_F2, {}, {u"ue_update"_s}},
    {"HeaderF2OnAPostedDelivery", false, true, u"s_remarks", Qt::Key_F2, {}, {}},
    {"HeaderF3", false, true, u"s_remarks", Qt::Key_F3, {}, {u"ue_new_form"_s}},
    {"HeaderF5", false, false, u"s_remarks", Qt::Key_F5, {}, {}},
    {"HeaderF12", false, true, u"s_remarks", Qt::Key_F12, {}, {}},
    {"LinesF1Picks", true, false, u"d_unit_cost", Qt::Key_F1, {}, {u"ue_button_clicked p_search_s_ref_po_no"_s}},
    {"LinesF2SavesAnOpenDelivery", true, false, u"d_dr_qty", Qt::Key_F2, {}, {u"ue_update"_s}},
    {"LinesF2OnAPostedDelivery", true, true, u"d_dr_qty", Qt::Key_F2, {}, {}},
    {"LinesF3", true, true, u"d_dr_qty", Qt::Key_F3, {}, {u"ue_new_form"_s}},
    {"LinesF5PostsAnOpenDelivery", true, false, u"d_dr_qty", Qt::Key_F5, {}, {u"ue_post_form"_s}},
    {"LinesF5OnAPostedDelivery", true, true, u"d_dr_qty", Qt::Key_F5, {}, {}},
    {"LinesF12", true, false, u"d_dr_qty", Qt::Key_F12, {}, {}},
    {"LinesShiftF2", true, false, u"d_dr_qty", Qt::Key_F2, Qt::ShiftModifier, {u"ue_update"_s}},
};
// clang-format on

TEST_P(DeliveryKeys, SendTheirCommands)
{
    const KeyCase &c = GetParam();
    // Stored for each case but shown only in the closed ones; the others run on the new, open
    // delivery that the form starts with.
    storeDelivery(u"SDR0000007"_s, u"CL"_s, u"PO00000001"_s, u"S001"_s, {{u"GLUE"_s, u"2"_s, u"2"_s, u"4"_s}});
    open();
    if (c.closed)
        sheet->ue_retrieve(u"SDR0000007"_s);
    // Events posted while the form opened or retrieved have to run before recording starts, or
    // they could be taken for the key's own.
    rt::Yield();
    recordCommands();
    // The casts give both branches the common base type, which the conditional needs in order to
    // yield one reference.
    uo_dw &control = c.lines ? static_cast<uo_dw &>(*sheet->dw_1) : static_cast<uo_dw &>(*sheet->dw_2);
    control.SetFocus();
    control.SetRow(1);
    control.SetColumn(QString::fromUtf16(c.column));
    rt::testing::pressKey(control, c.key, c.modifiers);
    // Most of the keys post their command instead of running it, so nothing of theirs is recorded
    // until the queue has been worked off.
    rt::Yield();
    EXPECT_EQ(sent, c.sent);
    if (c.lines) {
        // The line is noted before the key is looked at, so this holds for F12 too, which sends
        // nothing.
        EXPECT_EQ(sheet->dw_1->i_l_clicked_row, 1) << "every key notes the line the cursor is on";
    }
}

// Names each test after its case. GoogleTest requires these names to be unique and free of spaces
// and punctuation, which a new row in the table must respect.
INSTANTIATE_TEST_SUITE_P(Keys, DeliveryKeys, ::testing::ValuesIn(kKeys),
                         [](const auto &param) { return std::string(param.param.name); });

using DeliveryFieldKeys = DeliveryFormFixture;

TEST_F(DeliveryFieldKeys, EnterMovesInTheLinesAndTheHeaderInScreenOrder)
{
    open();
    uo_dw &lines = *sheet->dw_1;
    lines.SetFocus();
    lines.SetRow(1);
    lines.SetColumn(u"d_dr_qty"_s);
    // The result 1 says that the key has been dealt with. The move itself is posted, so the column
    // changes only after rt::Yield.
    EXPECT_EQ(rt::triggerEvent(&lines, "ue_key_down", rt::key::Enter, 0), 1);
    rt::Yield();
    EXPECT_EQ(lines.GetColumnName(), u"d_unit_cost"_s);
    EXPECT_EQ(rt::triggerEvent(&lines, "ue_key_down", rt::key::Enter, rt::keyflag::Shift), 1);
    rt::Yield();
    EXPECT_EQ(lines.GetColumnName(), u"d_dr_qty"_s);

    // The header's fields that take typing, as they stand on the screen; the supplier's name
    // and address beside them only show what the order brought.
    sheet->dw_2->SetFocus();
    sheet->dw_2->SetColumn(u"dt_date"_s);
    QStringList reached;
    for (int i = 0; i < 4; ++i) {
        rt::testing::pressKey(*sheet->dw_2, Qt::Key_Return);
        rt::Yield();
        reached << sheet->dw_2->GetColumnName();
    }
    EXPECT_EQ(reached, (QStringList{u"s_supplier_code"_s, u"s_ref_po_no"_s, u"s_ref_form_no"_s, u"s_remarks"_s}));
}

// F2 in the lines brings the last changed line's amount and the header total up to date
// before the save runs.
TEST_F(DeliveryFieldKeys, F2InTheLinesRecomputesBeforeTheSave)
{
    open();
    picked(u"PO00000001"_s, {{u"NAIL"_s, u"10"_s, u"10"_s, u"2.5"_s}, {u"GLUE"_s, u"4"_s, u"4"_s, u"2"_s}});
    // An ordinary item change refigures the line at once: 4 x 2.5 = 10. It also makes row 1 the
    // last changed line, the one that F2 refigures.
    type(*sheet->dw_1, 1, u"d_dr_qty"_s, u"4"_s);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"d_amount"_s), u"10"_s);
    sheet->dw_1->SetItem(1, u"d_unit_cost"_s, u"3"_s); // as a script does: no item change
    QStringList seen;
    // Stands in for the save and notes the amounts it would have found. The key handler posts
    // ue_update but triggers the refiguring directly, so the amounts are already new when this
    // script runs.
    rt::setScript(sheet, "ue_update", [&](const rt::EventArgs &) -> long {
        seen << text(*sheet->dw_1, 1, u"d_amount"_s) << header(u"d_total_amount"_s);
        return 0;
    });
    sheet->dw_1->SetFocus();
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F2);
    rt::Yield();
    // The line is 4 x 3 = 12, and with GLUE's 4 x 2 = 8 the header comes to 20. Without the
    // refiguring the line would still show 10.
    EXPECT_EQ(seen, (QStringList{u"12"_s, u"20"_s}));
}

TEST_F(DeliveryFieldKeys, EscClosesTheSheetFromEitherControl)
{
    open();
    sheet->dw_2->SetFocus();
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_Escape);
    rt::Yield();
    // The sheet may already be destroyed once the events have run, so the pointer is tested before
    // the window is asked.
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
}

} // namespace
} // namespace deliverytest
