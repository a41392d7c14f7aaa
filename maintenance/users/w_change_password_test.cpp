/*
 * Drives the change-password sheet with typed keys and mouse clicks, then checks the messages
 * shown, whether the sheet closed and which password hash is stored. PasswordSheet stores two
 * accounts named ann and opens the sheet; two parameterized classes build on it, one for refused
 * changes and one for the notice on opening. The sheet takes its user from the global
 * gs_user_name, so that has to be set before open(). Where a message is expected, its answer is
 * queued on the prompter before the step that raises it.
 */
#include "maintenance/users/w_change_password.h"

#include "core/ini_file.h"
#include "corvane/shell/sign_in.h"
#include "maintenance/users/testing/users_test_fixture.h"
#include "ui/button_controls.h"
#include "window/free_form/free_form_control.h"

#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

// GoogleTest finds PrintTo through the namespace of the argument's type, and QString is a global
// type, so this overload stands outside the anonymous namespace below.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using userstest::kCompany;

// Gives a message in the form shown() reports it, window title first, so that tests compare title
// and text in one string.
QString alert(const char16_t *text)
{
    return u"Password Alert: "_s + QString::fromUtf16(text);
}

// The signed-in user is "ann" of the company unless a test signs in otherwise.
class PasswordSheet : public userstest::UsersFixture
{
protected:
    void SetUp() override
    {
        UsersFixture::SetUp();
        addAccount(u"ann"_s, u"first-1"_s);
        // The same name under another company is another account.
        addAccount(u"ann"_s, u"other-9"_s, u"Y"_s, u"OTHER"_s);
        // Set directly instead of signing in. A test that needs another user overwrites it before
        // open().
        gs_user_name = u"ann"_s;
    }
    void TearDown() override
    {
        // Clearing a QPointer only forgets the window and deletes nothing; it is done before the
        // base class takes its own things down.
        sheet.clear();
        UsersFixture::TearDown();
    }
    w_change_password *open()
    {
        sheet = openSheet<w_change_password>(u"w_change_password"_s);
        // Lets posted events run, so a notice or a close that belongs to opening is over when the
        // test goes on. The sheet may be gone by then, in which case the QPointer returned below
        // is null.
        rt::Yield();
        return sheet;
    }
    QString item(const QString &column) const
    {
        // A null value reads as "null" and an empty string as "", so a field nobody filled can be
        // told from one that was emptied.
        const rt::Value v = sheet->dw_1->GetItemString(1, column);
        return v.isNull() ? u"null"_s : v.toString();
    }
    // Types the three fields, the first two left with Enter as the sheet asks, then presses OK.
    void fillAndOk(const QString &oldPassword, const QString &newPassword, const QString &retyped)
    {
        for (const auto &[column, text] :
             {std::pair{u"s_old_password"_s, oldPassword}, std::pair{u"s_new_password"_s, newPassword},
              std::pair{u"s_retype_password"_s, retyped}}) {
            // Null means the field is left alone altogether. An empty text that is not null would
            // still get the focus and the Enter key.
            if (text.isNull())
                continue;
            sheet->dw_1->SetFocus();
            sheet->dw_1->SetColumn(column);
            rt::testing::typeText(*sheet->dw_1, text);
            // Enter in the last field is OK's own key.
            if (column != u"s_retype_password")
                rt::testing::pressKey(*sheet->dw_1, Qt::Key_Return);
            // What the key set off has to be finished before the column is read below, or a caret
            // that is about to move would look like a refusal.
            rt::Yield();
            // A refused password keeps the caret: the typist sees it and goes on to OK.
            if (sheet->dw_1->GetColumnName() == column && column != u"s_retype_password")
                break;
        }
        // Reached after the early break too, so OK is also pressed on a form whose first field was
        // refused and whose other two were not typed.
        QTest::mouseClick(sheet->cb_ok, Qt::LeftButton);
        rt::Yield();
    }
    // A closed window may already be deleted or may still exist, so both states count. That makes
    // this the one helper here that can be asked when the sheet pointer is null.
    bool closed() const { return sheet.isNull() || sheet->isClosed(); }

