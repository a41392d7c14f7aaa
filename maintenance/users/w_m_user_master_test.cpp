/*
 * Works the User Access sheet as an administrator would, typing accounts and codes, saving,
 * browsing, deleting and closing, and compares the result with the stored rows. UserSheet opens
 * the sheet and reads it back as short texts, header() for the account in dw_2 and lines() for its
 * access codes in dw_1. Saves and deletions are judged mainly by what rows(), hashOf() and
 * codesOf() find in the tables. Answers to messages are queued before the step that raises them,
 * and tests that write often end by checking that sqlca holds no open transaction.
 */
#include "maintenance/users/w_m_user_master.h"

#include "corvane/shell/sign_in.h"
#include "maintenance/users/testing/users_test_fixture.h"
#include "testing/fault_injection.h"
#include "ui/data_window.h"
#include "window/access/menu_access_filter.h"
#include "window/header_detail/header_detail_controls.h"

#include <QPointer>
#include <memory>

using namespace Qt::StringLiterals;

// Readable failure messages for texts.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using userstest::kCompany;

// Stores no account of its own. Tests rely on user_master being empty at the start, since several
// compare the whole table with the one account they added.
class UserSheet : public userstest::UsersFixture
{
protected:
    void TearDown() override
    {
        // Drops the pointer before the base class takes its own things down; the window itself is
        // not deleted by this.
        sheet.clear();
        UsersFixture::TearDown();
    }
    w_m_user_master *open()
    {
        sheet = openSheet<w_m_user_master>(u"w_m_user_master"_s);
        // Opening runs ue_new_form, which only posts ue_insert. Without this Yield the first empty
        // line would not be there yet.
        rt::Yield();
        return sheet;
    }
    // Reads the header's current row. Null comes back as "null" and an empty string as "", a
    // difference that matters for s_password_display: null on a fresh form, empty on a loaded or
    // saved account.
    QString header(const QString &column) const
    {
        const rt::Value v = sheet->dw_2->GetItemString(sheet->dw_2->GetRow(), column);
        return v.isNull() ? u"null"_s : v.toString();
    }
    // The lines shown, "code=description", in order.
    QStringList lines() const
    {
        QStringList out;
        // DataWindow rows count from 1, so the last row is RowCount() itself.
        for (int row = 1; row <= sheet->dw_1->RowCount(); ++row) {
            const rt::Value code = sheet->dw_1->GetItemString(row, u"s_access_code"_s);
            const rt::Value text = sheet->dw_1->GetItemString(row, u"s_short_description"_s);
            // A line without a code reads "(empty)", any other for instance "SALES=Sales entry".
            // One comparison thus covers the number of lines, their order and the descriptions
            // looked up.
            out << (code.isNull() ? u"(empty)"_s : code.toString() + u'=' + text.toString());
        }
        return out;
    }
    // A new account typed in: name, password, then the codes line by line.
    void typeAccount(const QString &name, const QString &password, const QStringList &codes)
    {
        type(*sheet->dw_2, 1, u"s_user_name"_s, name);
        type(*sheet->dw_2, 1, u"s_password_display"_s, password);
        for (int i = 0; i < codes.size(); ++i)
            type(*sheet->dw_1, i + 1, u"s_access_code"_s, codes[i]);
    }
    bool closeSheet()
    {
        // Watches the window through the close, which may delete it. The result is false when the
        // sheet stayed open; if something typed is unsaved, an answer to the close question has to
        // be queued first.
        QPointer<w_m_user_master> guard(sheet);
        sheet->Close();
        rt::Yield();
        return guard.isNull() || guard->isClosed();
    }

    QPointer<w_m_user_master> sheet;
};

TEST_F(UserSheet, OpensOnAnUntouchedAccountOfTheCompanyWithOneEmptyLine)
{
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(sheet->Title(), u"User Access"_s);
    EXPECT_EQ(sheet->menu()->metaObject()->className(), QByteArray("m_user_master_ludmox"));
    EXPECT_EQ(header(u"s_company_code"_s), kCompany);
    EXPECT_EQ(header(u"c_activated"_s), u"Y"_s);
    EXPECT_EQ(header(u"s_password_display"_s), u"null"_s);
    // ue_new_form fills in the company and the activated flag and then sets the row's status back.
    // On a row that was not stored this gives New, and that is what lets the sheet close below
    // without a question.
    EXPECT_EQ(sheet->dw_2->store().getItemStatus(1, 0), rt::RowStatus::New);
    EXPECT_EQ(lines(), QStringList{u"(empty)"_s});
    // The fixture provides three codes: RECV, SALES and SALESRPT.
    EXPECT_EQ(sheet->dw_1->GetChild(u"s_access_code"_s)->rowCount(), 3) << "every access code";
    // The header is saved with the lines, in their one transaction.
    ASSERT_EQ(sheet->dw_1->i_dw_link.size(), 1u);
    // The link is made in ue_open by uf_link_to(). Without it, saving the lines would leave the
    // account's own row out.
    EXPECT_EQ(sheet->dw_1->i_dw_link.front().data(), sheet->dw_2);
    EXPECT_TRUE(closeSheet()) << "nothing typed, nothing asked";
    EXPECT_EQ(askedCodes(), QStringList());
}

