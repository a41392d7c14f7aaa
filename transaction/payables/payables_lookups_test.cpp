// Payee, account and bank codes picked from their lists or typed and looked up, and the
// amount changes the total and the pay lines follow.
#include "transaction/payables/testing/payables_test_fixture.h"

namespace payablestest {
namespace {

class PayablesLookups : public PayablesFixture
{
};

TEST_F(PayablesLookups, APickFromAListWritesTheCodeAndItsNameOnTheRowClicked)
{
    open();
    fillLines({{u"5010"_s, u"10"_s}, {u"5020"_s, u"20"_s}});
    sheet->dw_1->SetRow(1);

    chooseInBrowse(u"P002"_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_s_misc_ap_code"_s, 1));
    rt::Yield();
    EXPECT_EQ(header(u"s_misc_ap_code"_s), u"P002"_s);
    EXPECT_EQ(header(u"s_description"_s), u"Power Cooperative"_s);
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_terms"_s);

    // The account picture of the second line fills the second line, though the first is current.
    chooseInBrowse(u"5030"_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_s_account_code"_s, 2));
    rt::Yield();
    EXPECT_EQ(text(*sheet->dw_1, 2, u"s_account_code"_s), u"5030"_s);
    EXPECT_EQ(text(*sheet->dw_1, 2, u"s_account_title"_s), u"Water expense"_s);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"s_account_code"_s), u"5010"_s);

    chooseInBrowse(u"B02"_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_3, u"p_search_s_bank_code"_s, 1));
    rt::Yield();
    EXPECT_EQ(text(*sheet->dw_3, 1, u"s_bank_code"_s), u"B02"_s);
    EXPECT_EQ(text(*sheet->dw_3, 1, u"s_bank_name"_s), u"Harbour Trust"_s);
    EXPECT_EQ(sheet->dw_3->GetColumnName(), u"s_check_no"_s);

    // A list closed without a choice changes nothing.
    chooseInBrowse(QString());
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_3, u"p_search_s_bank_code"_s, 1));
    rt::Yield();
    EXPECT_EQ(text(*sheet->dw_3, 1, u"s_bank_code"_s), u"B02"_s);

    EXPECT_EQ(browsed, (QStringList{u"dw_browse_misc_ap_code/s_misc_ap_code"_s, u"dw_browse_accounts/s_account_code"_s,
                                    u"dw_browse_bank/s_bank_code"_s, u"dw_browse_bank/s_bank_code"_s}));
    EXPECT_EQ(askedCodes(), QStringList()) << "a pick shows no message";
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PayablesLookups, F1InACodeColumnPicksForTheCurrentLine)
{
    open();
    fillLines({{u"5010"_s, u"10"_s}, {u"5020"_s, u"20"_s}, {u"5030"_s, u"30"_s}});
    // The user last clicked the picture of the first line; F1 on the third fills the third.
    chooseInBrowse(QString());
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_s_account_code"_s, 1));
    rt::Yield();
    chooseInBrowse(u"5020"_s);
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetRow(3);
    sheet->dw_1->SetColumn(u"s_account_code"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F1);
    rt::Yield();
    EXPECT_EQ(text(*sheet->dw_1, 3, u"s_account_code"_s), u"5020"_s);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"s_account_code"_s), u"5010"_s);

    chooseInBrowse(u"B01"_s);
    sheet->dw_3->SetFocus();
    sheet->dw_3->SetRow(1);
    sheet->dw_3->SetColumn(u"s_bank_code"_s);
    rt::testing::pressKey(*sheet->dw_3, Qt::Key_F1);
    rt::Yield();
    EXPECT_EQ(text(*sheet->dw_3, 1, u"s_bank_name"_s), u"First Savings Bank"_s);

    // In the header F1 opens the document list, not the payee list.
    chooseInBrowse(QString());
    sheet->dw_2->SetFocus();
    sheet->dw_2->SetColumn(u"s_misc_ap_code"_s);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F1);
    rt::Yield();
    EXPECT_EQ(browsed.last(), u"dw_browse_misc_payables/s_tran_no"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PayablesLookups, APostedOrProtectedDocumentOffersNoList)
{
    storeDocument(u"MPE0000004"_s, u"CL"_s, {{u"5010"_s, u"100"_s}});
    storeDocument(u"MPE0000005"_s, u"OP"_s, {{u"5010"_s, u"100"_s}});
    exec({u"INSERT INTO misc_payables_pay_dtl (s_tran_no, c_pay_type, d_amount) VALUES ('MPE0000004', '2', 100),"
          " ('MPE0000005', '2', 100)"_s});
    open();
    sheet->ue_retrieve(u"MPE0000004"_s);
    for (const char *picture : {"p_search_s_misc_ap_code", "p_search_s_account_code", "p_search_s_bank_code"})
        sheet->ue_button_clicked(QString::fromLatin1(picture));
    EXPECT_EQ(browsed, QStringList()) << "no list opened";

    // An open document on a form another user's lock protects: no list either.
    sheet->ue_retrieve(u"MPE0000005"_s);
    sheet->uf_enable_form(false);
    sheet->ue_button_clicked(u"p_search_s_misc_ap_code"_s);
    EXPECT_EQ(browsed, QStringList());
    EXPECT_EQ(user.problems(), QString());
}