    QPointer<w_change_password> sheet;
};

TEST_F(PasswordSheet, OpensEmptyWithItsOwnMenuAndTitle)
{
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(sheet->Title(), u"Fill in the form press enter"_s);
    EXPECT_EQ(sheet->menu()->metaObject()->className(), QByteArray("a_m_help_only"));
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
    for (const char *column : {"s_old_password", "s_new_password", "s_retype_password"}) {
        EXPECT_EQ(item(QString::fromLatin1(column)), u"null"_s) << column;
        EXPECT_EQ(sheet->dw_1->Describe(QString::fromLatin1(column) + u".edit.password"_s), u"yes"_s);
    }
    EXPECT_EQ(sheet->dw_1->Describe(u"s_old_password.protect"_s), u"0"_s)
        << "no rule protects the first field once filled";
    EXPECT_EQ(sheet->cb_ok->text(), u"Ok"_s);
    // The password of ann is not the default one, so opening raises no notice and needs no queued
    // answer.
    EXPECT_EQ(shown(), QStringList());
}

TEST_F(PasswordSheet, ChangesOnlyTheSignedInUsersRowAndTheNewPasswordSignsIn)
{
    // Taken before the change, because the account of the same name under OTHER must come out with
    // exactly this hash.
    const QString otherBefore = hashOf(u"ann"_s, u"OTHER"_s);
    open();
    user.prompter().answer(1);
    // Both entries end in a blank. The check for "Second-2" below therefore also shows that the
    // blank is dropped before the password is hashed.
    fillAndOk(u"first-1"_s, u"Second-2 "_s, u"Second-2 "_s);
    EXPECT_EQ(shown(), QStringList{alert(password_text::success)});
    EXPECT_FALSE(rt::refuses(user.prompter().asked().constLast())) << "a notice takes the keys typed ahead";
    EXPECT_TRUE(closed());
    EXPECT_TRUE(passwordIs(u"ann"_s, u"Second-2"_s));
    EXPECT_EQ(hashOf(u"ann"_s, u"OTHER"_s), otherBefore) << "the other company's account keeps its own";
    EXPECT_FALSE(sqlca.inTransaction());

    corvane::SignIn signIn(sqlca, *gnv_misc);
    user.prompter().answer(1);
    // The new password alone would not prove a replacement: the old one must stop working as well.
    EXPECT_FALSE(signIn.login(u"ann"_s, u"first-1"_s, kCompany).signedIn);
    EXPECT_TRUE(signIn.login(u"ann"_s, u"Second-2"_s, kCompany).signedIn);
}

// The title says to press Enter: in Retype Password it presses the default button, OK.
TEST_F(PasswordSheet, EnterInRetypePasswordPressesOk)
{
    open();
    user.prompter().answer(1);
    sheet->dw_1->SetFocus();
    for (const auto &[column, text] :
         {std::pair{u"s_old_password"_s, u"first-1"_s}, std::pair{u"s_new_password"_s, u"Second-2"_s},
          std::pair{u"s_retype_password"_s, u"Second-2"_s}}) {
        // No SetColumn here, unlike fillAndOk(): Enter itself has to carry the caret from field to
        // field. An assertion stops the test at once, since typing on in the wrong column would
        // make the later checks meaningless.
        ASSERT_EQ(sheet->dw_1->GetColumnName(), column);
        rt::testing::typeText(*sheet->dw_1, text);
        rt::testing::pressKey(*sheet->dw_1, Qt::Key_Return);
        rt::Yield();
    }
    EXPECT_EQ(shown(), QStringList{alert(password_text::success)});
    EXPECT_TRUE(closed());
    EXPECT_TRUE(passwordIs(u"ann"_s, u"Second-2"_s));
}

