#include "transaction/receiving/testing/receiving_test_fixture.h"

#include "testing/fault_injection.h"
#include "ui/data_store_model.h"

#include <functional>
#include <ostream>

namespace receivingtest {
namespace {

class ReceivingValidation : public ReceivingFixture
{
public:
    using ReceivingFixture::type;
    // A line set by the program as a clerk's typing would leave it.
    void line(int row, const rt::Value &item, const rt::Value &qty, const rt::Value &cost)
    {
        while (sheet->dw_1->RowCount() < row)
            sheet->ue_insert();
        sheet->dw_1->SetItem(row, u"s_item_code"_s, item);
        sheet->dw_1->SetItem(row, u"d_qty"_s, qty);
        sheet->dw_1->SetItem(row, u"d_unit_cost"_s, cost);
    }

protected:
    // The "REM" counter and its lock, as "last number|locked".
    QString counter()
    {
        return value(u"SELECT COALESCE(s_last_tran_no, '') || '|' || c_locked FROM transaction_parameter "
                     "WHERE s_form_name = 'REM'"_s);
    }
    // Saves from the menu; the number message is answered, the posting declined.
    void save()
    {
        user.prompter().answer(1);
        user.prompter().answer(2);
        frame->ue_update();
        rt::Yield();
    }
};

struct RefusedCase
{
    const char *name;
    std::function<void(ReceivingValidation &, w_receiving_entry &)> prepare;
    QString code;
    QString extra;
    QString control; // where the cursor goes: "dw_2" or "dw_1", with the row and column
    int row;
    QString column;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedSave : public ReceivingValidation, public ::testing::WithParamInterface<RefusedCase>
{
};

const rt::Value kNull = rt::Value::null(rt::ValueType::Decimal);

// clang-format off
const RefusedCase kRefused[] = {
    {"BlankSupplier",
     [](ReceivingValidation &t, w_receiving_entry &w) {
         w.dw_2->SetItem(1, u"s_supplier_code"_s, u"   "_s);
         t.line(1, u"NAIL"_s, 1, 1);
     },
     u"SYS0000003"_s, u"Supplier Code"_s, u"dw_2"_s, 1, u"s_supplier_code"_s},
    {"ClearedDate",
     [](ReceivingValidation &t, w_receiving_entry &w) {
         w.dw_2->SetItem(1, u"s_supplier_code"_s, u"S001"_s);
         t.line(1, u"NAIL"_s, 1, 1);
         t.type(*w.dw_2, 1, u"dt_date"_s, QString());
     },
     u"SYS0000003"_s, u"Date"_s, u"dw_2"_s, 1, u"dt_date"_s},
    {"ItemCodesAreCheckedBeforeQuantities",
     [](ReceivingValidation &t, w_receiving_entry &w) {
         w.dw_2->SetItem(1, u"s_supplier_code"_s, u"S001"_s);
         t.line(1, u"NAIL"_s, -1, 1);
         t.line(2, u" "_s, 1, 1);
     },
     u"SYS0000003"_s, u"Item code"_s, u"dw_1"_s, 2, u"s_item_code"_s},
    {"NegativeQuantity",
     [](ReceivingValidation &t, w_receiving_entry &w) {
         w.dw_2->SetItem(1, u"s_supplier_code"_s, u"S001"_s);
         t.line(1, u"NAIL"_s, 1, 1);
         t.line(2, u"GLUE"_s, rt::Decimal::parse(u"-0.01"_s).value(), -5);
     },
     u"SYS0000011"_s, u"Quantity."_s, u"dw_1"_s, 2, u"d_qty"_s},
    {"MissingQuantity",
     [](ReceivingValidation &t, w_receiving_entry &w) {
         w.dw_2->SetItem(1, u"s_supplier_code"_s, u"S001"_s);
         t.line(1, u"NAIL"_s, kNull, 1);
     },
     u"SYS0000011"_s, u"Quantity."_s, u"dw_1"_s, 1, u"d_qty"_s},
    // Nothing received: refused as the issuance refuses it, so no layer of 0 sets a last cost.
    {"ZeroQuantity",
     [](ReceivingValidation &t, w_receiving_entry &w) {
         w.dw_2->SetItem(1, u"s_supplier_code"_s, u"S001"_s);
         t.line(1, u"NAIL"_s, 1, 1);
         t.line(2, u"GLUE"_s, 0, 3);
     },
     u"SYS0000011"_s, u"Quantity."_s, u"dw_1"_s, 2, u"d_qty"_s},
    {"NegativeUnitCost",
     [](ReceivingValidation &t, w_receiving_entry &w) {
         w.dw_2->SetItem(1, u"s_supplier_code"_s, u"S001"_s);
         t.line(1, u"NAIL"_s, 1, rt::Decimal::parse(u"-0.01"_s).value());
     },
     u"SYS0000011"_s, u"Unit cost"_s, u"dw_1"_s, 1, u"d_unit_cost"_s},
};
// clang-format on

TEST_P(RefusedSave, NothingIsWrittenAndTheCursorGoesToTheField)
{
    const RefusedCase &c = GetParam();
    open();
    c.prepare(*this, *sheet);
    user.prompter().answer(1);
    frame->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{c.code});
    EXPECT_EQ(user.prompter().asked().value(0).extras, QStringList{c.extra});
    if (c.code == u"SYS0000011"_s) {
        EXPECT_EQ(user.prompter().asked().value(0).text.endsWith(u"\n\nEnter zero or more, then save again."_s),
                  c.column == u"d_unit_cost"_s)
            << "receiving takes a unit cost of zero, never a quantity of zero";
    }
    const uo_dw &control = c.control == u"dw_2" ? static_cast<uo_dw &>(*sheet->dw_2) : *sheet->dw_1;
    EXPECT_EQ(control.GetRow(), c.row);
    EXPECT_EQ(control.GetColumnName(), c.column);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_hdr"_s), u"0"_s);
    EXPECT_EQ(counter(), u"|Y"_s) << "no number was stored; the form keeps its lock";
    EXPECT_FALSE(sqlca.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedSave, ::testing::ValuesIn(kRefused),
                         [](const auto &param) { return std::string(param.param.name); });

TEST_F(ReceivingValidation, ADocumentWithoutLinesGetsAFreshLineAfterTheMessage)
{
    open();
    type(*sheet->dw_2, 1, u"s_supplier_code"_s, u"S001"_s);
    sheet->ue_insert();
    user.prompter().answer(1);
    frame->ue_update();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000009"_s});
    EXPECT_EQ(sheet->dw_1->RowCount(), 0) << "the untouched lines are gone";
    rt::Yield();
    ASSERT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::New);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_hdr"_s), u"0"_s);
}

TEST_F(ReceivingValidation, UntouchedLinesAreDroppedAndAZeroCostIsAccepted)
{
    open();
    sheet->dw_2->SetItem(1, u"s_supplier_code"_s, u"S001"_s);
    line(1, u"NAIL"_s, 1, 2);
    sheet->ue_insert();
    line(3, u"GLUE"_s, 3, 0);
    sheet->ue_insert();
    sheet->ue_insert();
    save();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s}));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_qty, d_unit_cost, d_amount FROM receiving_dtl ORDER BY 1"_s),
              (QStringList{u"GLUE|3|0|0"_s, u"NAIL|1|2|2"_s}));
}

