#include "services/nv_misc.h"

#include "db/transaction.h"
#include "services/app_globals.h"
#include "testing/fault_injection.h"
#include "testing/test_database.h"
#include "testing/test_server.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Two programs on one database: `ann` on the fixture's connection, `bob` on a second one.
class NvMiscNumbering : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        other = db.connectAnother(100);
        ASSERT_TRUE(other) << qPrintable(db.error());
        bob = std::make_unique<nv_misc>(*other, nv_misc::PasswordCost::Minimum);
    }
    void TearDown() override { gs_user_name.clear(); }

    // The user is a global; each call is made as the user of that program.
    QString draw(nv_misc &as, const QString &user, const QString &code, bool lock, bool store)
    {
        gs_user_name = user;
        return as.get_next_tran_no(code, lock, store);
    }
    QString stored(const QString &code)
    {
        QVariantList row;
        other->selectInto(u"SELECT s_last_tran_no FROM transaction_parameter "
                          u"WHERE s_form_name = ?"_s,
                          {code}, row);
        return row.value(0).toString();
    }
    // What a form does when it saves a new document: store its number, free the lock.
    void formSaves(rt::Transaction &t, const QString &code, const QString &number)
    {
        ASSERT_EQ(t.execute(u"UPDATE transaction_parameter SET s_last_tran_no = ?, "
                            u"c_locked = 'N' WHERE s_form_name = ?"_s,
                            {number, code}),
                  0);
        ASSERT_EQ(t.commit(), 0);
    }
    // The code's lock row as "c_locked|s_user_name", set and read by the other program.
    void setLockRow(const QString &code, const QString &row)
    {
        const QStringList parts = row.split(u'|');
        ASSERT_EQ(other->execute(u"UPDATE transaction_parameter SET c_locked = ?, s_user_name = ? "
                                 u"WHERE s_form_name = ?"_s,
                                 {parts[0], parts[1], code}),
                  0);
        ASSERT_EQ(other->commit(), 0);
    }
    QString lockRow(const QString &code)
    {
        QVariantList row;
        other->selectInto(u"SELECT c_locked || '|' || s_user_name FROM transaction_parameter "
                          u"WHERE s_form_name = ?"_s,
                          {code}, row);
        return row.value(0).toString();
    }
    rt::Transaction &sqlca() { return db.transaction(); }

    rt::testing::TestDatabase db;
    std::unique_ptr<rt::Transaction> other;
    nv_misc ann{db.transaction(), nv_misc::PasswordCost::Minimum};
    std::unique_ptr<nv_misc> bob;
};

TEST_F(NvMiscNumbering, InterleavedDrawsOnTwoConnectionsNeverRepeat)
{
    static const QRegularExpression systemNumber(u"^SYS\\d{7}$"_s);
    QSet<QString> seen;
    for (int i = 0; i < 10; ++i) {
        for (nv_misc *program : {&ann, bob.get()}) {
            const QString number = program->get_next_tran_no(u"SYS"_s);
            EXPECT_TRUE(systemNumber.match(number).hasMatch()) << qPrintable(number);
            EXPECT_FALSE(seen.contains(number)) << "handed out twice: " << qPrintable(number);
            seen.insert(number);
        }
    }
    EXPECT_EQ(stored(u"SYS"_s), u"SYS0000020"_s);
    EXPECT_FALSE(sqlca().inTransaction()) << "a draw of its own is committed at once";
    EXPECT_EQ(bob->get_next_tran_no(u"TTE"_s, false), u"TTE0000001"_s);
    EXPECT_EQ(ann.get_next_tran_no(u"TTE"_s, false), u"TTE0000002"_s);
}

TEST_F(NvMiscNumbering, ConcurrentProgramsNeverGetTheSameNumber)
{
    // Each thread is a program of its own with its own connection, drawing as fast as it can.
    constexpr int Programs = 4;
    constexpr int Draws = 25;
    std::vector<QStringList> drawn(Programs);
    std::vector<std::thread> threads;
    for (int p = 0; p < Programs; ++p) {
        threads.emplace_back([&, p] {
            rt::Transaction connection;
            rt::testing::pointAt(connection, db.path());
            if (connection.connect() != 0)
                return;
            nv_misc program(connection, nv_misc::PasswordCost::Minimum);
            for (int i = 0; i < Draws; ++i)
                drawn[p] << program.get_next_tran_no(u"SYS"_s);
        });
    }
    for (std::thread &t : threads)
        t.join();

    QSet<QString> seen;
    for (const QStringList &numbers : drawn) {
        ASSERT_EQ(numbers.size(), Draws);
        for (const QString &number : numbers) {
            EXPECT_FALSE(number.isEmpty());
            EXPECT_FALSE(seen.contains(number)) << "handed out twice: " << qPrintable(number);
            seen.insert(number);
        }
    }
    EXPECT_EQ(stored(u"SYS"_s), u"SYS%1"_s.arg(Programs * Draws, 7, 10, QChar(u'0')));
}