TEST_F(UserSheet, WithoutTheCompanyRowANewAccountGetsNoCode)
{
    // With no company row the lookup in ue_new_form ends in its "not found" branch and shows the
    // message.
    exec({u"DELETE FROM company"_s});
    user.prompter().answer(1);
    open();
    EXPECT_EQ(shown(), QStringList{u"SYS0000007 Company Code"_s});
    EXPECT_EQ(header(u"s_company_code"_s), u"null"_s);
    // The activated flag is set in the same branch as the company code, so it stays null as well.
    EXPECT_EQ(header(u"c_activated"_s), u"null"_s);
}

// The whole way round: an account made on the sheet signs in with its password and sees only
// the forms its codes grant.
TEST_F(UserSheet, NewUserWithAccessLinesSignsInAndSeesOnlyTheGrantedForms)
{
    open();
    // The blanks around the password are typed on purpose; the check further down expects the hash
    // of "Tulip-7" without them.
    typeAccount(u"ann"_s, u"  Tulip-7 "_s, {u"SALES"_s, u"SALESRPT"_s});
    EXPECT_EQ(lines(), (QStringList{u"SALES=Sales entry"_s, u"SALESRPT=Sales report"_s, u"(empty)"_s}))
        << "a code chosen on the last line adds a line";
    // The password is hashed inside this call: saving runs dw_1_ue_validate, which puts the hash
    // into s_password before anything is written. The value 1 means saved and committed.
    EXPECT_EQ(sheet->ue_update(), 1);
    EXPECT_EQ(askedCodes(), QStringList());

    EXPECT_EQ(rows(u"SELECT s_company_code, s_user_name, c_activated FROM user_master WHERE s_user_name = 'ann'"_s),
              QStringList{u"LUDMOX|ann|Y"_s});
    EXPECT_TRUE(hashOf(u"ann"_s).startsWith(u"$argon2id$"_s));
    EXPECT_TRUE(passwordIs(u"ann"_s, u"Tulip-7"_s)) << "kept without the blanks around it";
    EXPECT_EQ(codesOf(u"ann"_s), (QStringList{u"SALES"_s, u"SALESRPT"_s}));
    // Looks for the typed text in the stored password column of all accounts, so a password
    // written in the clear would be found.
    EXPECT_EQ(rows(u"SELECT count(*) FROM user_master WHERE s_password LIKE '%Tulip%'"_s), QStringList{u"0"_s});
    // Empty and not null: ue_update clears the field after the save and marks the row as not
    // modified. Without the second step, clearing would itself count as a change and the close
    // below would ask.
    EXPECT_EQ(header(u"s_password_display"_s), QString()) << "what was typed is not kept on the sheet";
    EXPECT_TRUE(closeSheet()) << "saved: nothing to ask";

    corvane::SignIn signIn(sqlca, *gnv_misc);
    // An assertion, because the menu below is filtered for the user and company the globals hold
    // after this sign-in.
    ASSERT_TRUE(signIn.login(u"ann"_s, u"Tulip-7"_s, kCompany).signedIn) << qPrintable(shown().join(u'\n'));
    // Created without a parent, so the unique_ptr is its owner.
    std::unique_ptr<rt::Menu> menu(rt::Menu::create(u"a_main_menu"_s, nullptr));
    window::MenuAccessFilter(sqlca, gs_user_name, gs_company_code).apply(menu.get());
    QStringList offered;
    for (rt::MenuItem *bar : menu->items())
        for (rt::MenuItem *group : bar->items())
            for (rt::MenuItem *entry : group->items())
                if (entry->isVisible() && entry->isEnabled())
                    offered << entry->objectName();
    // SALES opens the entry form and SALESRPT the report. Equality with the whole list also shows
    // that nothing else is offered.
    EXPECT_EQ(offered, (QStringList{u"m_salesentry"_s, u"m_salesreport1"_s}));
}

