/*
 * Runs SignIn against a database made for the test, with scripted replies standing in for the
 * person at the message boxes. A test stores accounts through the fixture, queues one reply per
 * expected message, calls login, and then compares the result, the messages shown, the gs_ and gb_
 * globals and the committed rows. The globals outlive a test, so they are reset before and after
 * it. Tables of cases cover refusals, successes and activation flags, while single tests cover the
 * first run, locks, connection and app.ini. The restore tests build on the same fixture but start
 * disconnected, because a restore has to come before the connection.
 */
#include "corvane/shell/sign_in.h"

#include "core/ini_file.h"
#include "corvane/shell/database_backup.h"
#include "corvane/shell/shell_settings.h"
#include "corvane/shell/testing/shell_test_database.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using corvane::SignIn;
using corvane::SignInFocus;

namespace {

// The length is found from the terminating zero, so the argument must be a terminated literal or
// constant and not a slice of a longer text.
QString text(const char16_t *t)
{
    return QString::fromUtf16(t);
}

// Gives each test its own database, SignIn and scripted user. Rows written through run() are
// committed at once, so that login and a second connection both see them.
class SignInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, so no test runs against a
        // database that could not be made.
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        // The sign-in connects as app.ini says; a missing app.ini names the test's file.
        if (rt::testing::onServer()) {
            ASSERT_TRUE(corvane::testing::pointAppIniAt(db.path()));
        }
        // A value left by an earlier test in the same process would let a check on the globals
        // pass or fail for the wrong reason.
        resetGlobals();
    }
    void TearDown() override { resetGlobals(); }

    static void resetGlobals()
    {
        gs_user_name.clear();
        gs_company_code.clear();
        gb_nocost = false;
        gb_hasreverse = false;
    }

    // The assertions end only this helper, not the test that called it: a failed statement is
    // reported and the test goes on with its next line.
    void run(const QString &sql, const QVariantList &binds = {})
    {
        // Only -1 counts as failure; any other result of the statement is not looked at.
        ASSERT_NE(sqlca.execute(sql, binds), -1) << qPrintable(sqlca.SQLErrText());
        ASSERT_EQ(sqlca.commit(), 0) << qPrintable(sqlca.SQLErrText());
    }
    // The password is given in plain text and stored through misc.encrypt, the form that sign-in
    // checks against. The flag defaults to Y, so tests that are not about activation get a usable
    // account; an invalid QVariant passed explicitly stores NULL instead.
    void addUser(const QString &name, const QString &company, const QString &password,
                 const QVariant &activated = u"Y"_s)
    {
        run(u"INSERT INTO user_master (s_company_code, s_user_name, s_password, c_activated) "
            u"VALUES (?, ?, ?, ?)"_s,
            {company, name, misc.encrypt(password), activated});
    }
    // The user name and company are stored as given, with no check that such an account exists;
    // one test relies on this to keep a right under another company.
    void grant(const QString &name, const QString &company, const QString &code)
    {
        run(u"INSERT INTO user_detail (s_user_name, s_company_code, s_access_code) "
            u"VALUES (?, ?, ?)"_s,
            {name, company, code});
    }
    // What another program sees: only committed rows.
    QVariantList committed(const QString &sql)
    {
        // A second connection is needed because sqlca would also see its own uncommitted changes
        // and so could not prove that login committed.
        auto other = db.connectAnother();
        QVariantList row;
        // After a failed read the row may be empty, and value(0) then reads as an empty text or 0;
        // this expectation is what tells that apart from a real empty result.
        EXPECT_EQ(other->selectInto(sql, {}, row), 0) << qPrintable(other->SQLErrText());
        return row;
    }
    // Joins title and text as "title: text" in the order asked, so one list comparison checks the
    // wording, the number and the order of the messages. An empty list means that sign-in was
    // silent.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const rt::Question &q : user.prompter().asked())
            texts << q.title + u": "_s + q.text;
        return texts;
    }

    // Declaration order matters from here on: sqlca refers into db, misc is built on sqlca, and
    // signIn on both. Members are destroyed in reverse, so the database goes last.
    rt::testing::TestDatabase db;
    rt::Transaction &sqlca = db.transaction();
    nv_misc misc{sqlca, nv_misc::PasswordCost::Minimum};
    rt::ScriptedAnswers user;
    SignIn signIn{sqlca, misc};
};