TEST_F(ReceivingValidation, TheFinalNumberIsDrawnAtTheFirstSave)
{
    open();
    EXPECT_EQ(header(u"s_tran_no"_s), u"REM0000001"_s);
    // Another clerk saved a document under that number meanwhile.
    exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'REM0000001' WHERE s_form_name = 'REM'"_s});
    fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}, {u"GLUE"_s, u"1"_s, u"6"_s}});
    save();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s}));
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"TRAN No."_s, u"REM0000002"_s}));
    EXPECT_EQ(rows(u"SELECT s_tran_no FROM receiving_hdr UNION ALL SELECT s_tran_no FROM receiving_dtl"_s),
              (QStringList{u"REM0000002"_s, u"REM0000002"_s, u"REM0000002"_s}));
    EXPECT_EQ(counter(), u"REM0000002|N"_s) << "the number is stored and the lock released with the document";
    EXPECT_EQ(header(u"s_tran_no"_s), u"REM0000002"_s);

    // A later save of the same document keeps its number and leaves the counter alone.
    exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'REM0000005' WHERE s_form_name = 'REM'"_s});
    type(*sheet->dw_2, 1, u"s_remarks"_s, u"second delivery"_s);
    user.prompter().answer(2);
    frame->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes().mid(2), QStringList{u"SYS0000016"_s}) << "no number message";
    EXPECT_EQ(value(u"SELECT s_remarks FROM receiving_hdr WHERE s_tran_no = 'REM0000002'"_s), u"second delivery"_s);
    EXPECT_EQ(counter(), u"REM0000005|N"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(ReceivingValidation, ANumberThatCannotBeStoredStopsTheSave)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    // The counter's read, the lock, then the counter's write.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        user.prompter().answer(1);
        {
            rt::testing::FaultInjection fault(sqlca, k);
            frame->ue_update();
            EXPECT_TRUE(fault.fired());
        }
        rt::Yield();
        EXPECT_EQ(askedCodes().last(), u"SYS0000001"_s);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_hdr"_s), u"0"_s);
        EXPECT_EQ(counter(), u"|Y"_s);
        EXPECT_FALSE(sqlca.inTransaction());
        EXPECT_FALSE(sheet->i_b_send_update_message);
    }
    save();
    EXPECT_EQ(value(u"SELECT s_tran_no FROM receiving_hdr"_s), u"REM0000001"_s) << "the retry saves";
    EXPECT_EQ(counter(), u"REM0000001|N"_s);
}