struct RefusedSave
{
    // Becomes part of the test's name, so only letters, digits and underscores will do.
    const char *name;
    bool stored;              // on the stored account "bob" rather than a new one
    const char16_t *userName; // typed on a new account (null: nothing)
    const char16_t *password; // typed (null: nothing)
    // Message code and field name joined by a blank, as shown() returns them.
    QStringList messages;
    const char16_t *focus; // the header column that gets the cursor
};

// Prints the case by its name instead of the raw bytes of the struct.
void PrintTo(const RefusedSave &c, std::ostream *os)
{
    *os << c.name;
}

class UserSheetRefusal : public UserSheet, public ::testing::WithParamInterface<RefusedSave>
{
};

TEST_P(UserSheetRefusal, SaysWhatIsMissingAndWritesNothing)
{
    const RefusedSave &c = GetParam();
    // Stored in each case, also where a new account is typed, so that the checks below can tell
    // "nothing added" and "nothing changed" apart from an empty table.
    addAccount(u"bob"_s, u"old-pass"_s);
    const QString before = hashOf(u"bob"_s);
    user.prompter().answer(1);
    open();
    if (c.stored)
        sheet->ue_retrieve(u"bob"_s);
    if (c.userName)
        type(*sheet->dw_2, 1, u"s_user_name"_s, QString::fromUtf16(c.userName));
    if (c.password)
        type(*sheet->dw_2, 1, u"s_password_display"_s, QString::fromUtf16(c.password));
    // In the new-account cases this puts a valid code on the first line. The lines would have
    // something to save, so the zero count in user_detail below means the whole save was held
    // back.
    type(*sheet->dw_1, 1, u"s_access_code"_s, u"RECV"_s);

    // dw_1_ue_validate returns 1 for a refusal, which ends the save before it writes, and
    // ue_update passes on 0.
    EXPECT_EQ(sheet->ue_update(), 0);
    EXPECT_EQ(shown(), c.messages);
    // focusHeader() takes the caret to the field that has to be filled in.
    EXPECT_EQ(sheet->dw_2->GetColumnName(), QString::fromUtf16(c.focus));
    // A comparison with the full list of names, so an account stored under a blank or null name
    // would show up too.
    EXPECT_EQ(rows(u"SELECT s_user_name FROM user_master"_s), QStringList{u"bob"_s});
    EXPECT_EQ(hashOf(u"bob"_s), before);
    EXPECT_EQ(rows(u"SELECT count(*) FROM user_detail"_s), QStringList{u"0"_s});
    EXPECT_FALSE(sqlca.inTransaction());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, UserSheetRefusal,
    ::testing::Values(
        RefusedSave{"no_user_name", false, nullptr, u"secret", {u"SYS0000003 User Name"_s}, u"s_user_name"},
        RefusedSave{"new_account_without_password", false, u"cy", nullptr,
                    {u"SYS0000003 Password"_s}, u"s_password_display"},
        RefusedSave{"blanks_are_no_password", false, u"cy", u"   ", {u"SYS0000003 Password"_s},
                    u"s_password_display"},
        RefusedSave{"stored_account_given_blanks", true, nullptr, u"  ", {u"SYS0000003 Password"_s},
                    u"s_password_display"}),
    [](const ::testing::TestParamInfo<RefusedSave> &p) { return std::string(p.param.name); });
// clang-format on

// The name is read as the sign-in reads it: typed with blanks around it, the account is stored
// under the name without them, signs in by it, and is found again to be edited.
TEST_F(UserSheet, ANameTypedWithBlanksAroundItIsStoredAsTheSignInReadsIt)
{
    open();
    // Both spellings are off on purpose: the name has blanks around it and the code is in lower
    // case.
    typeAccount(u" eve "_s, u"Tulip-7"_s, {u"sales"_s});
    EXPECT_EQ(sheet->ue_update(), 1);
    EXPECT_EQ(askedCodes(), QStringList());
    // The pattern would also match " eve " with its blanks, so the single result "eve" shows that
    // the name was trimmed and was not stored twice.
    EXPECT_EQ(rows(u"SELECT s_user_name FROM user_master WHERE s_user_name LIKE '%eve%'"_s), QStringList{u"eve"_s});
    EXPECT_EQ(codesOf(u"eve"_s), QStringList{u"SALES"_s}) << "the code as the access code spells it";

    corvane::SignIn signIn(sqlca, *gnv_misc);
    EXPECT_TRUE(signIn.login(u"eve"_s, u"Tulip-7"_s, kCompany).signedIn) << qPrintable(shown().join(u'\n'));
    EXPECT_TRUE(closeSheet());
    open();
    sheet->ue_retrieve(u"eve"_s);
    EXPECT_EQ(header(u"s_user_name"_s), u"eve"_s);
    // Loading an account shows its stored lines only; no empty line follows them until one is
    // inserted.
    EXPECT_EQ(lines(), (QStringList{u"SALES=Sales entry"_s}));
}