// One row of the refusal table: what is typed, then the message and the focus expected in return.
struct RefusalCase
{
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char *name;
    const char16_t *userName;
    const char16_t *password;
    const char16_t *company;
    const char16_t *message;
    // Where the form should put the cursor afterwards. A wrong password gives CurrentColumn for an
    // ordinary user but Unchanged for Admin.
    SignInFocus focus;
};

// Without this overload the framework would print the case as raw bytes in a failure report.
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class SignInRefusal : public SignInTest, public ::testing::WithParamInterface<RefusalCase>
{
};

// Both accounts exist under LUDMOX in each case, so a refusal comes from what was typed and not
// from an empty table.
TEST_P(SignInRefusal, ShowsOneMessageAndKeepsTheUserOut)
{
    const RefusalCase &c = GetParam();
    addUser(u"ADMIN"_s, u"LUDMOX"_s, u"quilmo"_s);
    addUser(u"clerk"_s, u"LUDMOX"_s, u"secret"_s);
    // One reply for the one message expected.
    user.prompter().answer(1);

    const corvane::SignInResult result = signIn.login(QString::fromUtf16(c.userName), QString::fromUtf16(c.password),
                                                      QString::fromUtf16(c.company));
    EXPECT_FALSE(result.signedIn);
    EXPECT_EQ(result.focus, c.focus);
    EXPECT_EQ(shownTexts(), QStringList{u"Sorry..: "_s + text(c.message)});
    // Must hold before the next line takes element 0; a fatal check stops the test instead of
    // reading past the end of the list.
    ASSERT_EQ(user.prompter().asked().size(), 1);
    EXPECT_TRUE(rt::refuses(user.prompter().asked()[0])) << "no key typed ahead answers it";
    EXPECT_EQ(gs_user_name, QString()) << "the globals are set only on success";
    // A refused login must not leave the transaction it read in open.
    EXPECT_FALSE(sqlca.inTransaction());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SignInRefusal,
    ::testing::Values(
        RefusalCase{"blank_user_name", u"   ", u"secret", u"LUDMOX",
                    corvane::sign_in_text::userNameBlank, SignInFocus::UserName},
        RefusalCase{"both_blank_names_only_the_user", u"", u" ", u"LUDMOX",
                    corvane::sign_in_text::userNameBlank, SignInFocus::UserName},
        RefusalCase{"blank_password", u"clerk", u"  ", u"LUDMOX",
                    corvane::sign_in_text::passwordBlank, SignInFocus::Password},
        RefusalCase{"admin_blank_password", u"Admin", u"", u"LUDMOX",
                    corvane::sign_in_text::passwordBlank, SignInFocus::Password},
        RefusalCase{"unknown_user", u"nobody", u"secret", u"LUDMOX",
                    corvane::sign_in_text::userNotFound, SignInFocus::Unchanged},
        RefusalCase{"user_of_another_company", u"clerk", u"secret", u"OTHER",
                    corvane::sign_in_text::userNotFound, SignInFocus::Unchanged},
        RefusalCase{"upper_case_admin_is_an_ordinary_user", u"ADMIN", u"quilmo", u"OTHER",
                    corvane::sign_in_text::userNotFound, SignInFocus::Unchanged},
        RefusalCase{"wrong_password", u"clerk", u"Secret", u"LUDMOX",
                    corvane::sign_in_text::passwordIncorrect, SignInFocus::CurrentColumn},
        RefusalCase{"admin_wrong_password", u"Admin", u"quilmo2", u"LUDMOX",
                    corvane::sign_in_text::passwordIncorrect, SignInFocus::Unchanged}),
    [](const ::testing::TestParamInfo<RefusalCase> &param) {
        // Replaces the default numeric suffix with the case's name, so a failing case can be
        // picked out and run by name.
        return std::string(param.param.name);
    });
// clang-format on

struct SuccessCase
{
    const char *name;
    const char16_t *userName;
    const char16_t *password;
    const char16_t *signedInAs;
    bool nocost;
    bool hasreverse;
};

void PrintTo(const SuccessCase &c, std::ostream *os)
{
    *os << c.name;
}

class SignInSuccess : public SignInTest, public ::testing::WithParamInterface<SuccessCase>
{
};

