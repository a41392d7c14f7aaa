// The header total, the checks before a save and in which order they speak, the final number
// and what a save writes or, refused, leaves unwritten.
#include "transaction/payables/testing/payables_test_fixture.h"

namespace payablestest {
namespace {

class PayablesSaving : public PayablesFixture
{
protected:
    // Nothing of a refused save reached the database, and no number was taken for it.
    void expectNothingWritten()
    {
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM misc_payables_hdr"_s), u"0"_s);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM misc_payables_dtl"_s), u"0"_s);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM misc_payables_pay_dtl"_s), u"0"_s);
        EXPECT_EQ(value(u"SELECT COALESCE(s_last_tran_no, '-') FROM transaction_parameter WHERE s_form_name = 'MPE'"_s),
                  u"-"_s);
        EXPECT_FALSE(sqlca.inTransaction());
    }
};

TEST_F(PayablesSaving, TheTotalIsTheSumOfTheAccountLines)
{
    open();
    fillLines({{u"5010"_s, u"100"_s}, {u"5020"_s, u"250.50"_s}, {u"5030"_s, u"0"_s}});
    EXPECT_EQ(header(u"d_total_amount"_s), u"350.5"_s);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"f_total_amount"_s), u"350.5"_s);

    // A deleted line leaves the total at once.
    sheet->dw_1->SetRow(2);
    frame->ue_delete_row();
    EXPECT_EQ(header(u"d_total_amount"_s), u"100"_s);
    sheet->ue_insert();
    EXPECT_EQ(header(u"d_total_amount"_s), u"100"_s);

    // An amount still in the edit when the save starts is part of the total that is saved.
    fillHeader();
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetRow(2);
    sheet->dw_1->SetColumn(u"d_amount"_s);
    rt::testing::typeText(*sheet->dw_1, u"75"_s);
    answerByCode({{u"SYS0000016"_s, 2}});
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(value(u"SELECT d_total_amount FROM misc_payables_hdr"_s), u"175"_s);
    EXPECT_EQ(rows(u"SELECT s_account_code, d_amount FROM misc_payables_dtl ORDER BY 1"_s),
              (QStringList{u"5010|100"_s, u"5030|75"_s}));
    EXPECT_EQ(header(u"d_total_amount"_s), u"175"_s);
}

struct ValidationCase
{
    const char *name;
    QStringList header;       // payee, form number, terms as typed ("" leaves it empty)
    QList<QStringList> lines; // account, amount as stored on the line
    QStringList messages;     // code/extra, in order
    const char *control;      // where the cursor ends
    const char *column;
    int row;
};

void PrintTo(const ValidationCase &c, std::ostream *os)
{
    *os << c.name;
}

class PayablesValidation : public PayablesSaving, public ::testing::WithParamInterface<ValidationCase>
{
};