TEST_F(ReceivingValidation, TheSaveTakesEveryAmountFromTheLinesAsStored)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    sheet->dw_2->SetItem(1, u"d_total_amount"_s, 999);
    // A quantity still in the edit when Save is chosen from the menu.
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetRow(1);
    sheet->dw_1->SetColumn(u"d_qty"_s);
    rt::testing::typeText(*sheet->dw_1, u"6"_s);
    save();
    EXPECT_EQ(rows(u"SELECT d_qty, d_amount FROM receiving_dtl"_s), QStringList{u"6|15"_s});
    EXPECT_EQ(value(u"SELECT d_total_amount FROM receiving_hdr"_s), u"15"_s);
}

// A typed figure that storage would keep as another number is refused when its field is left,
// naming the field: the text stays in the field with the cursor, so the correction typed next
// goes there. Left there, it stops the save at F2, told again: nothing is saved or posted with
// the value the field held before, on a new document as on one saved before.
TEST_F(ReceivingValidation, AFigureStorageWouldChangeIsRefusedAndStopsTheSave)
{
    const struct
    {
        const char *column;
        const char *typed;
        const char *told;
    } cases[] = {
        {"d_qty", "0.00005",
         "\"0.00005\" has more decimal places than Quantity takes (4). Correct Quantity or clear it: nothing is "
         "saved with this value."},
        {"d_unit_cost", "12,34",
         "\"12,34\" is not a valid number for Unit cost: a comma goes only where the thousands begin (1,234.50). "
         "Correct Unit cost or clear it: nothing is saved with this value."},
    };
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    for (const bool savedBefore : {false, true}) {
        if (savedBefore)
            save();
        const QStringList stored = rows(u"SELECT d_qty, d_unit_cost, d_amount FROM receiving_dtl"_s);
        ASSERT_EQ(stored, savedBefore ? QStringList{u"4|2.5|10"_s} : QStringList{});
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (savedBefore ? " saved before" : " new"));
            const QString column = QString::fromLatin1(c.column);
            user.prompter().answer(1);
            type(*sheet->dw_1, 1, column, QString::fromLatin1(c.typed));
            ASSERT_FALSE(user.prompter().asked().isEmpty());
            EXPECT_EQ(user.prompter().asked().last().text, QString::fromLatin1(c.told));
            EXPECT_EQ(sheet->dw_1->GetColumnName(), column) << "the Tab that left it is spent";
            EXPECT_EQ(sheet->dw_1->GetText(), QString::fromLatin1(c.typed));

            const qsizetype asked = user.prompter().asked().size();
            user.prompter().answer(1);
            rt::testing::pressKey(*sheet->dw_1, Qt::Key_F2);
            rt::Yield();
            ASSERT_EQ(user.prompter().asked().size(), asked + 1) << "told again, and nothing else asked";
            EXPECT_EQ(user.prompter().asked().last().text, QString::fromLatin1(c.told));
            EXPECT_EQ(rows(u"SELECT d_qty, d_unit_cost, d_amount FROM receiving_dtl"_s), stored);
            EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory"_s), u"0"_s) << "nothing posted";
            EXPECT_EQ(sheet->dw_1->GetColumnName(), column);
            EXPECT_EQ(sheet->dw_1->GetText(), QString::fromLatin1(c.typed));
            EXPECT_EQ(text(*sheet->dw_1, 1, u"d_qty"_s) + u'|' + text(*sheet->dw_1, 1, u"d_unit_cost"_s), u"4|2.5"_s);

            // The correction goes into the field the refusal kept.
            rt::testing::typeText(*sheet->dw_1, column == u"d_qty" ? u"4"_s : u"2.5"_s);
            rt::testing::pressKey(*sheet->dw_1, Qt::Key_Tab);
            rt::Yield();
            EXPECT_EQ(text(*sheet->dw_1, 1, u"d_qty"_s) + u'|' + text(*sheet->dw_1, 1, u"d_unit_cost"_s), u"4|2.5"_s);
        }
    }
    save();
    EXPECT_EQ(rows(u"SELECT d_qty, d_unit_cost, d_amount FROM receiving_dtl"_s), QStringList{u"4|2.5|10"_s});
}

// A line's item code that names nothing, still in its field at F2, is told once and stops the
// save: the document is not saved without that line, and the code stays for the clerk to
// correct.
TEST_F(ReceivingValidation, AnItemCodeNamingNothingStillInItsFieldStopsTheSave)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    sheet->ue_insert();
    rt::Yield();
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetRow(2);
    sheet->dw_1->SetColumn(u"s_item_code"_s);
    rt::testing::typeText(*sheet->dw_1, u"NOPE"_s);
    user.prompter().answer(1);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_hdr"_s), u"0"_s);
    EXPECT_EQ(sheet->dw_1->GetRow(), 2);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_item_code"_s);
    EXPECT_EQ(sheet->dw_1->GetText(), u"NOPE"_s);
}