// Checks that a successful login is silent and sets the four globals afresh, whatever they held
// before.
TEST_P(SignInSuccess, SetsTheGlobalsOfTheUser)
{
    const SuccessCase &c = GetParam();
    addUser(u"ADMIN"_s, u"LUDMOX"_s, u"quilmo"_s);
    addUser(u"clerk"_s, u"LUDMOX"_s, u"secret"_s);
    // Rights count whatever company they are kept under.
    grant(u"clerk"_s, u"OTHER"_s, u"NOCOST"_s);
    // Both flags start as the opposite of what is expected, so a login that left one untouched
    // would fail. For clerk, expected true and false, they start as false and true.
    gb_nocost = !c.nocost;
    gb_hasreverse = !c.hasreverse;

    // The blanks around the company must be dropped too, since the global is compared with the
    // bare code below.
    const auto result = signIn.login(QString::fromUtf16(c.userName), QString::fromUtf16(c.password), u" LUDMOX "_s);
    EXPECT_TRUE(result.signedIn);
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(gs_user_name, QString::fromUtf16(c.signedInAs));
    EXPECT_EQ(gs_company_code, u"LUDMOX"_s);
    EXPECT_EQ(gb_nocost, c.nocost);
    EXPECT_EQ(gb_hasreverse, c.hasreverse);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SignInSuccess,
    ::testing::Values(
        SuccessCase{"ordinary_user_with_a_right", u"clerk", u"secret", u"clerk", true, false},
        SuccessCase{"blanks_around_are_ignored", u"  clerk ", u" secret  ", u"clerk", true, false},
        SuccessCase{"name_kept_as_typed", u"CLERK", u"secret", u"CLERK", true, false},
        SuccessCase{"administrator", u"Admin", u"quilmo", u"Admin", false, true},
        SuccessCase{"lower_case_admin_takes_the_ordinary_path", u"admin", u"quilmo", u"admin",
                    false, false}),
    [](const ::testing::TestParamInfo<SuccessCase> &param) {
        return std::string(param.param.name);
    });
// clang-format on

TEST_F(SignInTest, FirstRunCreatesTheCompanyAndTheAdministratorWithTheDefaultPassword)
{
    // Set beforehand to show that the login which creates the account clears the flag. Only the
    // later login, which finds the account already there, turns it on.
    gb_hasreverse = true;
    EXPECT_EQ(signIn.passwordToPrefill(), u"quilmo"_s);

    // The password is typed with blanks around it and accepted, as on the ordinary path.
    const auto first = signIn.login(u"Admin"_s, u" quilmo "_s, u"LUDMOX"_s);
    EXPECT_TRUE(first.signedIn);
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_FALSE(gb_hasreverse);
    EXPECT_EQ(committed(u"SELECT s_company_name FROM company WHERE s_company_code = 'LUDMOX'"_s).value(0).toString(),
              u"Your Company Name"_s);
    // The account is stored as ADMIN although Admin was typed, so the query has to use the
    // upper-case name.
    const QVariantList admin = committed(u"SELECT s_password, c_activated, s_company_code FROM user_master "
                                         u"WHERE s_user_name = 'ADMIN'"_s);
    EXPECT_TRUE(misc.verify_password(u"quilmo"_s, admin.value(0).toString()));
    EXPECT_EQ(admin.value(1).toString(), u"Y"_s);
    EXPECT_EQ(admin.value(2).toString(), u"LUDMOX"_s);

    // From now on the default password is checked.
    user.prompter().answer(1);
    EXPECT_FALSE(signIn.login(u"Admin"_s, u"anything"_s, u"LUDMOX"_s).signedIn);
    EXPECT_EQ(shownTexts(), QStringList{u"Sorry..: Password is incorrect"_s});
    EXPECT_TRUE(signIn.login(u"Admin"_s, u"quilmo"_s, u"LUDMOX"_s).signedIn);
    EXPECT_TRUE(gb_hasreverse);
    // Three logins have run by now; a single row shows that the company is created once and then
    // reused.
    EXPECT_EQ(committed(u"SELECT count(*) FROM company"_s).value(0).toInt(), 1);
}