TEST_P(PayablesValidation, ChecksSpeakInOrderAndWriteNothing)
{
    const ValidationCase &c = GetParam();
    open();
    // Lines set as they stand, so that every value, empty and negative included, reaches
    // the checks.
    for (int i = 0; i < c.lines.size(); ++i) {
        const int row = i == 0 ? 1 : sheet->dw_1->InsertRow(0);
        if (!c.lines[i][0].isEmpty())
            sheet->dw_1->SetItem(row, u"s_account_code"_s, c.lines[i][0]);
        sheet->dw_1->SetItem(row, u"d_amount"_s, rt::Value(rt::Decimal::parse(c.lines[i][1]).value()));
    }
    const QStringList columns{u"s_misc_ap_code"_s, u"s_ref_form_no"_s, u"s_terms"_s};
    for (int i = 0; i < columns.size(); ++i) {
        if (!c.header[i].isEmpty())
            sheet->dw_2->SetItem(1, columns[i], c.header[i]);
    }
    const int lines = sheet->dw_1->RowCount();
    answerByCode();
    sheet->ue_update();
    rt::Yield();

    EXPECT_EQ(sheet->dw_1->RowCount(), lines) << "a refused save keeps every line";
    QStringList said;
    for (const rt::Question &q : user.prompter().asked())
        said << q.code + u'/' + q.extras.value(0);
    EXPECT_EQ(said, c.messages);
    uo_dw *at = sheet->findChild<uo_dw *>(QString::fromLatin1(c.control));
    EXPECT_EQ(at->GetColumnName(), QString::fromLatin1(c.column));
    if (c.row > 0) {
        EXPECT_EQ(at->GetRow(), c.row);
    }
    expectNothingWritten();
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PayablesValidation,
    ::testing::Values(
        ValidationCase{"a new document saved at once keeps its untouched first line to type into",
                       {u""_s, u""_s, u""_s},
                       {},
                       {u"SYS0000003/Misc Ap code"_s, u"SYS0000003/Ref Form No."_s, u"SYS0000003/Terms"_s},
                       "dw_2", "s_terms", 0},
        ValidationCase{"header fields all empty: three messages, the cursor on the last, no line looked at",
                       {u""_s, u""_s, u""_s},
                       {{u""_s, u"0"_s}},
                       {u"SYS0000003/Misc Ap code"_s, u"SYS0000003/Ref Form No."_s, u"SYS0000003/Terms"_s},
                       "dw_2", "s_terms", 0},
        ValidationCase{"blanks count as empty",
                       {u"P001"_s, u"   "_s, u"30 days"_s},
                       {{u"5010"_s, u"10"_s}},
                       {u"SYS0000003/Ref Form No."_s},
                       "dw_2", "s_ref_form_no", 0},
        ValidationCase{"a negative total is refused before the lines are looked at",
                       {u"P001"_s, u"OR-9"_s, u"30 days"_s},
                       {{u""_s, u"-40"_s}},
                       {u"SYS0000011/Total Amount"_s},
                       "dw_1", "s_account_code", 0},
        ValidationCase{"every account code before any amount, the first failing line only",
                       {u"P001"_s, u"OR-9"_s, u"30 days"_s},
                       {{u"5010"_s, u"0"_s}, {u"5020"_s, u"5"_s}, {u""_s, u"7"_s}, {u""_s, u"8"_s}},
                       {u"SYS0000003/Account code"_s},
                       "dw_1", "s_account_code", 3},
        ValidationCase{"a zero amount",
                       {u"P001"_s, u"OR-9"_s, u"30 days"_s},
                       {{u"5010"_s, u"12"_s}, {u"5020"_s, u"0"_s}},
                       {u"SYS0000011/Amount"_s},
                       "dw_1", "d_amount", 2},
        ValidationCase{"a negative amount",
                       {u"P001"_s, u"OR-9"_s, u"30 days"_s},
                       {{u"5010"_s, u"-3"_s}, {u"5020"_s, u"20"_s}},
                       {u"SYS0000011/Amount"_s},
                       "dw_1", "d_amount", 1}),
    [](const ::testing::TestParamInfo<ValidationCase> &param) { return "case" + std::to_string(param.index); });
// clang-format on

// A line nobody typed into is no line of the document: the checks pass over it, a refused save
// leaves it where it is, and a save that goes ahead drops it.
TEST_F(PayablesSaving, AnUntouchedLineIsNotCheckedAndOnlyASaveThatGoesAheadDropsIt)
{
    open();
    fillHeader();
    fillLines({{u"5010"_s, u"12"_s}, {u"5020"_s, u"0"_s}}); // Tab past the last amount adds a line
    ASSERT_EQ(sheet->dw_1->RowCount(), 3);
    answerByCode({{u"SYS0000016"_s, 2}});
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000011"_s}) << "the zero amount, not the untouched line";
    EXPECT_EQ(sheet->dw_1->GetRow(), 2);
    EXPECT_EQ(sheet->dw_1->RowCount(), 3);
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(3, 0), rt::RowStatus::New);
    expectNothingWritten();

    type(*sheet->dw_1, 2, u"d_amount"_s, u"5"_s);
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(rows(u"SELECT s_account_code, d_amount FROM misc_payables_dtl ORDER BY 1"_s),
              (QStringList{u"5010|12"_s, u"5020|5"_s}));
    EXPECT_EQ(sheet->dw_1->RowCount(), 2) << "read back as saved";
}

