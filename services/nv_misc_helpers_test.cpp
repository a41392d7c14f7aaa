/*
 * Checks the helpers of nv_misc that show no box: month bounds, the clock, cutting a file into
 * pieces, the company name and dynamic SQL. The fixture hands nv_misc the test database's own
 * transaction, so each test can look at that transaction after a call. The dynamic SQL test also
 * counts rows through a second connection, because only there does it show what has really been
 * committed.
 */
#include "services/nv_misc.h"

#include "db/transaction.h"
#include "testing/test_database.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NvMiscHelpers : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << qPrintable(db.error()); }

    // Writes below the test database's folder, where the file helper looks for its program-folder
    // paths. WriteOnly empties an existing file first, so one name serves every row of a table,
    // and the file is closed on return, before it is read back.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(db.folder()).filePath(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    rt::Transaction &sqlca() { return db.transaction(); }

    // Must stay above misc: members are built in this order and destroyed in reverse, and misc
    // keeps a reference to the transaction that db hands out.
    rt::testing::TestDatabase db;
    nv_misc misc{db.transaction(), nv_misc::PasswordCost::Minimum};
};

TEST_F(NvMiscHelpers, MonthBoundsAtMidnight)
{
    struct Case
    {
        QDateTime date;
        QDate first;
        QDate last;
    };
    // February is tried under each leap-year rule: 2024 divides by 4 and has 29 days, 1900 divides
    // by 100 but not by 400 and has 28, 2000 divides by 400 and has 29.
    const std::vector<Case> cases = {
        {QDateTime(QDate(2024, 2, 10), QTime(13, 5)), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDateTime(QDate(2023, 2, 28), QTime(0, 0)), QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {QDateTime(QDate(1900, 2, 3), QTime(1, 0)), QDate(1900, 2, 1), QDate(1900, 2, 28)},
        {QDateTime(QDate(2000, 2, 3), QTime(1, 0)), QDate(2000, 2, 1), QDate(2000, 2, 29)},
        {QDateTime(QDate(2006, 12, 31), QTime(23, 59, 59)), QDate(2006, 12, 1), QDate(2006, 12, 31)},
        {QDateTime(QDate(2006, 4, 1), QTime(8, 0)), QDate(2006, 4, 1), QDate(2006, 4, 30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.date.toString(Qt::ISODate)));
        EXPECT_EQ(misc.get_first_day_of_month(c.date), QDateTime(c.first, QTime(0, 0)));
        EXPECT_EQ(misc.get_last_day_of_month(c.date), QDateTime(c.last, QTime(0, 0)));
    }
    EXPECT_FALSE(misc.get_first_day_of_month(QDateTime()).isValid());
    EXPECT_FALSE(misc.get_last_day_of_month(QDateTime()).isValid());
}

TEST_F(NvMiscHelpers, DateTimeIsNowToTheSecond)
{
    // A second is taken off because the result loses its milliseconds: a call at 10:00:00.700
    // gives 10:00:00.000, which lies before the moment the test started.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime now = misc.get_date_time();
    EXPECT_EQ(now.time().msec(), 0);
    EXPECT_LE(before, now);
    EXPECT_LE(now, QDateTime::currentDateTime());
}

TEST_F(NvMiscHelpers, FileIsCutAtEachDelimiter)
{
    struct Case
    {
        const char *what;
        QByteArray text;
        QString delimiter;
        QStringList pieces;
    };
    // Only the delimiter is removed, so the line break after the first statement stays at the head
    // of the second piece. A lone delimiter still gives one empty piece, the one before it.
    const std::vector<Case> cases = {
        {"statements with a final delimiter",
         "delete from a;\ndelete from b;\n",
         u";"_s,
         {u"delete from a"_s, u"\ndelete from b"_s}},
        {"no final delimiter", "x;y", u";"_s, {u"x"_s, u"y"_s}},
        {"empty pieces between delimiters stay", "x;;y", u";"_s, {u"x"_s, u""_s, u"y"_s}},
        {"a longer delimiter", "a||b", u"||"_s, {u"a"_s, u"b"_s}},
        {"no delimiter in the text", "select 1", u";"_s, {u"select 1"_s}},
        {"empty file", "", u";"_s, {}},
        {"only a delimiter", ";", u";"_s, {u""_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(u"sql/script.txt"_s, c.text);
        // Starts filled, so the comparison also shows that old content is replaced and not added
        // to.
        QStringList pieces{u"left over"_s};
        EXPECT_EQ(misc.convert_file_to_array(u"sql\\script.txt"_s, c.delimiter, pieces), c.pieces.size());
        EXPECT_EQ(pieces, c.pieces);
    }
    QStringList pieces{u"left over"_s};
    EXPECT_EQ(misc.convert_file_to_array(u"sql\\missing.txt"_s, u";"_s, pieces), -1);
    EXPECT_TRUE(pieces.isEmpty());
}

TEST_F(NvMiscHelpers, CompanyNameByCode)
{
    ASSERT_EQ(sqlca().execute(u"INSERT INTO company (s_company_code, s_company_name) "
                              u"VALUES ('LUDMOX', 'Your Company Name  ')"_s),
              0);
    ASSERT_EQ(sqlca().commit(), 0);
    EXPECT_EQ(misc.get_company_name(u"LUDMOX"_s), u"Your Company Name"_s);
    EXPECT_EQ(misc.get_company_name(u"ludmox"_s), u"Your Company Name"_s);
    EXPECT_EQ(misc.get_company_name(u"OTHER"_s), QString());
}

TEST_F(NvMiscHelpers, ExecuteSqlCommitsItsOwnStatementOnly)
{
    auto other = db.connectAnother();
    ASSERT_TRUE(other);
    const auto companies = [&] {
        QVariantList row;
        other->selectInto(u"SELECT COUNT(*) FROM company"_s, {}, row);
        return row.value(0).toInt();
    };

    EXPECT_EQ(misc.execute_sql(u"insert into company (s_company_code,s_company_name) values "
                               u"('LUDMOX','Your Company Name');"_s),
              0);
    EXPECT_FALSE(sqlca().inTransaction());
    EXPECT_EQ(companies(), 1) << "committed without a COMMIT of the caller";

    // 100 means that no row matched, which is not a failure; the refused statement after it gives
    // -1 and must leave no transaction open.
    EXPECT_EQ(misc.execute_sql(u"delete from company where s_company_code = 'NONE'"_s), 100);
    EXPECT_EQ(misc.execute_sql(u"alter table user_master alter column s_password char(40)"_s), -1);
    EXPECT_FALSE(sqlca().SQLErrText().isEmpty()) << "the caller reads why it failed";
    EXPECT_FALSE(sqlca().inTransaction());
    EXPECT_FALSE(sqlca().AutoCommit());

    // Inside the caller's unit of work the statement waits for the caller's COMMIT or ROLLBACK.
    ASSERT_EQ(sqlca().execute(u"INSERT INTO company (s_company_code) VALUES ('C2')"_s), 0);
    // Deletes LUDMOX and the pending C2. The other connection counts 1 before the rollback because
    // it sees only committed rows, and 1 after it because LUDMOX is back and C2 is gone.
    EXPECT_EQ(misc.execute_sql(u"delete from company"_s), 0);
    EXPECT_EQ(companies(), 1);
    ASSERT_EQ(sqlca().rollback(), 0);
    EXPECT_EQ(companies(), 1);
}

} // namespace
