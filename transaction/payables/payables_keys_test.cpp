// The pay lines, added and removed as explanations, their CASH and CHECK layouts, and the keys
// of the header, the account lines and the pay lines.
#include "transaction/payables/testing/payables_test_fixture.h"

#include "ui/data_store_model.h"

#include <QTest>

namespace payablestest {
namespace {

class PayablesKeys : public PayablesFixture
{
protected:
    uo_dw &control(const char *name) { return *sheet->findChild<uo_dw *>(QString::fromLatin1(name)); }
    // The property as it applies to the pay line `row`.
    QString shown(int row, const QString &object, const QString &property)
    {
        return sheet->dw_3->store().propertyValue(row, object, property).toString();
    }
};

TEST_F(PayablesKeys, InsertExplanationAppendsAnUntouchedCheckLine)
{
    open();
    sheet->ue_action_1();
    sheet->ue_action_1();
    ASSERT_EQ(sheet->dw_3->RowCount(), 3);
    sheet->dw_3->SetRow(1);
    frame->ue_action_1();
    ASSERT_EQ(sheet->dw_3->RowCount(), 4);
    EXPECT_EQ(sheet->dw_3->GetRow(), 4) << "appended at the end, whatever the current line";
    EXPECT_EQ(sheet->dw_3->GetColumnName(), u"c_pay_type"_s);
    EXPECT_EQ(text(*sheet->dw_3, 4, u"s_tran_no"_s), u"MPE0000001"_s);
    EXPECT_EQ(text(*sheet->dw_3, 4, u"c_pay_type"_s), u"2"_s);
    EXPECT_EQ(text(*sheet->dw_3, 4, u"d_amount"_s), u"0"_s);
    EXPECT_EQ(sheet->dw_3->store().getItemStatus(4, 0), rt::RowStatus::New);

    // Saved, only the first line and the one the user changed are stored.
    fillHeader();
    fillLines({{u"5010"_s, u"30"_s}});
    sheet->dw_3->SetItem(1, u"d_amount"_s, rt::Value(10));
    sheet->dw_3->SetItem(3, u"c_pay_type"_s, u"1"_s);
    sheet->dw_3->SetItem(3, u"d_amount"_s, rt::Value(20));
    answerByCode({{u"SYS0000016"_s, 2}});
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(rows(u"SELECT c_pay_type, d_amount FROM misc_payables_pay_dtl ORDER BY 1"_s),
              (QStringList{u"1|20"_s, u"2|10"_s}));
}

TEST_F(PayablesKeys, DeleteExplanationRemovesTheCurrentPayLine)
{
    storeDocument(u"MPE0000006"_s, u"OP"_s, {{u"5010"_s, u"30"_s}});
    exec({u"INSERT INTO misc_payables_pay_dtl (s_tran_no, c_pay_type, d_amount) VALUES"
          " ('MPE0000006', '1', 10), ('MPE0000006', '2', 20)"_s});
    open();
    sheet->ue_retrieve(u"MPE0000006"_s);
    sheet->dw_3->SetRow(2);
    frame->ue_action_2();
    EXPECT_EQ(sheet->dw_3->RowCount(), 1);
    EXPECT_EQ(text(*sheet->dw_3, 1, u"c_pay_type"_s), u"1"_s);
    frame->ue_action_2();
    EXPECT_EQ(sheet->dw_3->RowCount(), 0) << "no line comes back";
    frame->ue_action_2();
    EXPECT_EQ(sheet->dw_3->RowCount(), 0);

    // The deleted stored lines go with the next save.
    answerByCode({{u"SYS0000016"_s, 2}});
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM misc_payables_pay_dtl"_s), u"0"_s);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000016"_s});
}

TEST_F(PayablesKeys, ACashLineHidesTheBankColumnsAndMovesItsAmount)
{
    open();
    const QStringList bankObjects{u"s_bank_code"_s, u"s_bank_name"_s, u"s_check_no"_s, u"dt_check_date"_s,
                                  u"p_search_s_bank_code"_s};
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable);
        sheet->uf_enable_form(editable);
        sheet->dw_3->SetItem(1, u"c_pay_type"_s, u"2"_s);
        for (const QString &object : bankObjects)
            EXPECT_EQ(shown(1, object, u"visible"_s), u"1"_s) << qPrintable(object);
        EXPECT_EQ(shown(1, u"d_amount"_s, u"x"_s), u"2341"_s);

        sheet->dw_3->SetItem(1, u"c_pay_type"_s, u"1"_s);
        for (const QString &object : bankObjects)
            EXPECT_EQ(shown(1, object, u"visible"_s), u"0"_s) << qPrintable(object);
        EXPECT_EQ(shown(1, u"d_amount"_s, u"x"_s), u"421"_s) << "the amount stands where the bank code was";
    }
    // The grid shows nothing in a hidden cell, and the pay type by its name.
    sheet->uf_enable_form(true);
    type(*sheet->dw_3, 1, u"d_amount"_s, u"55"_s);
    const rt::DataStoreModel &model = sheet->dw_3->model();
    const auto cell = [&](int row, const QString &column) {
        return model.data(model.index(row - 1, model.columnOf(column))).toString();
    };
    sheet->dw_3->SetItem(1, u"s_check_no"_s, u"C-7"_s);
    EXPECT_EQ(cell(1, u"c_pay_type"_s), u"CASH"_s);
    EXPECT_EQ(cell(1, u"s_check_no"_s), QString());
    EXPECT_EQ(cell(1, u"d_amount"_s), u"55.00"_s);
    sheet->dw_3->SetItem(1, u"c_pay_type"_s, u"2"_s);
    EXPECT_EQ(cell(1, u"c_pay_type"_s), u"CHECK"_s);
    EXPECT_EQ(cell(1, u"s_check_no"_s), u"C-7"_s) << "hiding changed nothing in the row";
    EXPECT_EQ(header(u"d_total_amount"_s), u"0"_s) << "pay lines change no total";
}