TEST_F(UserSheet, StoredAccountShowsNoPasswordAndKeepsItsOwnUnlessOneIsTyped)
{
    addAccount(u"bob"_s, u"old-pass"_s);
    grant(u"bob"_s, u"SALES"_s);
    const QString before = hashOf(u"bob"_s);
    open();
    sheet->ue_retrieve(u"bob"_s);
    EXPECT_EQ(header(u"s_password_display"_s), QString());
    // The hash is in the row, since the save needs it, but its column must not be visible.
    EXPECT_FALSE(sheet->dw_2->Describe(u"s_password.visible"_s).startsWith(u'1'));
    EXPECT_EQ(sheet->dw_2->store().modifiedCount(), 0) << "loading changes nothing";
    // Describe returns the default value, a tab and then the expression; section() takes the part
    // after the tab. The expression set in dw_2_constructor protects the name as soon as it is not
    // null, so a loaded account cannot be renamed by typing.
    EXPECT_EQ(sheet->dw_2->Describe(u"s_user_name.protect"_s).section(u'\t', 1), u"if( isNull(#2), 0, 1 )"_s);

    // Another code and the account deactivated: the password stays as it was.
    sheet->ue_insert();
    type(*sheet->dw_1, 2, u"s_access_code"_s, u"RECV"_s);
    sheet->dw_2->SetItem(1, u"c_activated"_s, u"N"_s);
    // The password field is empty on a stored row, so checkPassword() lets it pass and the hashing
    // step is skipped. That is why the hash compared next must be the same text as before.
    EXPECT_EQ(sheet->ue_update(), 1);
    EXPECT_EQ(hashOf(u"bob"_s), before);
    EXPECT_EQ(rows(u"SELECT c_activated FROM user_master WHERE s_user_name = 'bob'"_s), QStringList{u"N"_s});
    EXPECT_EQ(codesOf(u"bob"_s), (QStringList{u"RECV"_s, u"SALES"_s}));

    // A typed password replaces it.
    type(*sheet->dw_2, 1, u"s_password_display"_s, u"new-pass"_s);
    // Saved again on the same sheet without loading the account in between, so the first save must
    // leave the sheet fit for another one.
    EXPECT_EQ(sheet->ue_update(), 1);
    EXPECT_TRUE(passwordIs(u"bob"_s, u"new-pass"_s));
    EXPECT_EQ(askedCodes(), QStringList());
}

TEST_F(UserSheet, YesToTheCloseQuestionStoresTheTypedPasswordAsSaveDoes)
{
    addAccount(u"bob"_s, u"old-pass"_s);
    open();
    sheet->ue_retrieve(u"bob"_s);
    type(*sheet->dw_2, 1, u"s_password_display"_s, u"from-close"_s);
    // Answers yes to the question whether to save before closing.
    user.prompter().answer(1);
    EXPECT_TRUE(closeSheet());
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    // The close takes the same way through dw_1_ue_validate as Save does. If it went around it,
    // the typed text would not be hashed and the old password would still be the valid one.
    EXPECT_TRUE(passwordIs(u"bob"_s, u"from-close"_s));
}

