#include "db/unit_of_work.h"

#include "db/transaction.h"
#include "testing/programming_faults.h"
#include "testing/test_server.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

// A database with table w, on a file of its own or a schema of its own on the test server, and
// a transaction connected to it with AutoCommit off, as sqlca is.
class UnitOfWorkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        ASSERT_TRUE(testing::createTestDatabase(m_dir.filePath(u"units.db"_s), &error)) << qPrintable(error);
        testing::pointAt(t, m_dir.filePath(u"units.db"_s));
        ASSERT_EQ(t.connect(), 0) << qPrintable(t.SQLErrText());
        ASSERT_EQ(t.executeImmediate(u"CREATE TABLE w (s_key TEXT)"_s), 0) << qPrintable(t.SQLErrText());
        ASSERT_EQ(t.commit(), 0);
    }

    int write(const QString &key) { return t.execute(u"INSERT INTO w (s_key) VALUES (?)"_s, {key}); }

    std::unique_ptr<Transaction> connectAnother()
    {
        auto other = std::make_unique<Transaction>();
        other->useSettingsOf(t);
        EXPECT_EQ(other->connect(), 0) << qPrintable(other->SQLErrText());
        return other;
    }

    // What another program reads.
    QStringList stored()
    {
        auto reader = connectAnother();
        QStringList keys;
        std::optional<QSqlQuery> query = reader->query(u"SELECT s_key FROM w ORDER BY s_key"_s);
        while (query && query->next())
            keys << query->value(0).toString();
        return keys;
    }

    QTemporaryDir m_dir;
    Transaction t;
};

struct WrongCall
{
    const char *name;
    std::function<void(Transaction &t)> call;
    bool underUnit;
    QString fault;
};

class WrongCalls : public UnitOfWorkTest, public ::testing::WithParamInterface<WrongCall>
{
};

// Each wrong call is reported (and then done as before, so the program a user runs goes on as
// it did).
TEST_P(WrongCalls, AreReportedAsProgrammingFaults)
{
    const WrongCall &c = GetParam();
    testing::CaughtFaults faults;
    std::optional<UnitOfWork> unit;
    if (c.underUnit)
        unit.emplace(t);
    c.call(t);
    EXPECT_EQ(faults.take(), QStringList{c.fault});
    unit.reset();
    EXPECT_EQ(faults.take(), QStringList()) << "the unit's own end is no fault";
}

const QString handUnderUnit = u"%1() called by hand while a unit of work is open on the transaction"_s;

INSTANTIATE_TEST_SUITE_P(Calls, WrongCalls,
                         ::testing::Values(WrongCall{"begin_under_a_unit", [](Transaction &tx) { tx.begin(); }, true,
                                                     handUnderUnit.arg(u"begin"_s)},
                                           WrongCall{"commit_under_a_unit",
                                                     [](Transaction &tx) {
                                                         tx.execute(u"INSERT INTO w (s_key) VALUES ('UNIT')"_s);
                                                         tx.commit();
                                                     },
                                                     true, handUnderUnit.arg(u"commit"_s)},
                                           WrongCall{"rollback_under_a_unit",
                                                     [](Transaction &tx) {
                                                         tx.execute(u"INSERT INTO w (s_key) VALUES ('UNIT')"_s);
                                                         tx.rollback();
                                                     },
                                                     true, handUnderUnit.arg(u"rollback"_s)},
                                           WrongCall{"commit_in_dynamic_sql_under_a_unit",
                                                     [](Transaction &tx) {
                                                         tx.execute(u"INSERT INTO w (s_key) VALUES ('UNIT')"_s);
                                                         tx.executeImmediate(u"COMMIT"_s);
                                                     },
                                                     true, u"COMMIT in dynamic SQL while a unit of work is open"_s},
                                           WrongCall{"begin_inside_an_open_transaction",
                                                     [](Transaction &tx) {
                                                         tx.execute(u"INSERT INTO w (s_key) VALUES ('UNIT')"_s);
                                                         tx.begin();
                                                     },
                                                     false, u"begin() with a write transaction already open"_s},
                                           WrongCall{"commit_with_none_open", [](Transaction &tx) { tx.commit(); },
                                                     false, u"commit() with no write transaction open"_s},
                                           WrongCall{"rollback_with_none_open", [](Transaction &tx) { tx.rollback(); },
                                                     false, u"rollback() with no write transaction open"_s}),
                         [](const ::testing::TestParamInfo<WrongCall> &call) { return std::string(call.param.name); });

// What saves, postings and numbering do is no fault: units in units, a step that takes the lock
// of the unit open, the hand-made commit of a write made outside any unit.
TEST_F(UnitOfWorkTest, RightCallsAreNotReported)
{
    testing::CaughtFaults faults;
    {
        UnitOfWork save(t);
        ASSERT_TRUE(UnitOfWork::lockOpenWork(t));
        ASSERT_TRUE(UnitOfWork::lockOpenWork(t)) << "taken again while held";
        ASSERT_EQ(write(u"SAVE"_s), 0);
        {
            UnitOfWork step(t);
            ASSERT_TRUE(step.begin());
            ASSERT_TRUE(step.commit());
        }
        ASSERT_TRUE(save.commit());
    }
    ASSERT_EQ(write(u"HAND"_s), 0);
    ASSERT_EQ(t.commit(), 0);
    EXPECT_EQ(faults.take(), QStringList());
    EXPECT_EQ(stored(), (QStringList{u"HAND"_s, u"SAVE"_s}));
}

// A validation that must give back what it took rolls back the unit its save opened; the save
// then commits nothing, even what was written before the validation ran.
TEST_F(UnitOfWorkTest, GiveBackEndsTheSavesUnitSoThatItCommitsNothing)
{
    testing::CaughtFaults faults;
    {
        UnitOfWork save(t);
        ASSERT_EQ(write(u"BEFORE"_s), 0);
        ASSERT_TRUE(UnitOfWork::lockOpenWork(t));
        ASSERT_EQ(write(u"NUMBER"_s), 0);
        UnitOfWork::giveBack(t);
        EXPECT_FALSE(t.inTransaction()) << "no lock is held while the message waits";
        EXPECT_FALSE(save.commit());
        EXPECT_FALSE(save.committed());
    }
    EXPECT_EQ(faults.take(), QStringList());
    EXPECT_EQ(stored(), QStringList());
}

// The units open on one connection are its own: another connection's commit is no fault and
// does not end them.
TEST_F(UnitOfWorkTest, AnotherConnectionDoesNotSeeTheUnitsOpenOnThisOne)
{
    auto other = connectAnother();
    testing::CaughtFaults faults;
    {
        UnitOfWork mine(t);
        ASSERT_EQ(write(u"MINE"_s), 0);
        ASSERT_TRUE(mine.commit());
    }
    {
        UnitOfWork mine(t);
        ASSERT_EQ(other->execute(u"INSERT INTO w (s_key) VALUES ('OTHER')"_s), 0);
        ASSERT_EQ(other->commit(), 0);
        EXPECT_EQ(faults.take(), QStringList());
        ASSERT_EQ(write(u"MINE2"_s), 0);
        EXPECT_TRUE(mine.commit());
    }
    EXPECT_EQ(faults.take(), QStringList());
    EXPECT_EQ(stored(), (QStringList{u"MINE"_s, u"MINE2"_s, u"OTHER"_s}));
}

} // namespace
} // namespace rt