TEST_F(NvMiscNumbering, ProposalBecomesFinalWhenTheFormStoresIt)
{
    EXPECT_EQ(draw(ann, u"ANN"_s, u"REM"_s, true, false), u"REM0000001"_s);
    EXPECT_EQ(draw(ann, u"ANN"_s, u"REM"_s, true, false), u"REM0000001"_s) << "a proposal is not stored";
    EXPECT_EQ(stored(u"REM"_s), QString());
    formSaves(sqlca(), u"REM"_s, u"REM0000001"_s);
    EXPECT_EQ(draw(*bob, u"BOB"_s, u"REM"_s, true, false), u"REM0000002"_s);
    EXPECT_EQ(draw(*bob, u"BOB"_s, u"SAL"_s, true, true), u"SAL0000001"_s);
    EXPECT_EQ(ann.get_next_tran_no(u"SAL"_s, true), u"SAL0000002"_s) << "the two-argument form with true proposes";
}

TEST_F(NvMiscNumbering, NextNumberFollowsTheStoredOne)
{
    struct Case
    {
        QString code;
        std::optional<QString> last; // nullopt: no row for the code
        QString next;                // "" when there is none
    };
    const std::vector<Case> cases = {
        {u"PO"_s, QString(), u"PO0000001"_s},           {u"ISS"_s, u"ISS0000041"_s, u"ISS0000042"_s},
        {u"CUS"_s, u"CUS0000999  "_s, u"CUS0001000"_s}, {u"SUP"_s, u"SUP"_s, u"SUP0000001"_s},
        {u"ITM"_s, u"ITM9999998"_s, u"ITM9999999"_s},   {u"SYS"_s, u"SYS9999999"_s, u""_s},
        {u"ABC"_s, std::nullopt, u"ABC0000001"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.code));
        if (c.last) {
            ASSERT_EQ(sqlca().execute(u"UPDATE transaction_parameter SET s_last_tran_no = ? "
                                      u"WHERE s_form_name = ?"_s,
                                      {c.last->isNull() ? QVariant() : QVariant(*c.last), c.code}),
                      0);
            ASSERT_EQ(sqlca().commit(), 0);
        }
        EXPECT_EQ(ann.get_next_tran_no(c.code), c.next);
        EXPECT_EQ(stored(c.code), c.next.isEmpty() ? c.last.value_or(QString()) : c.next);
    }
}

TEST_F(NvMiscNumbering, DrawInsideTheCallersTransactionIsEndedByTheCaller)
{
    ASSERT_EQ(sqlca().execute(u"INSERT INTO company (s_company_code) VALUES ('C1')"_s), 0);
    EXPECT_EQ(ann.get_next_tran_no(u"SYS"_s), u"SYS0000001"_s);
    EXPECT_TRUE(sqlca().inTransaction()) << "the caller's work is not committed by a draw";
    EXPECT_EQ(bob->get_next_tran_no(u"SYS"_s), QString())
        << "while the first program writes, the second gets no number rather than the same one";

    ASSERT_EQ(sqlca().rollback(), 0);
    EXPECT_EQ(bob->get_next_tran_no(u"SYS"_s), u"SYS0000001"_s)
        << "a number rolled back with its document was never stored";

    ASSERT_EQ(sqlca().execute(u"INSERT INTO company (s_company_code) VALUES ('C1')"_s), 0);
    EXPECT_EQ(ann.get_next_tran_no(u"SYS"_s), u"SYS0000002"_s);
    ASSERT_EQ(sqlca().commit(), 0);
    EXPECT_EQ(bob->get_next_tran_no(u"SYS"_s), u"SYS0000003"_s);
}