TEST_F(PayablesKeys, TabOrEnterInAPayLinesAmountAppendsAPayLine)
{
    open();
    sheet->ue_action_1();
    sheet->dw_3->SetFocus();
    sheet->dw_3->SetRow(1);
    sheet->dw_3->SetColumn(u"d_amount"_s);
    rt::testing::pressKey(*sheet->dw_3, Qt::Key_Tab);
    rt::Yield();
    EXPECT_EQ(sheet->dw_3->RowCount(), 3) << "from any line, not only the last";
    EXPECT_EQ(sheet->dw_3->GetRow(), 3);
    EXPECT_EQ(sheet->dw_3->GetColumnName(), u"c_pay_type"_s);

    sheet->dw_3->SetColumn(u"d_amount"_s);
    rt::testing::pressKey(*sheet->dw_3, Qt::Key_Return);
    rt::Yield();
    EXPECT_EQ(sheet->dw_3->RowCount(), 4);

    // Elsewhere in the pay lines Enter is the grid's own and Tab just moves on.
    sheet->dw_3->SetColumn(u"s_check_no"_s);
    rt::testing::pressKey(*sheet->dw_3, Qt::Key_Tab);
    rt::testing::pressKey(*sheet->dw_3, Qt::Key_Return);
    rt::Yield();
    EXPECT_EQ(sheet->dw_3->RowCount(), 4);

    // Nothing is added on a posted document.
    storeDocument(u"MPE0000003"_s, u"CL"_s, {{u"5010"_s, u"5"_s}});
    exec({u"INSERT INTO misc_payables_pay_dtl (s_tran_no, c_pay_type, d_amount) VALUES ('MPE0000003', '1', 5)"_s});
    sheet->ue_retrieve(u"MPE0000003"_s);
    sheet->dw_3->SetFocus();
    sheet->dw_3->SetColumn(u"d_amount"_s);
    rt::testing::pressKey(*sheet->dw_3, Qt::Key_Tab);
    rt::Yield();
    sheet->ue_action_1();
    EXPECT_EQ(sheet->dw_3->RowCount(), 1);
    EXPECT_EQ(askedCodes(), QStringList());
}

TEST_F(PayablesKeys, EnterMovesOnAndAddsAnAccountLinePastTheLastField)
{
    open();
    // The header: Enter to the next field, Shift+Enter back.
    sheet->dw_2->SetFocus();
    sheet->dw_2->SetColumn(u"s_terms"_s);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_Return);
    rt::Yield();
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"dt_due_date"_s);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_Return, Qt::ShiftModifier);
    rt::Yield();
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_terms"_s);

    // The account lines: Enter from the code into the amount of the last line adds nothing,
    // so the amount typed next stays on its line; Tab past the amount adds a line, as Enter does.
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetColumn(u"s_account_code"_s);
    rt::testing::typeText(*sheet->dw_1, u"5010"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Return);
    rt::Yield();
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"d_amount"_s);
    rt::testing::typeText(*sheet->dw_1, u"12"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Tab);
    rt::Yield();
    ASSERT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"d_amount"_s), u"12"_s);
    sheet->dw_1->DeleteRow(2);
    sheet->dw_1->SetRow(1);
    // Enter in the amount of the last line adds one, with the cursor on its account code.
    sheet->dw_1->SetColumn(u"d_amount"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Return, Qt::ShiftModifier);
    rt::Yield();
    ASSERT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(sheet->dw_1->GetRow(), 2);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_account_code"_s);
    // Not past an untouched line.
    sheet->dw_1->SetColumn(u"d_amount"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Return);
    rt::Yield();
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
}