TEST_F(PayablesSaving, TheFinalNumberGoesToHeaderLinesAndPayLines)
{
    open();
    ASSERT_EQ(header(u"s_tran_no"_s), u"MPE0000001"_s);
    // Meanwhile another user stores the number this form proposed.
    storeDocument(u"MPE0000001"_s, u"OP"_s, {{u"5010"_s, u"9"_s}});
    exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'MPE0000001' WHERE s_form_name = 'MPE'"_s});

    fillHeader(u"P002"_s);
    fillLines({{u"5020"_s, u"80"_s}});
    type(*sheet->dw_3, 1, u"d_amount"_s, u"80"_s);
    sheet->ue_action_1(); // an untouched second pay line is not saved
    answerByCode({{u"SYS0000016"_s, 2}});
    frame->ue_update();
    rt::Yield();

    EXPECT_EQ(user.prompter().asked().value(0).code, u"SYS0000013"_s);
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"TRAN No."_s, u"MPE0000002"_s}));
    EXPECT_EQ(value(u"SELECT s_tran_no || '|' || s_misc_ap_code || '|' || d_total_amount || '|' || c_status "
                    "FROM misc_payables_hdr WHERE s_prepared_by = 'Admin'"_s),
              u"MPE0000002|P002|80|OP"_s);
    EXPECT_EQ(
        rows(u"SELECT s_tran_no, s_account_code, d_amount FROM misc_payables_dtl WHERE s_tran_no = 'MPE0000002'"_s),
        QStringList{u"MPE0000002|5020|80"_s});
    EXPECT_EQ(rows(u"SELECT s_tran_no, c_pay_type, d_amount FROM misc_payables_pay_dtl"_s),
              QStringList{u"MPE0000002|2|80"_s});
    // Read back: an open document under its final number, and the posting was offered.
    EXPECT_EQ(header(u"s_tran_no"_s), u"MPE0000002"_s);
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s}));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_payable"_s), u"0"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(PayablesSaving, ASaveTheDatabaseRefusesKeepsTheEditsAndWritesNothing)
{
    open();
    fillHeader();
    fillLines({{u"5010"_s, u"60"_s}});
    // Two check lines: the pay lines' key allows one of each kind.
    // Tab out of a pay line's amount brings the next pay line.
    type(*sheet->dw_3, 1, u"d_amount"_s, u"20"_s);
    type(*sheet->dw_3, 2, u"d_amount"_s, u"40"_s);
    answerByCode({{u"SYS0000016"_s, 2}});
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000004"_s}) << "no number, no posting";
    expectNothingWritten();
    EXPECT_EQ(sheet->dw_3->RowCount(), 3) << "two typed and an untouched one";
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);

    // One of them cash, and the same document saves under the first number.
    sheet->dw_3->SetItem(2, u"c_pay_type"_s, u"1"_s);
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes().mid(1), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s}));
    EXPECT_EQ(rows(u"SELECT s_tran_no, c_pay_type, d_amount FROM misc_payables_pay_dtl ORDER BY 2"_s),
              (QStringList{u"MPE0000001|1|40"_s, u"MPE0000001|2|20"_s}));
}

// Typed, a repeated account is refused at its line; one that reaches the save all the same (set
// by a script, not typed) is refused by the table, and nothing is written.
TEST_F(PayablesSaving, AnAccountTwiceInOneDocumentIsRefusedByTheDatabase)
{
    open();
    fillHeader();
    fillLines({{u"5010"_s, u"60"_s}, {u"5020"_s, u"15"_s}});
    sheet->dw_1->SetItem(2, u"s_account_code"_s, u"5010"_s);
    answerByCode();
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000004"_s});
    expectNothingWritten();
    EXPECT_EQ(sheet->dw_1->RowCount(), 2) << "the lines stay for the user to correct";
}

// A payable spread over no account is not stored: a new document with only its header, and a
// stored one whose every line was deleted, are refused at F2 ("SYS0000009") and nothing of them
// is written, the deletions included.
TEST_F(PayablesSaving, ADocumentWithoutLinesIsRefusedAndNothingIsWritten)
{
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "a stored document emptied of its lines" : "a new document");
        if (emptied) {
            storeDocument(u"MPE0000007"_s, u"OP"_s, {{u"5010"_s, u"40"_s}, {u"5020"_s, u"2"_s}});
            open();
            sheet->ue_retrieve(u"MPE0000007"_s);
            rt::Yield();
            ASSERT_EQ(sheet->dw_1->RowCount(), 2);
            while (sheet->dw_1->RowCount() > 0) {
                sheet->dw_1->SetRow(1);
                sheet->ue_delete_row();
            }
        } else {
            open();
            fillHeader();
        }
        const QStringList before = stored();
        const qsizetype asked = askedCodes().size();
        answerByCode();
        rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
        rt::Yield();
        EXPECT_EQ(askedCodes().mid(asked), QStringList{u"SYS0000009"_s});
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
        EXPECT_FALSE(sqlca.inTransaction());
        sheet->closeWithoutQuery();
        rt::Yield();
    }
    EXPECT_EQ(books(), QStringList());
}

} // namespace
} // namespace payablestest