// A posting draws a number for every row it writes: inside its transaction the number stored
// last is known, so a draw is one statement; a number changed meanwhile, or a transaction rolled
// back, is read again and never handed out twice.
TEST_F(NvMiscNumbering, DrawsInsideOneTransactionReadTheStoredNumberOnce)
{
    ASSERT_EQ(sqlca().begin(), 0);
    {
        rt::testing::FaultInjection counted(sqlca(), 0);
        EXPECT_EQ(ann.get_next_tran_no(u"SYS"_s), u"SYS0000001"_s);
        EXPECT_EQ(counted.statementsSeen(), 2) << "the first draw reads the stored number and stores the next";
    }
    {
        rt::testing::FaultInjection counted(sqlca(), 0);
        EXPECT_EQ(ann.get_next_tran_no(u"SYS"_s), u"SYS0000002"_s);
        ASSERT_EQ(counted.statementsSeen(), 1);
        EXPECT_TRUE(counted.statements().front().sql.startsWith(u"UPDATE"_s)) << "only the store";
    }
    // Set by other code on the same connection: the store over the number known finds it gone.
    ASSERT_EQ(sqlca().execute(u"UPDATE transaction_parameter SET s_last_tran_no = 'SYS0000050' "
                              u"WHERE s_form_name = 'SYS'"_s),
              0);
    EXPECT_EQ(ann.get_next_tran_no(u"SYS"_s), u"SYS0000051"_s);
    EXPECT_EQ(ann.get_next_tran_no(u"SYS"_s), u"SYS0000052"_s);
    ASSERT_EQ(sqlca().rollback(), 0);

    // The next transaction reads what is stored, not what the rolled-back one stored.
    ASSERT_EQ(sqlca().begin(), 0);
    EXPECT_EQ(ann.get_next_tran_no(u"SYS"_s), u"SYS0000001"_s);
    ASSERT_EQ(sqlca().commit(), 0);
    EXPECT_EQ(bob->get_next_tran_no(u"SYS"_s), u"SYS0000002"_s);
    EXPECT_EQ(ann.get_next_tran_no(u"SYS"_s), u"SYS0000003"_s) << "a draw of its own reads anew";
    EXPECT_EQ(stored(u"SYS"_s), u"SYS0000003"_s);
}

TEST_F(NvMiscNumbering, DrawWithTrueTakesAFreeLockForTheUser)
{
    EXPECT_EQ(bob->locked_user_name(u"REM"_s), QString());
    draw(ann, u"ANN"_s, u"REM"_s, true, false);
    EXPECT_EQ(bob->locked_user_name(u"REM"_s), u"ANN"_s) << "visible to others at once";
    draw(ann, u"ANN"_s, u"REM"_s, true, false);
    EXPECT_EQ(ann.locked_user_name(u"REM"_s), u"ANN"_s) << "the holder draws again";

    draw(ann, u"ANN"_s, u"TTE"_s, false, true);
    EXPECT_EQ(ann.locked_user_name(u"TTE"_s), QString()) << "a draw with false takes no lock";
    EXPECT_EQ(ann.locked_user_name(u"XYZ"_s), QString()) << "an unknown code is free";
}

TEST_F(NvMiscNumbering, CheckingAndTakingTheLockIsOneStep)
{
    EXPECT_EQ(bob->locked_user_name(u"ISS"_s), QString()) << "Bob finds the form free";
    draw(ann, u"ANN"_s, u"ISS"_s, true, false); // Ann takes it before Bob draws
    EXPECT_EQ(draw(*bob, u"BOB"_s, u"ISS"_s, true, false), u"ISS0000001"_s);
    EXPECT_EQ(ann.locked_user_name(u"ISS"_s), u"ANN"_s) << "Bob's draw did not take Ann's lock";

    // Released as the sheets do when they close.
    ASSERT_EQ(sqlca().execute(u"UPDATE transaction_parameter SET c_locked = 'N', "
                              u"s_user_name = '' WHERE s_form_name = 'ISS'"_s),
              0);
    ASSERT_EQ(sqlca().commit(), 0);
    draw(*bob, u"BOB"_s, u"ISS"_s, true, false);
    EXPECT_EQ(ann.locked_user_name(u"ISS"_s), u"BOB"_s);
}

TEST_F(NvMiscNumbering, LockTakenInsideTheCallersTransactionShowsWhenItCommits)
{
    ASSERT_EQ(sqlca().execute(u"INSERT INTO company (s_company_code) VALUES ('C1')"_s), 0);
    draw(ann, u"ANN"_s, u"CUS"_s, true, false);
    EXPECT_EQ(bob->locked_user_name(u"CUS"_s), QString());
    ASSERT_EQ(sqlca().commit(), 0);
    EXPECT_EQ(bob->locked_user_name(u"CUS"_s), u"ANN"_s);
}