struct RefusedChange
{
    // Used as the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char *name;
    const char16_t *oldPassword; // null: the field is never touched
    const char16_t *newPassword;
    const char16_t *retyped;
    // The messages in the order they appear; their number is also the number of answers queued.
    QStringList shown;
    // The column where the caret must stand afterwards, which is the field to be corrected.
    const char16_t *cursor;
};

// Names the case in failure output, where GoogleTest would otherwise print the bytes of the
// struct.
void PrintTo(const RefusedChange &c, std::ostream *os)
{
    *os << c.name;
}

class PasswordRefusal : public PasswordSheet, public ::testing::WithParamInterface<RefusedChange>
{
};

TEST_P(PasswordRefusal, SaysWhyAndChangesNothing)
{
    const RefusedChange &c = GetParam();
    const QString before = hashOf(u"ann"_s);
    open();
    // One answer for each expected message: two for "wrong_old_password", which is refused at
    // Enter and again at OK, and one for each of the other cases.
    for (int i = 0; i < c.shown.size(); ++i)
        user.prompter().answer(1);
    // Keeps a null pointer as a null QString, which is how fillAndOk() knows to skip the field.
    const auto text = [](const char16_t *t) { return t ? QString::fromUtf16(t) : QString(); };
    fillAndOk(text(c.oldPassword), text(c.newPassword), text(c.retyped));
    EXPECT_EQ(shown(), c.shown);
    for (const rt::Question &refusal : user.prompter().asked())
        EXPECT_TRUE(rt::refuses(refusal)) << "a Return typed ahead answers " << qPrintable(refusal.text);
    EXPECT_FALSE(closed());
    EXPECT_EQ(hashOf(u"ann"_s), before);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), QString::fromUtf16(c.cursor));
    EXPECT_FALSE(sqlca.inTransaction());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordRefusal,
    ::testing::Values(
        // Refused when typed, and again at OK, since the field still holds nothing right.
        RefusedChange{"wrong_old_password", u"first-2", u"next-3", u"next-3",
                      {alert(password_text::incorrect), alert(password_text::incorrect)},
                      u"s_old_password"},
        RefusedChange{"old_password_never_typed", nullptr, u"next-3", u"next-3",
                      {alert(password_text::incorrect)}, u"s_old_password"},
        RefusedChange{"retyped_in_another_case", u"first-1", u"next-3", u"Next-3",
                      {alert(password_text::mismatch)},
                      u"s_retype_password"},
        RefusedChange{"one_character_apart", u"first-1", u"next-3", u"next-4",
                      {alert(password_text::mismatch)},
                      u"s_retype_password"},
        RefusedChange{"no_new_password", u"first-1", nullptr, nullptr,
                      {alert(password_text::newBlank)},
                      u"s_new_password"},
        RefusedChange{"blanks_are_no_password", u"first-1", u"   ", u"   ",
                      {alert(password_text::newBlank)},
                      u"s_new_password"}),
    [](const ::testing::TestParamInfo<RefusedChange> &p) { return std::string(p.param.name); });
// clang-format on

TEST_F(PasswordSheet, WrongOldPasswordIsRefusedInTheFieldWhichKeepsItsOldText)
{
    open();
    user.prompter().answer(1);
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetColumn(u"s_old_password"_s);
    rt::testing::typeText(*sheet->dw_1, u"nope"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Return);
    rt::Yield();
    EXPECT_EQ(shown(), QStringList{alert(password_text::incorrect)});
    // The refused text did not reach the row, so the value is still null and not "nope".
    EXPECT_EQ(item(u"s_old_password"_s), u"null"_s);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_old_password"_s);

    // Typed without clearing the field first. If the refused text stayed in front, the entry would
    // be "nopefirst-1", it would be refused too, and the caret would not reach s_new_password.
    rt::testing::typeText(*sheet->dw_1, u"first-1"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Return);
    rt::Yield();
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_new_password"_s);
}