// An account already on a line, typed on the next: told as its field is left, and the caret
// stays in that field with the code as typed, selected, so the code typed next replaces it.
TEST_F(PayablesKeys, ARepeatedAccountKeepsTheCaretInItsFieldSelected)
{
    open();
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetColumn(u"s_account_code"_s);
    rt::testing::typeText(*sheet->dw_1, u"5010"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Tab);
    rt::testing::typeText(*sheet->dw_1, u"60"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Tab);
    rt::Yield();
    ASSERT_EQ(sheet->dw_1->RowCount(), 2);
    ASSERT_EQ(sheet->dw_1->GetColumnName(), u"s_account_code"_s);
    user.prompter().answer(1);
    rt::testing::typeText(*sheet->dw_1, u"5010"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Tab);
    rt::Yield();
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000004"_s});
    EXPECT_TRUE(user.prompter().asked().at(0).extras.join(u' ').contains(u"already on line 1"_s));
    EXPECT_EQ(sheet->dw_1->GetRow(), 2);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_account_code"_s);
    EXPECT_EQ(sheet->dw_1->GetText(), u"5010"_s) << "the code as typed";

    // Typed over, not after it, and not into the amount.
    QTest::keyClicks(rt::testing::keyTarget(*sheet->dw_1), u"5020"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Tab);
    rt::Yield();
    EXPECT_EQ(text(*sheet->dw_1, 2, u"s_account_code"_s), u"5020"_s);
    EXPECT_NE(text(*sheet->dw_1, 2, u"d_amount"_s), u"5020"_s);
    EXPECT_EQ(askedCodes().size(), 1);
}

struct KeyCase
{
    const char *name;
    const char *control;
    Qt::Key key;
    const char *status; // the document the key meets: "new", "OP" or "CL"
    QStringList asked;  // what the key led to
    bool newDocument;   // the sheet starts a new document
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class FormKeys : public PayablesKeys, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(FormKeys, ReachTheFormsCommandsFromEveryControl)
{
    const KeyCase &c = GetParam();
    storeDocument(u"MPE0000050"_s, u"OP"_s, {{u"5010"_s, u"100"_s}});
    storeDocument(u"MPE0000051"_s, u"CL"_s, {{u"5010"_s, u"100"_s}});
    open();
    const QString status = QString::fromLatin1(c.status);
    if (status == u"OP")
        sheet->ue_retrieve(u"MPE0000050"_s);
    else if (status == u"CL")
        sheet->ue_retrieve(u"MPE0000051"_s);
    const QString before = header(u"s_tran_no"_s);
    answerByCode({{u"SYS0000016"_s, 2}});
    uo_dw &target = control(c.control);
    target.SetFocus();
    rt::testing::pressKey(target, c.key);
    rt::Yield();
    EXPECT_EQ(askedCodes(), c.asked);
    EXPECT_EQ(header(u"s_tran_no"_s) != before, c.newDocument) << qPrintable(header(u"s_tran_no"_s));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_payable WHERE s_ref_tran_no <> 'MPE0000051'"_s), u"0"_s)
        << "nothing is posted; the posted document keeps its own payable";
}

const QStringList kHeaderMissing{u"SYS0000003"_s, u"SYS0000003"_s, u"SYS0000003"_s};
// A stored document keeps its number: saved, it is offered for posting.
const QStringList kSavedAndOffered{u"SYS0000016"_s};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, FormKeys,
    ::testing::Values(
        KeyCase{"F2 saves a new document (and validation speaks)", "dw_2", Qt::Key_F2, "new", kHeaderMissing, false},
        KeyCase{"F2 from the lines", "dw_1", Qt::Key_F2, "OP", kSavedAndOffered, false},
        KeyCase{"F2 from the pay lines", "dw_3", Qt::Key_F2, "OP", kSavedAndOffered, false},
        KeyCase{"F2 on a posted document", "dw_2", Qt::Key_F2, "CL", {}, false},
        KeyCase{"F5 on an open document asks to post", "dw_1", Qt::Key_F5, "OP", {u"SYS0000016"_s}, false},
        KeyCase{"F5 on a new document saves it first", "dw_3", Qt::Key_F5, "new", kHeaderMissing, false},
        KeyCase{"F5 on a posted document", "dw_3", Qt::Key_F5, "CL", {}, false},
        KeyCase{"F3 from the header", "dw_2", Qt::Key_F3, "CL", {}, true},
        KeyCase{"F3 from the lines", "dw_1", Qt::Key_F3, "OP", {}, true},
        KeyCase{"F3 from the pay lines", "dw_3", Qt::Key_F3, "OP", {}, true},
        KeyCase{"F12 does nothing", "dw_2", Qt::Key_F12, "OP", {}, false},
        KeyCase{"F12 from the lines", "dw_1", Qt::Key_F12, "CL", {}, false}),
    [](const ::testing::TestParamInfo<KeyCase> &param) { return "key" + std::to_string(param.index); });
// clang-format on

TEST_F(PayablesKeys, F3DropsUnsavedChangesWithoutAQuestion)
{
    open();
    fillHeader();
    fillLines({{u"5010"_s, u"40"_s}});
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F3);
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList());
    EXPECT_EQ(header(u"s_misc_ap_code"_s), u"null"_s);
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::New);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM misc_payables_hdr"_s), u"0"_s);
}

TEST_F(PayablesKeys, EscClosesTheSheet)
{
    open();
    rt::testing::pressKey(*sheet->dw_3, Qt::Key_Escape);
    rt::Yield();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

} // namespace
} // namespace payablestest