// Closing a form frees the lock row that names its user, also once a save has given the flag
// back and left the name; another user's row stays, and so does one while other work is
// pending on the connection.
TEST_F(NvMiscNumbering, ReleasingTheUsersOwnLockClearsTheFlagAndTheName)
{
    struct Case
    {
        const char *name;
        QString row;  // c_locked|s_user_name before
        bool pending; // other work open on the connection
        int result;
        QString after;
    };
    const Case cases[] = {
        {"held", u"Y|ANN"_s, false, 1, u"N|"_s},
        {"given back by a save", u"N|ANN"_s, false, 1, u"N|"_s},
        {"named in another case", u"Y|ann"_s, false, 1, u"N|"_s},
        {"another user's", u"Y|BOB"_s, false, 1, u"Y|BOB"_s},
        {"free", u"N|"_s, false, 1, u"N|"_s},
        {"while other work is pending", u"Y|ANN"_s, true, 0, u"Y|ANN"_s},
    };
    gs_user_name = u"ANN"_s;
    draw(ann, u"ANN"_s, u"REM"_s, false, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList parts = c.row.split(u'|');
        ASSERT_EQ(other->execute(u"UPDATE transaction_parameter SET c_locked = ?, s_user_name = ? "
                                 u"WHERE s_form_name = 'REM'"_s,
                                 {parts[0], parts[1]}),
                  0);
        ASSERT_EQ(other->commit(), 0);
        if (c.pending) {
            ASSERT_EQ(sqlca().execute(u"INSERT INTO company (s_company_code) VALUES ('C1')"_s), 0);
        }
        EXPECT_EQ(ann.release_own_lock(u"REM"_s), c.result);
        EXPECT_EQ(sqlca().inTransaction(), c.pending) << "pending work is left to its owner";
        if (c.pending)
            sqlca().rollback();
        QVariantList row;
        ASSERT_EQ(other->selectInto(u"SELECT c_locked || '|' || s_user_name FROM transaction_parameter "
                                    u"WHERE s_form_name = 'REM'"_s,
                                    {}, row),
                  0);
        EXPECT_EQ(row.value(0).toString(), c.after);
    }
}

// The Unlock Form command frees a lock whoever holds it, in a step of its own that never
// commits other work pending on the connection.
TEST_F(NvMiscNumbering, UnlockingAFormFreesItsLockWhoeverHoldsIt)
{
    struct Case
    {
        const char *name;
        QString row; // c_locked|s_user_name before
        bool pending;
        int result;
        QString after;
    };
    const Case cases[] = {
        {"another user's", u"Y|BOB"_s, false, 1, u"N|"_s},
        {"the user's own", u"Y|ANN"_s, false, 1, u"N|"_s},
        {"while other work is pending", u"Y|BOB"_s, true, 0, u"Y|BOB"_s},
    };
    draw(ann, u"ANN"_s, u"SDR"_s, false, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLockRow(u"SDR"_s, c.row);
        if (c.pending) {
            ASSERT_EQ(sqlca().execute(u"INSERT INTO company (s_company_code) VALUES ('C1')"_s), 0);
        }
        EXPECT_EQ(ann.release_lock(u"SDR"_s), c.result);
        EXPECT_EQ(sqlca().inTransaction(), c.pending) << "pending work is left to its owner";
        if (c.pending)
            sqlca().rollback();
        EXPECT_EQ(lockRow(u"SDR"_s), c.after);
    }
}

// Another program on the server holds the code's counter row (as a client outside this
// program's write lock can): the draw inside a save waits the busy time, then gives no number
// rather than one it cannot record, and the refusal is counted so that the save never commits.
TEST_F(NvMiscNumbering, ACounterRowHeldOnTheServerRefusesTheDrawAndIsCounted)
{
    if (!rt::testing::onServer())
        GTEST_SKIP() << "SQLite locks the whole file: the busy write lock tests cover it";
    ASSERT_EQ(draw(ann, u"ANN"_s, u"SAL"_s, false, true), u"SAL0000001"_s);
    QSqlDatabase holder = QSqlDatabase::addDatabase(u"QPSQL"_s, u"counter_row_holder"_s);
    {
        const QString server = rt::testing::testServer();
        const qsizetype colon = server.lastIndexOf(u':');
        holder.setHostName(colon > 0 ? server.left(colon) : server);
        if (colon > 0)
            holder.setPort(server.mid(colon + 1).toInt());
        holder.setUserName(rt::testing::testServerUser());
        holder.setDatabaseName(rt::testing::testServerDatabase());
        holder.setConnectOptions(u"options='-c search_path=%1'"_s.arg(rt::testing::serverSchemaFor(db.path())));
        ASSERT_TRUE(holder.open()) << qPrintable(holder.lastError().text());
        QSqlQuery hold(holder);
        ASSERT_TRUE(hold.exec(u"BEGIN"_s));
        ASSERT_TRUE(
            hold.exec(u"SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = 'SAL' FOR UPDATE"_s))
            << qPrintable(hold.lastError().text());

        ASSERT_EQ(sqlca().setBusyTimeout(100), 0);
        const long refused = sqlca().lockRefusals();
        ASSERT_EQ(sqlca().begin(), 0);
        EXPECT_EQ(draw(ann, u"ANN"_s, u"SAL"_s, false, true), QString());
        EXPECT_GT(sqlca().lockRefusals(), refused);
        ASSERT_EQ(sqlca().rollback(), 0);

        ASSERT_TRUE(hold.exec(u"ROLLBACK"_s));
        EXPECT_EQ(draw(ann, u"ANN"_s, u"SAL"_s, false, true), u"SAL0000002"_s);
        EXPECT_EQ(stored(u"SAL"_s), u"SAL0000002"_s);
    }
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"counter_row_holder"_s);
}

} // namespace