struct NoticeCase
{
    const char *name;
    const char16_t *user;
    // Null for the administrator, whose account the test adds itself.
    const char16_t *password; // the user's own stored password
    bool notice;
};

void PrintTo(const NoticeCase &c, std::ostream *os)
{
    *os << c.name;
}

class PasswordNotice : public PasswordSheet, public ::testing::WithParamInterface<NoticeCase>
{
};

TEST_P(PasswordNotice, ShownOnlyWhileTheUsersOwnPasswordIsTheFirstOne)
{
    const NoticeCase &c = GetParam();
    gs_user_name = QString::fromUtf16(c.user);
    // ADMIN still has the first password in every case.
    addAccount(u"ADMIN"_s, u"quilmo"_s);
    // "Admin" is served by the ADMIN row added above, which also shows that the sheet finds the
    // account whatever the case of the signed-in name. The other users need a row of their own.
    if (gs_user_name != u"Admin")
        addAccount(gs_user_name, QString::fromUtf16(c.password));
    if (c.notice)
        user.prompter().answer(1);
    open();
    // For "dee" the list must be empty although ADMIN still has the first password: the notice
    // depends on the signed-in user's own row.
    EXPECT_EQ(shown(), c.notice ? QStringList{u"Password Alert: "_s + w_change_password::defaultPasswordNotice()}
                                : QStringList());
    EXPECT_EQ(item(u"s_old_password"_s), u"null"_s) << "nothing is filled in";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordNotice,
    ::testing::Values(NoticeCase{"administrator_with_the_first_password", u"Admin", nullptr, true},
                      NoticeCase{"user_with_the_first_password", u"cy", u"quilmo", true},
                      NoticeCase{"user_with_a_password_of_his_own", u"dee", u"own-pass", false}),
    [](const ::testing::TestParamInfo<NoticeCase> &p) { return std::string(p.param.name); });
// clang-format on

TEST_F(PasswordSheet, FirstPasswordIsTheSetting)
{
    // Makes the password ann already has the default one, so the notice must follow the setting
    // and not a fixed text. The call returns 1 when the value was written.
    ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"system"_s, u"defaultadminpassword"_s, u"first-1"_s), 1);
    user.prompter().answer(1);
    open();
    EXPECT_EQ(shown(), QStringList{u"Password Alert: "_s + w_change_password::defaultPasswordNotice()});
    // Lines of the notice are parted by a carriage return alone, without a line feed.
    EXPECT_TRUE(w_change_password::defaultPasswordNotice().contains(u"\r"_s));
    EXPECT_FALSE(w_change_password::defaultPasswordNotice().contains(u"\n"_s));
}

TEST_F(PasswordSheet, AllAccessUserIsToldAndTheSheetCloses)
{
    ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"system"_s, u"allaccessuser"_s, u"boss"_s), 1);
    // No account is stored for boss; the name is known from the setting alone.
    gs_user_name = u"boss"_s;
    user.prompter().answer(1);
    open();
    EXPECT_EQ(shown(), QStringList{u"Password Alert: User name boss found, the window will close."_s});
    EXPECT_TRUE(closed());
}

TEST_F(PasswordSheet, MenuIsFilteredByTheUsersRights)
{
    // Granted before opening, so that the right is already stored when the sheet's menu is
    // filtered.
    grant(u"ann"_s, u"SALES"_s);
    open();
    // Walks the three levels of the menu, bar, group and entry, and collects what a user could
    // really choose: an entry that is visible but disabled does not count.
    QStringList offered;
    for (rt::MenuItem *bar : sheet->menu()->items())
        for (rt::MenuItem *group : bar->items())
            for (rt::MenuItem *entry : group->items())
                if (entry->isVisible() && entry->isEnabled())
                    offered << entry->objectName();
    EXPECT_EQ(offered, QStringList{u"m_salesentry"_s});
}

} // namespace