TEST_F(UserSheet, AnotherAdministratorsChangeIsNotOverwritten)
{
    addAccount(u"bob"_s, u"old-pass"_s);
    open();
    sheet->ue_retrieve(u"bob"_s);
    type(*sheet->dw_2, 1, u"s_password_display"_s, u"mine"_s);
    // Changes the row after the sheet has read it, so the save starts from a value that is no
    // longer stored. The text is no real hash, which does not matter here because it is only
    // compared.
    exec({u"UPDATE user_master SET s_password = 'theirs' WHERE s_user_name = 'bob'"_s});
    user.prompter().answer(1);
    // Asks only that the save did not succeed; the message and the stored value below tell how.
    EXPECT_NE(sheet->ue_update(), 1);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000010"_s});
    EXPECT_EQ(hashOf(u"bob"_s), u"theirs"_s);
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(UserSheet, AccessCodeIsLookedUpAndAnUnknownOneRefused)
{
    open();
    user.prompter().answer(1);
    type(*sheet->dw_1, 1, u"s_access_code"_s, u"NOPE"_s);
    // One message only, and not the "User Access Code" of dw_1_itemchanged: the unknown code is
    // stopped by a check that comes before that script's own lookup.
    EXPECT_EQ(shown(), QStringList{u"SYS0000007 Access Code 'NOPE'"_s});
    EXPECT_EQ(lines(), QStringList{u"(empty)"_s}) << "refused: the field shows its old value";

    type(*sheet->dw_1, 1, u"s_access_code"_s, u"recv"_s);
    // Typing "recv" gives the stored spelling RECV. The lookup then fills in the description, and
    // a new empty line follows because the code was chosen on the last one.
    EXPECT_EQ(lines(), (QStringList{u"RECV=Receiving"_s, u"(empty)"_s}));
    // A code chosen on an earlier line adds none while the last is still empty.
    type(*sheet->dw_1, 1, u"s_access_code"_s, u"SALES"_s);
    // dw_1_itemchanged triggers ue_insert here as well, but ue_insert returns at once when the
    // last line still has the status New.
    EXPECT_EQ(lines(), (QStringList{u"SALES=Sales entry"_s, u"(empty)"_s}));
    sheet->ue_insert();
    EXPECT_EQ(sheet->dw_1->RowCount(), 2) << "Insert Row adds none after an untouched line";
}

TEST_F(UserSheet, FillUserAccessReplacesTheLinesWithEveryCode)
{
    addAccount(u"bob"_s, u"old-pass"_s);
    grant(u"bob"_s, u"SALES"_s);
    grant(u"bob"_s, u"GONE"_s); // no user_access row: never shown, never touched
    open();
    sheet->ue_retrieve(u"bob"_s);
    // The GONE line is stored but has no description to join, so the sheet does not load it.
    EXPECT_EQ(lines(), QStringList{u"SALES=Sales entry"_s});

    // Sent to the frame and not to the sheet, so the way an action takes from the frame to the
    // open sheet is tested too.
    rt::triggerEvent(frame, "ue_action_1");
    QStringList filled = lines();
    // Sorted because the order in which dw_3 delivers the codes is not what is tested.
    filled.sort();
    EXPECT_EQ(filled, (QStringList{u"RECV=Receiving"_s, u"SALES=Sales entry"_s, u"SALESRPT=Sales report"_s}));
    EXPECT_EQ(codesOf(u"bob"_s), (QStringList{u"GONE"_s, u"SALES"_s})) << "nothing saved yet";

    // The old lines go before the new ones come, so SALES is not a duplicate.
    EXPECT_EQ(sheet->ue_update(), 1);
    EXPECT_EQ(askedCodes(), QStringList());
    // GONE survives because a save deletes only lines the sheet had loaded. SALES is deleted and
    // inserted again, and the other two codes are new.
    EXPECT_EQ(codesOf(u"bob"_s), (QStringList{u"GONE"_s, u"RECV"_s, u"SALES"_s, u"SALESRPT"_s}));
}

TEST_F(UserSheet, LinesBelongToTheAccountShownByItsKey)
{
    // One name under two companies.
    addAccount(u"bob"_s, u"pw"_s);
    // Same name, other company: a separate account with lines of its own.
    addAccount(u"bob"_s, u"pw"_s, u"Y"_s, u"OTHER"_s);
    grant(u"bob"_s, u"SALES"_s);
    grant(u"bob"_s, u"RECV"_s, u"OTHER"_s);
    open();
    sheet->ue_retrieve(u"bob"_s);
    // ue_retrieve is given the name alone and then takes the company code from the header row it
    // found to read the lines. Reading them by name only would give two lines here, SALES and
    // RECV.
    EXPECT_EQ(lines().size(), 1);

    // A name that is no account (any more) leaves no lines from before on the sheet.
    sheet->ue_retrieve(u"nobody"_s);
    // When no account is found, ue_retrieve resets the lines explicitly. Otherwise bob's line
    // would stay on the sheet under an empty header.
    EXPECT_EQ(sheet->dw_2->RowCount(), 0);
    EXPECT_EQ(lines(), QStringList());
}

TEST_F(UserSheet, BrowsePicksAnAccountAndNoChoiceLeavesTheSheet)
{
    addAccount(u"bob"_s, u"pw"_s);
    grant(u"bob"_s, u"RECV"_s);
    open();
    // An empty choice stands for leaving the browse window without picking anything; ue_browse
    // then does not trigger ue_retrieve.
    chooseInBrowse(QString());
    sheet->ue_browse();
    EXPECT_EQ(header(u"s_user_name"_s), u"null"_s);
    EXPECT_EQ(lines(), QStringList{u"(empty)"_s});

    chooseInBrowse(u"bob"_s);
    sheet->ue_browse();
    // Recorded for both calls: the list to show and the column to hand back, as ue_browse passes
    // them in str_pass.
    EXPECT_EQ(browsed, (QStringList{u"dw_browse_user/s_user_name"_s, u"dw_browse_user/s_user_name"_s}));
    EXPECT_EQ(header(u"s_user_name"_s), u"bob"_s);
    EXPECT_EQ(lines(), QStringList{u"RECV=Receiving"_s});
}

TEST_F(UserSheet, DeleteRemovesTheAccountWithAllItsLinesAndNoOtherAccountsLines)
{
    addAccount(u"bob"_s, u"pw"_s);
    addAccount(u"bob"_s, u"pw"_s, u"Y"_s, u"OTHER"_s);
    grant(u"bob"_s, u"SALES"_s);
    grant(u"bob"_s, u"GONE"_s);
    grant(u"bob"_s, u"RECV"_s, u"OTHER"_s);
    open();
    sheet->ue_retrieve(u"bob"_s);

    // Any answer other than 1 makes ue_delete_form return before it touches the database.
    user.prompter().answer(2);
    sheet->ue_delete_form();
    EXPECT_EQ(rows(u"SELECT count(*) FROM user_master"_s), QStringList{u"2"_s}) << "no: nothing deleted";

    user.prompter().answer(1);
    sheet->ue_delete_form();
    EXPECT_EQ(shown(), (QStringList{u"SYS0000008 this recod."_s, u"SYS0000008 this recod."_s}));
    EXPECT_EQ(rows(u"SELECT s_company_code FROM user_master"_s), QStringList{u"OTHER"_s});
    // Deleting the loaded lines alone would leave GONE behind. The sheet deletes by user name and
    // company code in one statement, which reaches stored lines it does not show.
    EXPECT_EQ(codesOf(u"bob"_s), QStringList()) << "the hidden GONE line went too";
    EXPECT_EQ(codesOf(u"bob"_s, u"OTHER"_s), QStringList{u"RECV"_s});
    // After the commit ue_new_form runs, so the sheet no longer shows the deleted account.
    EXPECT_EQ(sheet->dw_2->store().getItemStatus(1, 0), rt::RowStatus::New) << "a new form";
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(UserSheet, DeleteThatFailsHalfwayDeletesNothing)
{
    addAccount(u"bob"_s, u"pw"_s);
    grant(u"bob"_s, u"SALES"_s);
    open();
    sheet->ue_retrieve(u"bob"_s);
    user.prompter().answer(1);
    // The first answer says yes to the deletion, the second dismisses the failure's message.
    user.prompter().answer(1);
    {
        // The lines are gone when the account's own row fails.
        rt::testing::FaultInjection fault(sqlca, 2);
        // The second statement is made to fail. The first has already deleted the lines, so only
        // the rollback can bring them back. The fault ends with this block, which keeps the
        // queries below out of its reach.
        sheet->ue_delete_form();
        // Without this check the test could pass although no statement had failed.
        EXPECT_TRUE(fault.fired());
    }
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000008"_s, u"SYS0000010"_s}));
    EXPECT_EQ(rows(u"SELECT s_user_name FROM user_master"_s), QStringList{u"bob"_s});
    EXPECT_EQ(codesOf(u"bob"_s), QStringList{u"SALES"_s});
    // After the rollback the sheet loads the account again by its original name, so header and
    // lines agree with the tables.
    EXPECT_EQ(header(u"s_user_name"_s), u"bob"_s) << "the account is shown as stored";
    EXPECT_EQ(lines(), QStringList{u"SALES=Sales entry"_s});
    EXPECT_FALSE(sqlca.inTransaction());
}

// A user's form locks wait for their next sign-in; once the account is gone nobody signs in
// under its name, so the locks go with it, in the deletion's own unit of work: a deletion
// that fails at any statement leaves the account, its lines and its locks as they were.
TEST_F(UserSheet, DeleteFreesTheFormsTheAccountHoldsLockedOrNothing)
{
    addAccount(u"cashier"_s, u"pw"_s);
    grant(u"cashier"_s, u"SALES"_s);
    // Three different situations: SAL is locked under the name in another case, REM carries the
    // name but is not locked, and ISS is locked by somebody else.
    exec({u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = 'CASHIER' WHERE s_form_name = 'SAL'"_s,
          u"UPDATE transaction_parameter SET c_locked = 'N', s_user_name = 'cashier' WHERE s_form_name = 'REM'"_s,
          u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = 'BOB' WHERE s_form_name = 'ISS'"_s});
    // Reads form, lock flag and holder as one text such as "SAL|Y|CASHIER", in form order so that
    // lists can be compared directly.
    const auto locks = [this] {
        return rows(u"SELECT s_form_name || '|' || c_locked || '|' || s_user_name FROM transaction_parameter"
                    " WHERE s_form_name IN ('SAL', 'REM', 'ISS') ORDER BY s_form_name"_s);
    };
    const QStringList held = locks();
    open();
    sheet->ue_retrieve(u"cashier"_s);

    // Fails the first statement, then the second, and so on until a run meets no fault and the
    // deletion goes through. A statement added to the deletion later is covered without changing
    // this test.
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(failAt);
        user.prompter().answer(1); // delete: yes
        // Left over in the last round, where nothing fails and no message appears.
        user.prompter().answer(1); // the failure's message
        bool fired = false;
        {
            // Kept in a block of its own so that the fault is gone before the checks send their
            // own queries.
            rt::testing::FaultInjection fault(sqlca, failAt);
            sheet->ue_delete_form();
            fired = fault.fired();
        }
        if (rows(u"SELECT count(*) FROM user_master"_s) == QStringList{u"0"_s})
            break; // every statement of the deletion went through
        // Ends the loop when the account is still there although no fault fired; without it the
        // loop could run on forever.
        ASSERT_TRUE(fired) << "not deleted, and nothing failed";
        EXPECT_EQ(rows(u"SELECT s_user_name FROM user_master"_s), QStringList{u"cashier"_s});
        EXPECT_EQ(codesOf(u"cashier"_s), QStringList{u"SALES"_s});
        EXPECT_EQ(locks(), held);
        EXPECT_FALSE(sqlca.inTransaction());
        // An assertion, because the next round deletes what the sheet shows. On an empty form
        // ue_delete_form would return without doing anything.
        ASSERT_EQ(header(u"s_user_name"_s), u"cashier"_s) << "shown as stored, to be deleted again";
    }
    EXPECT_EQ(codesOf(u"cashier"_s), QStringList());
    // SAL is unlocked although its holder was written in capitals, and REM loses the name as well,
    // even though it was not locked.
    EXPECT_EQ(locks(), (QStringList{u"ISS|Y|BOB"_s, u"REM|N|"_s, u"SAL|N|"_s})) << "another user's lock stays";
    EXPECT_EQ(gnv_misc->locked_user_name(u"SAL"_s), QString()) << "Sales Entry is free for everyone";
    EXPECT_FALSE(sqlca.inTransaction());
}

// A code another administrator deletes after it was picked here is not granted: held, it
// would grant whatever a code added later under its name grants.
TEST_F(UserSheet, ACodeDeletedSinceItWasPickedIsRefusedAtTheSave)
{
    // A second connection plays the other administrator, so its change reaches the sheet only
    // through the database.
    const std::unique_ptr<rt::Transaction> other = db.connectAnother(200);
    ASSERT_TRUE(other) << qPrintable(db.error());
    open();
    typeAccount(u"cashier"_s, u"pw"_s, {u"SALES"_s});
    // Makes sure the code was accepted and described while it still existed; only then does the
    // later refusal say something about the save.
    ASSERT_EQ(lines().first(), u"SALES=Sales entry"_s);
    ASSERT_EQ(other->execute(u"DELETE FROM user_access WHERE s_access_code = 'SALES'"_s), 0);
    // Committed before the save, so that sqlca can see that the code is gone.
    ASSERT_EQ(other->commit(), 0);

    user.prompter().answer(1);
    EXPECT_NE(sheet->ue_update(), 1);
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    // The message names the code and its line, so the user knows which of several lines to
    // correct.
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"Access Code"_s, u"'SALES' on line 1"_s}));
    // The account itself was in order, but it shares one transaction with its lines, so it is not
    // stored either.
    EXPECT_EQ(rows(u"SELECT count(*) FROM user_master"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"SELECT count(*) FROM user_detail"_s), QStringList{u"0"_s});
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(UserSheet, DeleteOnANewFormNeverTouchesAStoredAccountOfThatName)
{
    addAccount(u"bob"_s, u"pw"_s);
    grant(u"bob"_s, u"SALES"_s);
    open();
    // The row has the status New, and ue_delete_form returns for it before it asks.
    sheet->ue_delete_form();
    EXPECT_EQ(askedCodes(), QStringList()) << "untouched: nothing asked";

    // The stored name typed is refused as it is left; the form is as untouched as before.
    user.prompter().answer(1);
    type(*sheet->dw_2, 1, u"s_user_name"_s, u"bob"_s);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000004"_s});
    sheet->ue_delete_form();
    // The refused name was taken back, which leaves the row at New. The list is unchanged because
    // the second deletion asks nothing.
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000004"_s}) << "nothing to delete";

    // Given by no key (as a script would), the name is dropped with the rest.
    sheet->dw_2->SetItem(1, u"s_user_name"_s, u"bob"_s);
    user.prompter().answer(1);
    // SetItem makes the row NewModified, so this time the question comes. After yes the sheet only
    // starts a new form and sends no DELETE, which would have hit the stored bob.
    sheet->ue_delete_form();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000004"_s, u"SYS0000008"_s}));
    EXPECT_EQ(header(u"s_user_name"_s), u"null"_s) << "the typed values are dropped";
    EXPECT_EQ(codesOf(u"bob"_s), QStringList{u"SALES"_s});
    EXPECT_EQ(rows(u"SELECT count(*) FROM user_master"_s), QStringList{u"1"_s});
}

TEST_F(UserSheet, TheAdministratorAccountStaysActiveAndCannotBeDeleted)
{
    addAccount(u"ADMIN"_s, u"quilmo"_s);
    open();
    // Written in lower case, while the stored name is ADMIN: the account is found whatever the
    // case.
    sheet->ue_retrieve(u"admin"_s);
    sheet->dw_2->SetItem(1, u"c_activated"_s, u"N"_s);
    user.prompter().answer(1);
    EXPECT_EQ(sheet->ue_update(), 0);
    // Set back, so the deletion that follows is tried on an account that is active as stored.
    sheet->dw_2->SetItem(1, u"c_activated"_s, u"Y"_s);
    user.prompter().answer(1);
    // The refusal comes before the question. Only two messages are expected below, and neither is
    // SYS0000008.
    sheet->ue_delete_form();
    EXPECT_EQ(shown(), (QStringList{u"Ludmox: "_s + QString::fromUtf16(user_sheet_text::adminStaysActive),
                                    u"Ludmox: "_s + QString::fromUtf16(user_sheet_text::adminStays)}));
    EXPECT_EQ(rows(u"SELECT c_activated FROM user_master"_s), QStringList{u"Y"_s});

    // Nor does a second account take its name, in any company.
    sheet->ue_new_form();
    rt::Yield();
    // The next new form takes its company from this row. An Admin under OTHER has a different key
    // from the stored ADMIN, so a duplicate check on the key would let it through and the name
    // itself must be refused.
    exec({u"UPDATE company SET s_company_code = 'OTHER'"_s});
    sheet->ue_new_form();
    rt::Yield();
    user.prompter().answer(1);
    typeAccount(u"Admin"_s, u"guess"_s, {});
    EXPECT_EQ(sheet->ue_update(), 0);
    // Only the last message counts here, since the two from the first half are still in the list.
    EXPECT_EQ(shown().last(), u"Ludmox: "_s + QString::fromUtf16(user_sheet_text::adminNameTaken));
    EXPECT_EQ(rows(u"SELECT count(*) FROM user_master"_s), QStringList{u"1"_s});
}

// A new account named as a stored one, in any case, is refused as its name is left, in words
// naming the field and both names, as a code grid refuses a code another row has; what is typed
// after it stays, and nothing is stored over the stored account.
TEST_F(UserSheet, ADuplicateAccountIsRefusedWhereTypedAndEverythingElseTypedStays)
{
    addAccount(u"bob"_s, u"pw"_s);
    open();
    user.prompter().answer(1);
    // "BOB" is refused on leaving the name, with the answer queued above. The password and the
    // code are typed after that and must not be lost.
    typeAccount(u"BOB"_s, u"other"_s, {u"SALES"_s});
    EXPECT_EQ(shown(), QStringList{u"SYS0000004 User Name 'BOB' is already taken: a stored record has 'bob'."_s});
    // The database's own error text would mention the constraint; the message must not show it.
    EXPECT_EQ(user.prompter().asked().first().text.contains(u"UNIQUE"_s), false) << "in words";
    EXPECT_EQ(header(u"s_user_name"_s), u"null"_s) << "the name goes back, to be typed again";
    EXPECT_EQ(header(u"s_password_display"_s), u"other"_s);
    EXPECT_EQ(lines().first(), u"SALES=Sales entry"_s);

    // Only the name is typed again; password and code are still on the sheet from before.
    type(*sheet->dw_2, 1, u"s_user_name"_s, u"Bobby"_s);
    EXPECT_EQ(sheet->ue_update(), 1);
    EXPECT_TRUE(passwordIs(u"bob"_s, u"pw"_s));
    EXPECT_EQ(codesOf(u"bob"_s), QStringList());
    // New lines get their user name from the header at the save, in dw_1_ue_validate, so SALES
    // goes to Bobby although it was typed while the name field was empty.
    EXPECT_EQ(codesOf(u"Bobby"_s), QStringList{u"SALES"_s});
    EXPECT_FALSE(sqlca.inTransaction());
}

} // namespace