// The value in app.ini replaces the built-in default in three places at once: what is prefilled,
// what opens a new database, and what is stored for the new account.
TEST_F(SignInTest, DefaultAdministratorPasswordIsASetting)
{
    ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"system"_s, u"defaultadminpassword"_s, u"Start-123"_s), 1);
    EXPECT_EQ(signIn.passwordToPrefill(), u"Start-123"_s);
    user.prompter().answer(1);
    EXPECT_FALSE(signIn.login(u"Admin"_s, u"quilmo"_s, u"LUDMOX"_s).signedIn)
        << "the built-in value no longer opens a new database";
    ASSERT_TRUE(signIn.login(u"Admin"_s, u"Start-123"_s, u"LUDMOX"_s).signedIn);
    // No condition is needed, as the refused login created nothing and the table holds just the
    // new account.
    const QString stored = committed(u"SELECT s_password FROM user_master"_s).value(0).toString();
    EXPECT_TRUE(misc.verify_password(u"Start-123"_s, stored));
    EXPECT_FALSE(misc.verify_password(u"quilmo"_s, stored));
    // The account now exists, but its stored password still matches the setting, so the prefill
    // goes on.
    EXPECT_EQ(signIn.passwordToPrefill(), u"Start-123"_s);
}

TEST_F(SignInTest, PrefillOnlyWhileTheAdministratorHasTheDefaultPassword)
{
    addUser(u"ADMIN"_s, u"LUDMOX"_s, u"quilmo"_s);
    EXPECT_EQ(signIn.passwordToPrefill(), u"quilmo"_s);
    // Stores another password directly, as a password change would, which has to end the prefill
    // at the next call.
    run(u"UPDATE user_master SET s_password = ? WHERE s_user_name = 'ADMIN'"_s, {misc.encrypt(u"changed"_s)});
    EXPECT_EQ(signIn.passwordToPrefill(), QString());
    sqlca.disconnect();
    EXPECT_EQ(signIn.passwordToPrefill(), QString()) << "nothing without a database";
}

// A new database (or a backup restored from before the first sign-in) has no ADMIN account: any
// other password than the first administrator password is refused and creates nothing, so
// nobody signs in there with full rights by guessing.
TEST_F(SignInTest, FirstRunRefusesAnyOtherPasswordAndCreatesNoAccount)
{
    // Two refusals are expected, so two replies are queued; the successful login at the end needs
    // none.
    user.prompter().answer(1);
    user.prompter().answer(1);
    EXPECT_FALSE(signIn.login(u"Admin"_s, u"anything"_s, u"LUDMOX"_s).signedIn);
    // Differs from the default only in case, which shows that the first-run comparison is
    // case-sensitive.
    EXPECT_FALSE(signIn.login(u"Admin"_s, u"QUILMO"_s, u"LUDMOX"_s).signedIn);
    const QString refused = u"Sorry..: "_s + text(corvane::sign_in_text::passwordIncorrect);
    EXPECT_EQ(shownTexts(), (QStringList{refused, refused}));
    EXPECT_EQ(gs_user_name, QString());
    EXPECT_FALSE(gb_hasreverse);
    // Counted over a second connection, so an account left behind by a refused login would show up
    // here once committed.
    EXPECT_EQ(committed(u"SELECT count(*) FROM user_master"_s).value(0).toInt(), 0);
    EXPECT_EQ(signIn.passwordToPrefill(), u"quilmo"_s) << "the first run is still ahead";
    EXPECT_TRUE(signIn.login(u"Admin"_s, u"quilmo"_s, u"LUDMOX"_s).signedIn);
}

// One row of the activation table. The passwords are correct throughout, which leaves the flag as
// the only reason for a refusal.
struct ActivationCase
{
    const char *name;
    const char16_t *userName;
    const char16_t *password;
    const char16_t *flag; // null: never set
    bool signsIn;
};

void PrintTo(const ActivationCase &c, std::ostream *os)
{
    *os << c.name;
}

class SignInActivation : public SignInTest, public ::testing::WithParamInterface<ActivationCase>
{
};