struct TypedCase
{
    const char *control;
    const char *codeColumn;
    const char *nameColumn;
    const char *known;
    const char *knownName;
    const char *cursorAfter; // where the cursor stands after a known code and Tab
    const char *label;
};

void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << c.codeColumn;
}

class TypedCodes : public PayablesLookups, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P(TypedCodes, AKnownCodeBringsItsNameAndAnUnknownOneIsRefused)
{
    const TypedCase &c = GetParam();
    open();
    uo_dw &control = *sheet->findChild<uo_dw *>(QString::fromLatin1(c.control));
    const QString code = QString::fromLatin1(c.codeColumn);
    const QString name = QString::fromLatin1(c.nameColumn);

    type(control, 1, code, QString::fromLatin1(c.known));
    EXPECT_EQ(text(control, 1, code), QString::fromLatin1(c.known));
    EXPECT_EQ(text(control, 1, name), QString::fromLatin1(c.knownName));
    EXPECT_EQ(control.GetColumnName(), QString::fromLatin1(c.cursorAfter));
    EXPECT_EQ(askedCodes(), QStringList());

    // Unknown, and typed text that would change the statement if it were pasted into it: the
    // code is refused, the old one and its name stay, the cursor goes back to the code.
    for (const QString &typed : {u"ZZZ"_s, u"X'OR'1'='1"_s}) {
        SCOPED_TRACE(typed.toStdString());
        user.prompter().answer(1);
        type(control, 1, code, typed);
        EXPECT_EQ(askedCodes().last(), u"SYS0000007"_s);
        EXPECT_EQ(user.prompter().asked().last().extras.value(0), QString::fromLatin1(c.label));
        EXPECT_EQ(text(control, 1, code), QString::fromLatin1(c.known));
        EXPECT_EQ(text(control, 1, name), QString::fromLatin1(c.knownName));
        EXPECT_EQ(control.GetColumnName(), code);
    }

    // Cleared: accepted without a lookup; the name stays as it was.
    const int asked = int(user.prompter().asked().size());
    control.SetFocus();
    control.SetColumn(code);
    rt::testing::typeText(control, QString());
    rt::testing::pressKey(control, Qt::Key_Delete);
    rt::testing::pressKey(control, Qt::Key_Tab);
    rt::Yield();
    EXPECT_EQ(text(control, 1, code), QString());
    EXPECT_EQ(text(control, 1, name), QString::fromLatin1(c.knownName));
    EXPECT_EQ(int(user.prompter().asked().size()), asked);
    EXPECT_EQ(user.problems(), QString());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Families, TypedCodes,
    ::testing::Values(
        TypedCase{"dw_2", "s_misc_ap_code", "s_description", "p002", "Power Cooperative", "s_terms", "Misc AP Code"},
        TypedCase{"dw_1", "s_account_code", "s_account_title", "5030", "Water expense", "d_amount", "Account Code"},
        TypedCase{"dw_3", "s_bank_code", "s_bank_name", "B01", "First Savings Bank", "s_check_no", "Bank Code"}),
    [](const ::testing::TestParamInfo<TypedCase> &param) { return std::string(param.param.codeColumn); });
// clang-format on

TEST_F(PayablesLookups, AmountChangesAreFlaggedForTheTotal)
{
    open();
    fillLines({{u"5010"_s, u"10"_s}, {u"5020"_s, u"20"_s}});
    EXPECT_TRUE(sheet->i_b_item_changed);
    EXPECT_EQ(sheet->i_l_row_changed, 2);
    type(*sheet->dw_1, 1, u"s_account_code"_s, u"5030"_s);
    EXPECT_FALSE(sheet->i_b_item_changed);
    EXPECT_EQ(sheet->i_l_row_changed, 2) << "left as it was";
    EXPECT_EQ(header(u"d_total_amount"_s), u"30"_s);

    // A pay line's amount is flagged too, and changes no total.
    type(*sheet->dw_3, 1, u"d_amount"_s, u"12"_s);
    EXPECT_TRUE(sheet->i_b_item_changed);
    EXPECT_EQ(sheet->i_l_row_changed, 1);
    EXPECT_EQ(header(u"d_total_amount"_s), u"30"_s);
}

} // namespace
} // namespace payablestest
