// Allocation over cost layers and the layer update, through the posting controls.
#include "gridex/control/unit_of_work.h"
#include "posting/testing/posting_test_fixture.h"
#include "posting/uo_check_inv_qty.h"
#include "posting/uo_update_remaining_inv.h"

#include <functional>

namespace postingtest {
namespace {

// Renders each row as one string, so a failed comparison shows the whole allocation: layer/line,
// item, quantity, @cost, reference. A null cost prints as nothing after the @.
QStringList described(const posting::AllocationRows &rows)
{
    QStringList out;
    for (const posting::AllocationRow &r : rows)
        out << u"%1/%2 %3 %4 @%5 %6"_s.arg(r.s_system_tran_no)
                   .arg(r.i_no)
                   .arg(r.s_item_code, r.d_qty.toString(), r.d_unit_cost.toString(), r.s_ref_rcv_no);
    return out;
}

// One quantity to allocate against the fixture's layers, with the code ue_check must return and
// what it must leave in its output arguments.
struct AllocationCase
{
    const char *label;
    const char *qty; // null: a null quantity
    int expectedCode;
    const char *expectedMessage;
    const char *expectedArg;
    QStringList expectedRows; // when the code is 0; otherwise the rows stay as passed
};

class Allocation : public PostingTest
{
protected:
    // Open stock of A is 4 + 10 = 14 units. The later layer is inserted first, so insertion order
    // would give the wrong answer. The consumed layer is A's oldest, so failing to skip it would
    // show, and B's still older 50 units would show up if the read were not limited to the item.
    void SetUp() override
    {
        PostingTest::SetUp();
        // Two layers of A on different dates (the later one received first) and in different
        // places, a consumed layer, and a layer of another item.
        layer(u"SYS0000002"_s, 1, u"A"_s, u"2026-01-05"_s, u"10"_s, u"10"_s, u"BACK"_s);
        layer(u"SYS0000001"_s, 1, u"A"_s, u"2026-01-01"_s, u"6"_s, u"4"_s);
        layer(u"SYS0000000"_s, 1, u"A"_s, u"2025-12-01"_s, u"3"_s, u"0"_s);
        layer(u"SYS0000003"_s, 1, u"B"_s, u"2025-01-01"_s, u"50"_s, u"50"_s);
    }
    posting::uo_check_inv_qty check;
};

// All cases share the same untouched layers, because ue_check only allocates and never lowers a
// layer. The quantities sit around the bounds: 4 just empties the oldest layer, 14 takes
// everything open, and 15 is one unit short.
TEST_F(Allocation, TakesLayersOldestFirstOrRefuses)
{
    // The text of the row placed in the list before each call. Finding it afterwards proves the
    // list was left alone, where an empty list could not tell that from being cleared.
    const QStringList passed{u"caller's/0 X 1 @ caller's"_s};
    const AllocationCase cases[] = {
        {"spans two layers",
         "12",
         0,
         "",
         "",
         {u"SYS0000001/1 A 4 @7.25 SYS0000001"_s, u"SYS0000002/1 A 8 @7.25 SYS0000002"_s}},
        {"exactly the oldest layer", "4", 0, "", "", {u"SYS0000001/1 A 4 @7.25 SYS0000001"_s}},
        {"every open unit",
         "14",
         0,
         "",
         "",
         {u"SYS0000001/1 A 4 @7.25 SYS0000001"_s, u"SYS0000002/1 A 10 @7.25 SYS0000002"_s}},
        {"a fraction", "0.5", 0, "", "", {u"SYS0000001/1 A 0.5 @7.25 SYS0000001"_s}},
        {"short", "15", 1, "SYS0000017", "A", passed},
        {"zero is refused", "0", -1, "SYS0000011", "Qty", passed},
        {"negative is refused", "-2", -1, "SYS0000011", "Qty", passed},
        {"null is refused", nullptr, -1, "SYS0000011", "Qty", passed},
    };
    for (const AllocationCase &c : cases) {
        SCOPED_TRACE(c.label);
        posting::AllocationRows rows{{u"caller's"_s, 0, u"X"_s, rt::Decimal(1), rt::Value(), u"caller's"_s}};
        QString message = u"before"_s;
        QString arg = u"before"_s;
        const rt::Value qty = c.qty ? rt::Value(*rt::Decimal::parse(QString::fromLatin1(c.qty)))
                                    : rt::Value::null(rt::ValueType::Decimal);
        EXPECT_EQ(check.ue_check(u"A"_s, rt::Value(*rt::Decimal::parse(u"7.25"_s)), qty, rows, message, arg),
                  c.expectedCode);
        EXPECT_EQ(described(rows), c.expectedCode == 0 ? c.expectedRows : passed);
        // Message and argument are written only when the code is not 0; on success they still hold
        // the text set before the call.
        EXPECT_EQ(message, c.expectedCode == 0 ? u"before"_s : QString::fromLatin1(c.expectedMessage));
        EXPECT_EQ(arg, c.expectedCode == 0 ? u"before"_s : QString::fromLatin1(c.expectedArg));
        // A refused quantity returns before the lock is taken, so a transaction may not be open
        // here. Where one is, ending it lets the next case start afresh.
        if (sqlca.inTransaction())
            sqlca.rollback();
    }
}

// Finding no layers is a shortage, code 1, and not a read failure, code -1: the walk has no rows,
// so the one unit needed stays uncovered.
TEST_F(Allocation, AnItemWithoutOpenLayersIsShort)
{
    posting::AllocationRows rows;
    QString message, arg;
    EXPECT_EQ(check.ue_check(u"NONE"_s, rt::Value(), rt::Value(1), rows, message, arg), 1);
    EXPECT_EQ(message, u"SYS0000017"_s);
    EXPECT_EQ(arg, u"NONE"_s);
    EXPECT_TRUE(rows.empty());
}

// The layers are inserted in exactly the reverse of the expected order. Asking for a lower-case
// item also shows that the lookup ignores case, and that the rows carry the code as asked for, not
// as stored.
TEST_F(Allocation, SameDateLayersGoBySystemNumberThenLine)
{
    given(u"DELETE FROM inventory"_s);
    layer(u"SYS0000009"_s, 1, u"A"_s, u"2026-02-01"_s, u"1"_s, u"1"_s);
    layer(u"SYS0000008"_s, 2, u"A"_s, u"2026-02-01"_s, u"1"_s, u"1"_s);
    layer(u"SYS0000008"_s, 1, u"A"_s, u"2026-02-01"_s, u"1"_s, u"1"_s);
    posting::AllocationRows rows;
    QString message, arg;
    ASSERT_EQ(check.ue_check(u"a"_s, rt::Value(1), rt::Value(3), rows, message, arg), 0);
    EXPECT_EQ(described(rows), (QStringList{u"SYS0000008/1 a 1 @1 SYS0000008"_s, u"SYS0000008/2 a 1 @1 SYS0000008"_s,
                                            u"SYS0000009/1 a 1 @1 SYS0000009"_s}));
}

// With one unit in each of 120 layers, 120 units need 120 rows. All share a date, so the system
// number alone decides which comes last.
TEST_F(Allocation, TakesAsManyLayersAsItNeeds)
{
    given(u"DELETE FROM inventory"_s);
    for (int i = 1; i <= 120; ++i)
        layer(systemNo(i), 1, u"A"_s, u"2026-03-01"_s, u"1"_s, u"1"_s);
    posting::AllocationRows rows;
    QString message, arg;
    ASSERT_EQ(check.ue_check(u"A"_s, rt::Value(2), rt::Value(120), rows, message, arg), 0);
    ASSERT_EQ(rows.size(), 120u);
    EXPECT_EQ(rows.back().s_system_tran_no, u"SYS0000120"_s);
    // The first call only allocated, so the same 120 units are still there and 121 is one too
    // many.
    EXPECT_EQ(check.ue_check(u"A"_s, rt::Value(2), rt::Value(121), rows, message, arg), 1);
}

TEST_F(Allocation, ReadsTheLayersUnderTheWriteLock)
{
    posting::AllocationRows rows;
    QString message, arg;
    ASSERT_EQ(check.ue_check(u"A"_s, rt::Value(1), rt::Value(1), rows, message, arg), 0);
    // A successful allocation leaves its transaction open; the caller has to commit or roll it
    // back, and the lock lasts until then.
    EXPECT_TRUE(sqlca.inTransaction());
    auto other = db.connectAnother(50);
    EXPECT_EQ(other->execute(u"UPDATE inventory SET d_remaining_qty = 0 WHERE s_item_code = 'A'"_s), -1)
        << "another program cannot take the layers between this posting's read and its save";
}

// The first line's 5 units take 4 from SYS0000001 and 1 from SYS0000002, leaving 0 and 9. The
// second read sees these uncommitted changes, so it skips the emptied layer and finds 9 units.
TEST_F(Allocation, LayersAlreadyTakenByThisPostingCountAgainstTheNextLine)
{
    posting::uo_update_remaining_inv layers;
    posting::AllocationRows rows;
    QString message, arg;
    ASSERT_EQ(check.ue_check(u"A"_s, rt::Value(1), rt::Value(5), rows, message, arg), 0);
    for (const posting::AllocationRow &r : rows)
        ASSERT_EQ(layers.ue_update(r.s_system_tran_no, long(r.i_no), r.s_item_code, rt::Value(r.d_qty), u"-"_s), 1);
    ASSERT_EQ(check.ue_check(u"A"_s, rt::Value(1), rt::Value(9), rows, message, arg), 0);
    EXPECT_EQ(described(rows), QStringList{u"SYS0000002/1 A 9 @1 SYS0000002"_s});
    EXPECT_EQ(check.ue_check(u"A"_s, rt::Value(1), rt::Value(10), rows, message, arg), 1)
        << "only 9 units are left once the first line is counted";
}

// Tests ue_update without an allocation before it, on two layers of A with 6 and 10 units
// remaining.
class LayerUpdate : public PostingTest
{
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        layer(u"SYS0000001"_s, 1, u"A"_s, u"2026-01-01"_s, u"10"_s, u"6"_s);
        layer(u"SYS0000002"_s, 1, u"A"_s, u"2026-01-02"_s, u"10"_s, u"10"_s);
    }
    // The calls of one posting, committed together as the form's save commits them; false when
    // a call failed (everything is rolled back then).
    bool posted(const std::function<bool()> &calls)
    {
        // A failed call short-circuits the commit, so the unit goes out of scope uncommitted.
        gridex::UnitOfWork unit(sqlca);
        return calls() && unit.commit();
    }
    QString remaining(int system)
    {
        return value(u"SELECT d_remaining_qty FROM inventory WHERE s_system_tran_no = '%1'"_s.arg(systemNo(system)));
    }
    posting::uo_update_remaining_inv layers;
};

// Only "+" adds, giving 6 + 2 = 8; "-", an unknown type and a null type all give 6 - 2 = 4.
TEST_F(LayerUpdate, AddsOnPlusAndSubtractsOtherwise)
{
    const std::pair<QString, const char *> cases[] = {{u"-"_s, "4"}, {u"+"_s, "8"}, {u"x"_s, "4"}, {QString(), "4"}};
    for (const auto &[type, expected] : cases) {
        SCOPED_TRACE(type.isNull() ? "null" : qPrintable(type));
        ASSERT_TRUE(posted([&] { return layers.ue_update(u"SYS0000001"_s, 1, u"A"_s, rt::Value(2), type) == 1; }))
            << qPrintable(layers.uf_error_text());
        EXPECT_EQ(rows(u"SELECT d_qty, d_remaining_qty FROM inventory WHERE s_system_tran_no = 'SYS0000001'"_s),
                  QStringList{u"10|"_s + QString::fromLatin1(expected)})
            << "only the remaining quantity changes";
        // Puts the layer back to 6, so each case starts from the same quantity.
        given(u"UPDATE inventory SET d_remaining_qty = 6 WHERE s_system_tran_no = 'SYS0000001'"_s);
    }
}

// The first layer goes 6 - 2 - 0.5 = 3.5 and the second 10 - 3 = 7. The third call names the first
// layer in lower case, so it must match the same row and start from the 4 left by the first call.
TEST_F(LayerUpdate, ALayerLoweredTwiceKeepsBothChangesAndEveryLayerIsWritten)
{
    ASSERT_TRUE(posted([&] {
        return layers.ue_update(u"SYS0000001"_s, 1, u"A"_s, rt::Value(2), u"-"_s) == 1
               && layers.ue_update(u"SYS0000002"_s, 1, u"A"_s, rt::Value(3), u"-"_s) == 1
               && layers.ue_update(u"sys0000001"_s, 1, u"a"_s, rt::Value(*rt::Decimal::parse(u"0.5"_s)), u"-"_s) == 1;
    })) << qPrintable(layers.uf_error_text());
    EXPECT_EQ(remaining(1), u"3.5"_s);
    EXPECT_EQ(remaining(2), u"7"_s);
}

// Each refused change must fail the posting and leave the exact reason in uf_error_text, naming
// the layer by its full key.
TEST_F(LayerUpdate, RefusesWhatWouldBreakALayer)
{
    struct Case
    {
        const char *label;
        QString system;
        QString item;
        rt::Value qty;
        const char *why;
    };
    const Case cases[] = {
        {"no such layer", u"SYS0000009"_s, u"A"_s, rt::Value(1),
         "inventory has no row with s_system_tran_no SYS0000009, i_no 1, s_item_code A"},
        {"the whole key is compared", u"SYS0000001"_s, u"B"_s, rt::Value(1),
         "inventory has no row with s_system_tran_no SYS0000001, i_no 1, s_item_code B"},
        {"below zero", u"SYS0000001"_s, u"A"_s, rt::Value(*rt::Decimal::parse(u"6.0001"_s)),
         "inventory: d_remaining_qty of s_system_tran_no SYS0000001, i_no 1, s_item_code A would fall below zero "
         "(6 stored, -6.0001 the change)"},
        {"no quantity", u"SYS0000001"_s, u"A"_s, rt::Value::null(rt::ValueType::Decimal),
         "inventory: no quantity or amount to post to d_remaining_qty of s_system_tran_no SYS0000001, i_no 1, "
         "s_item_code A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(posted([&] { return layers.ue_update(c.system, 1, c.item, c.qty, u"-"_s) == 1; }));
        EXPECT_EQ(layers.uf_error_text(), QString::fromLatin1(c.why));
    }
    // Read after all the refusals, this shows that none of them changed the layer.
    EXPECT_EQ(remaining(1), u"6"_s);
    // Zero is the lowest quantity allowed: taking 6 of 6 passes where 6.0001 was refused. It also
    // shows the control still works after earlier failures.
    EXPECT_TRUE(posted([&] { return layers.ue_update(u"SYS0000001"_s, 1, u"A"_s, rt::Value(6), u"-"_s) == 1; }))
        << "the whole layer may be taken";
    EXPECT_EQ(remaining(1), u"0"_s);
}

TEST_F(LayerUpdate, UnitsAnotherProgramTookFirstAreNotTakenAgain)
{
    // The posting allocated 2 of the 6 units; another program took 5 of them before the
    // posting's write: the layer is not taken below zero, and the other program's change stays.
    given(u"UPDATE inventory SET d_remaining_qty = 1 WHERE s_system_tran_no = 'SYS0000001'"_s);
    // The check uses the quantity stored when the write happens: 1 - 2 would be below zero, so the
    // change is refused.
    EXPECT_FALSE(posted([&] { return layers.ue_update(u"SYS0000001"_s, 1, u"A"_s, rt::Value(2), u"-"_s) == 1; }));
    EXPECT_TRUE(layers.uf_error_text().contains(u"would fall below zero (1 stored"_s))
        << qPrintable(layers.uf_error_text());
    EXPECT_EQ(remaining(1), u"1"_s);
}

} // namespace
} // namespace postingtest