TEST_P(SignInActivation, OnlyAnAccountMarkedActivatedSignsIn)
{
    const ActivationCase &c = GetParam();
    const QString name = QString::fromUtf16(c.userName);
    // A null pointer becomes an invalid QVariant and so a NULL column, which is not the same as N:
    // the case checks that a flag never set refuses as well.
    const QVariant flag = c.flag ? QVariant(QString::fromUtf16(c.flag)) : QVariant();
    // The flag goes to the account that signs in and the other account gets Y. For
    // administrator_deactivated that is ADMIN with N and clerk with Y, so a check of the wrong row
    // would let the login through.
    const bool administrator = name == u"Admin"_s;
    addUser(u"ADMIN"_s, u"LUDMOX"_s, u"quilmo"_s, administrator ? flag : QVariant(u"Y"_s));
    addUser(u"clerk"_s, u"LUDMOX"_s, u"secret"_s, administrator ? QVariant(u"Y"_s) : flag);
    // A reply is queued only where a message is expected; shownTexts() below confirms that a
    // success asked nothing.
    if (!c.signsIn)
        user.prompter().answer(1);

    const auto result = signIn.login(name, QString::fromUtf16(c.password), u"LUDMOX"_s);
    EXPECT_EQ(result.signedIn, c.signsIn);
    const QString refusal = u"Sorry..: "_s + text(corvane::sign_in_text::accountNotActivated);
    EXPECT_EQ(shownTexts(), c.signsIn ? QStringList() : QStringList{refusal});
    EXPECT_EQ(gs_user_name, c.signsIn ? name : QString());
    EXPECT_FALSE(sqlca.inTransaction());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SignInActivation,
    ::testing::Values(
        ActivationCase{"activated", u"clerk", u"secret", u"Y", true},
        ActivationCase{"activated_in_lower_case", u"clerk", u"secret", u"y", true},
        ActivationCase{"deactivated", u"clerk", u"secret", u"N", false},
        ActivationCase{"flag_never_set", u"clerk", u"secret", nullptr, false},
        ActivationCase{"administrator_deactivated", u"Admin", u"quilmo", u"N", false}),
    [](const ::testing::TestParamInfo<ActivationCase> &param) {
        return std::string(param.param.name);
    });
// clang-format on

TEST_F(SignInTest, DeactivatedAccountWithAWrongPasswordHearsOnlyThatThePasswordIsWrong)
{
    addUser(u"clerk"_s, u"LUDMOX"_s, u"secret"_s, u"N"_s);
    user.prompter().answer(1);
    EXPECT_FALSE(signIn.login(u"clerk"_s, u"guess"_s, u"LUDMOX"_s).signedIn);
    EXPECT_EQ(shownTexts(), QStringList{u"Sorry..: "_s + text(corvane::sign_in_text::passwordIncorrect)});
}

// The company row is made and committed before the password is looked at, so it survives the
// refusal, while no account is created.
TEST_F(SignInTest, AdministratorWithABlankPasswordStillGetsTheCompanyRow)
{
    user.prompter().answer(1);
    EXPECT_FALSE(signIn.login(u"Admin"_s, u""_s, u"LUDMOX"_s).signedIn);
    EXPECT_EQ(committed(u"SELECT count(*) FROM company WHERE s_company_code = 'LUDMOX'"_s).value(0).toInt(), 1);
    EXPECT_EQ(committed(u"SELECT count(*) FROM user_master"_s).value(0).toInt(), 0);
}

// Two forms are locked by clerk and one by boss. After clerk signs in, the first two must be free
// with the name blanked, and ISS must be unchanged.
TEST_F(SignInTest, ReleasesEveryLockOfTheUserAndNoOtherAndCommits)
{
    addUser(u"clerk"_s, u"LUDMOX"_s, u"secret"_s);
    run(u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = 'clerk' "
        u"WHERE s_form_name IN ('SAL', 'REM')"_s);
    run(u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = 'boss' "
        u"WHERE s_form_name = 'ISS'"_s);

    // Signs in as "Clerk" while the locks are held by "clerk", so releasing them has to ignore
    // case just as finding the account does.
    ASSERT_TRUE(signIn.login(u"Clerk"_s, u"secret"_s, u"LUDMOX"_s).signedIn);
    EXPECT_FALSE(sqlca.inTransaction());
    auto other = db.connectAnother();
    ASSERT_NE(other, nullptr) << qPrintable(db.error());
    // Read over the second connection, since the release helps other programs only once it is
    // committed. Sorting by form name fixes the order of the expected list.
    EXPECT_EQ(rt::testing::queryRows(*other, u"SELECT s_form_name, c_locked, s_user_name "
                                             u"FROM transaction_parameter WHERE s_form_name "
                                             u"IN ('SAL', 'REM', 'ISS') ORDER BY s_form_name"_s),
              (QStringList{u"ISS|Y|boss"_s, u"REM|N|"_s, u"SAL|N|"_s}));

    // Without a lock to release the sign-in goes through all the same.
    EXPECT_TRUE(signIn.login(u"clerk"_s, u"secret"_s, u"LUDMOX"_s).signedIn);
    EXPECT_FALSE(sqlca.inTransaction());
}