QString shown(uo_dw &control, int row, const QString &column)
{
    return control.model().displayText(row, control.model().columnOf(column));
}

// A save refused for a unit cost left blank leaves the line's amount and the total following
// the fields as they are: the cost left blank, still in the edit at the save, or cleared in
// the edit of a document saved before; they follow it already while the refusal is on screen.
TEST_F(ReceivingValidation, ARefusedSaveLeavesTheAmountsFollowingTheirFields)
{
    const auto amounts = [this] {
        return shown(*sheet->dw_1, 1, u"d_amount"_s) + u'|' + shown(*sheet->dw_2, 1, u"d_total_amount"_s);
    };
    enum class Cleared { AndLeft, InTheEdit, AfterASave };
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"3"_s, u"5"_s}});
    for (const Cleared cleared : {Cleared::AndLeft, Cleared::InTheEdit, Cleared::AfterASave}) {
        SCOPED_TRACE(int(cleared));
        type(*sheet->dw_1, 1, u"d_unit_cost"_s, u"5"_s);
        ASSERT_EQ(text(*sheet->dw_1, 1, u"d_amount"_s) + u'|' + header(u"d_total_amount"_s), u"15|15"_s);
        if (cleared == Cleared::AfterASave)
            save();
        if (cleared == Cleared::AndLeft) {
            type(*sheet->dw_1, 1, u"d_unit_cost"_s, QString());
        } else {
            sheet->dw_1->SetFocus();
            sheet->dw_1->SetRow(1);
            sheet->dw_1->SetColumn(u"d_unit_cost"_s);
            rt::testing::pressKey(*sheet->dw_1, Qt::Key_Backspace);
        }
        QString shownAtTheRefusal;
        user.prompter().answer([&](const rt::Question &) {
            shownAtTheRefusal = amounts();
            return 1;
        });
        rt::testing::pressKey(*sheet->dw_1, Qt::Key_F2);
        rt::Yield();
        EXPECT_EQ(askedCodes().last(), u"SYS0000011"_s);
        EXPECT_EQ(shownAtTheRefusal, u"|.00"_s);
        EXPECT_EQ(text(*sheet->dw_1, 1, u"d_amount"_s) + u'|' + header(u"d_total_amount"_s), u"null|0"_s);
        EXPECT_EQ(amounts(), u"|.00"_s);
        EXPECT_EQ(rows(u"SELECT d_unit_cost, d_amount FROM receiving_dtl"_s),
                  cleared == Cleared::AfterASave ? QStringList{u"5|15"_s} : QStringList{});
    }
}

// A line whose amount would pass the largest amount kept is refused naming its field and line.
TEST_F(ReceivingValidation, ALineAmountPastTheLargestKeptIsToldByItsFieldAndLine)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"1"_s, u"1"_s}, {u"GLUE"_s, u"99999999999"_s, u"2"_s}});
    user.prompter().answer(1);
    frame->ue_update();
    rt::Yield();
    ASSERT_FALSE(user.prompter().asked().isEmpty());
    const QString told = user.prompter().asked().last().extras.join(u'\n');
    EXPECT_TRUE(told.contains(u"Amount on line 2, 199,999,999,998.00, is larger than the largest amount kept"_s))
        << qPrintable(told);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_hdr"_s), u"0"_s);
}

TEST_F(ReceivingValidation, ThePayablesOfAPostingAddUpToTheTotalAtFourPlaces)
{
    open();
    // Each line comes to 0.00005: stored as 0.0001, so the total is their sum, 0.0002.
    fill(u"S001"_s, {{u"NAIL"_s, u"0.0001"_s, u"0.5"_s}, {u"GLUE"_s, u"0.0001"_s, u"0.5"_s}});
    user.prompter().answer(1);
    user.prompter().answer(1);
    user.prompter().answer(2);
    frame->ue_update();
    rt::Yield();
    // Compared as numbers: SQLite shows so small a figure as "2e-04".
    EXPECT_DOUBLE_EQ(value(u"SELECT d_total_amount FROM receiving_hdr"_s).toDouble(), 0.0002);
    const QStringList amounts = rows(u"SELECT d_amount FROM accounts_payable ORDER BY i_no"_s);
    ASSERT_EQ(amounts.size(), 2);
    for (const QString &amount : amounts)
        EXPECT_DOUBLE_EQ(amount.toDouble(), 0.0001) << qPrintable(amount);
    EXPECT_EQ(books(), QStringList());
}

} // namespace
} // namespace receivingtest