// With the connection gone, the failed read must be told apart from a missing row. Otherwise clerk
// would be reported as not found, and Admin would be taken for a first run.
TEST_F(SignInTest, DatabaseErrorRefusesEveryoneTheAdministratorIncluded)
{
    addUser(u"ADMIN"_s, u"LUDMOX"_s, u"quilmo"_s);
    addUser(u"clerk"_s, u"LUDMOX"_s, u"secret"_s);
    sqlca.disconnect();
    user.prompter().answer(1);
    user.prompter().answer(1);
    EXPECT_FALSE(signIn.login(u"clerk"_s, u"secret"_s, u"LUDMOX"_s).signedIn);
    EXPECT_FALSE(signIn.login(u"Admin"_s, u"quilmo"_s, u"LUDMOX"_s).signedIn);
    const QString error = u"Sorry..: "_s + text(corvane::sign_in_text::databaseError);
    EXPECT_EQ(shownTexts(), (QStringList{error, error}));
    EXPECT_EQ(gs_user_name, QString());
}

// Uses a transaction of its own, because the fixture's is already connected and would prove
// nothing about connect().
TEST_F(SignInTest, ConnectsWithTheValuesOfAppIniAndAutoCommitOff)
{
    // Declared before the SignIn that works on it, so that it is destroyed after it.
    rt::Transaction fresh;
    SignIn other(fresh, misc);
    EXPECT_TRUE(other.connect()) << qPrintable(fresh.SQLErrText());
    EXPECT_TRUE(fresh.isConnected());
    // With AutoCommit off the program decides when its changes become permanent, which the commits
    // in login depend on.
    EXPECT_FALSE(fresh.AutoCommit());
    if (rt::testing::onServer()) {
        EXPECT_EQ(fresh.Database, rt::testing::testServerDatabase());
        EXPECT_EQ(fresh.ServerName, rt::testing::testServer());
        EXPECT_TRUE(fresh.isServer());
    } else {
        EXPECT_EQ(fresh.Database, db.path()) << "a blank database value names ludmox.mdb";
        EXPECT_EQ(fresh.ServerName, u" "_s);
    }

    // Connects a second time with a changed setting: app.ini is read anew on each call, and a
    // database that does not exist gives false.
    ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"database"_s, u"database"_s, u"other.mdb"_s), 1);
    EXPECT_FALSE(other.connect());
    EXPECT_FALSE(QFile::exists(QDir(db.folder()).filePath(u"other.mdb"_s))) << "connecting never creates a database";
}

// First starts without the two keys and expects them to be written, then starts from a hand-made
// file and expects the same bytes back.
TEST_F(SignInTest, IniValuesAreReadAndWrittenBackUnchanged)
{
    const QString ini = QDir(db.folder()).filePath(u"app.ini"_s);
    // The server the form shows: the one connected to, or a blank one for the file.
    const QString server = rt::testing::onServer() ? rt::testing::testServer() : u" "_s;
    EXPECT_EQ(signIn.rememberIniValues(), server);
    // Written back as read: a missing key with its default, one blank, which reads as none.
    EXPECT_EQ(rt::profileString(u"app.ini"_s, u"database"_s, u"servername"_s, u"?"_s), server.trimmed());
    // The default "?" would come back if the key were still missing; an empty result shows that it
    // was written.
    EXPECT_EQ(rt::profileString(u"app.ini"_s, u"system"_s, u"lastusername"_s, u"?"_s), QString());

    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The blanks around bob and the order of the sections are deliberate: a rewrite that trimmed a
    // value or sorted the file would change these bytes.
    const QByteArray bytes = "[system]\nlastusername= bob \n[database]\nservername=main hall\n";
    file.write(bytes);
    // Closing flushes the text to disk before SignIn reads the file by its own means.
    file.close();
    EXPECT_EQ(signIn.rememberIniValues(), u"main hall"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

// Leaves a backup that says "Backed up" and a live database that says "Later", so the company name
// alone tells which of the two is in place after a test.
class SignInRestore : public SignInTest
{
protected:
    void SetUp() override
    {
        SignInTest::SetUp();
        run(u"INSERT INTO company (s_company_code, s_company_name) "
            u"VALUES ('LUDMOX', 'Backed up')"_s);
        QString error;
        ASSERT_TRUE(corvane::DatabaseBackup::backup(&error)) << qPrintable(error);
        run(u"UPDATE company SET s_company_name = 'Later'"_s);
        // The restore runs before the sign-in connects.
        sqlca.disconnect();
    }
    // Reconnects first, because SetUp left sqlca disconnected. It expects rather than asserts,
    // since a fatal check cannot be used in a function that returns a value.
    QString companyName()
    {
        EXPECT_EQ(sqlca.connect(), 0) << qPrintable(sqlca.SQLErrText());
        QVariantList row;
        sqlca.selectInto(u"SELECT s_company_name FROM company"_s, {}, row);
        return row.value(0).toString();
    }
};

// No reply is scripted, as these values must neither restore nor ask. The comparison is exact, so
// even "Yes" and "YES" count as no request.
TEST_F(SignInRestore, OnlyExactlyYesRestores)
{
    for (const char *value : {"Yes", "YES", "no", ""}) {
        ASSERT_TRUE(corvane::settings::setRestoreDb(QString::fromLatin1(value)));
        EXPECT_FALSE(signIn.restoreIfRequested()) << value;
    }
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(companyName(), u"Later"_s);
}

TEST_F(SignInRestore, RestoresTheBackupAndClearsTheRequestFirst)
{
    ASSERT_TRUE(corvane::settings::setRestoreDb(u"yes"_s));
    QString requestWhenTold;
    // The reply is a function that runs while the message is showing, the only moment at which the
    // order can be seen. The request must already be "no" by then, so a program ended at the
    // message would not restore again at its next start.
    user.prompter().answer([&](const rt::Question &) {
        requestWhenTold = corvane::settings::restoreDb();
        return 1;
    });
    EXPECT_TRUE(signIn.restoreIfRequested());
    EXPECT_EQ(shownTexts(), QStringList{u"Ludmox: Restore Successful."_s});
    EXPECT_EQ(requestWhenTold, u"no"_s);
    EXPECT_EQ(companyName(), u"Backed up"_s);
}

// Reply 1 is Yes and keeps the request at "yes" for another try; reply 2 is No and sets it to
// "no".
struct RetryCase
{
    int answer;
    const char16_t *requestAfter;
};

class SignInRestoreRetry : public SignInRestore, public ::testing::WithParamInterface<RetryCase>
{
};

TEST_P(SignInRestoreRetry, FailedRestoreAsksWhetherToTryAgainAndKeepsTheDatabase)
{
    // Removing the backup file makes the restore fail while the request is still standing.
    ASSERT_TRUE(QFile::remove(corvane::DatabaseBackup::backupPath()));
    ASSERT_TRUE(corvane::settings::setRestoreDb(u"yes"_s));
    user.prompter().answer(GetParam().answer);

    // False even when the user answers Yes: the answer only decides whether the request stays, and
    // nothing is tried again within this call.
    EXPECT_FALSE(signIn.restoreIfRequested());
    ASSERT_EQ(user.prompter().asked().size(), 1);
    const rt::Question &q = user.prompter().asked()[0];
    // The cause first (the backup named), then the advice and the question.
    const QString cause = q.text.section(u"\n\n"_s, 0, 0);
    EXPECT_TRUE(cause.startsWith(u"The database was not restored: "_s)) << qPrintable(q.text);
    EXPECT_TRUE(cause.contains(QFileInfo(corvane::DatabaseBackup::backupPath()).fileName())) << qPrintable(q.text);
    EXPECT_TRUE(q.text.endsWith(u"\n\n"_s + text(corvane::sign_in_text::restoreRetryQuestion))) << qPrintable(q.text);
    EXPECT_EQ(q.buttons, rt::MessageButtons::YesNo);
    EXPECT_EQ(corvane::settings::restoreDb(), QString::fromUtf16(GetParam().requestAfter));
    EXPECT_EQ(companyName(), u"Later"_s);
}

INSTANTIATE_TEST_SUITE_P(Answers, SignInRestoreRetry, ::testing::Values(RetryCase{1, u"yes"}, RetryCase{2, u"no"}));

} // namespace
