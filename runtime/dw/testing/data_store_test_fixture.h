/*
 * Gives each DataStore test a fresh database file, a connected Transaction and a store set up with
 * the lines definition. SetUp builds these in order, and retrieveT1 then loads three rows and
 * drops the events of doing so. The store reports to an EventRecorder, which copies what it is
 * told and returns the answers a test has set beforehand. What an update wrote is read back
 * through table and lines, which query the same transaction and so see its changes before a
 * commit.
 */
#pragma once
// Shared by the DataStore tests: a temporary database with sales lines reached through a
// Transaction, the lines definition over it, and a recorder of the store's events.
#include "db/transaction.h"
#include "dw/data_store.h"
#include "testing/test_server.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace rt {

// Lets a failed comparison print the status by name; gtest finds this function because it stands
// in the namespace of RowStatus.
inline void PrintTo(RowStatus s, std::ostream *os)
{
    // Indexed by the enum's number, so the names must stay in the order of RowStatus's values.
    static const char *names[] = {"NotModified", "DataModified", "New", "NewModified"};
    *os << names[int(s)];
}

namespace dwtest {

// Null gets a text of its own, so that a check can tell it from an empty string.
inline std::string str(const Value &v)
{
    return v.isNull() ? std::string("<null>") : v.toString().toStdString();
}

// Both flags are off by default, so a column takes part in neither the key nor the updates unless
// the caller asks for it.
inline ColumnDef column(const QString &name, const QString &dbName, ValueType type, bool key = false,
                        bool updatable = false)
{
    ColumnDef c;
    c.name = name;
    c.dbName = dbName;
    c.type = type;
    c.key = key;
    c.updatable = updatable;
    return c;
}

// Lines keyed by (s_tran_no, i_no), joined to items for the description. s_note is in the
// update table but not updatable; s_desc is marked updatable but belongs to the joined table.
inline Definition linesDefinition()
{
    Definition d;
    d.name = QStringLiteral("d_test_lines");
    d.sql = QStringLiteral(
        "SELECT lines.s_tran_no, lines.i_no, lines.s_item, lines.d_qty, lines.d_price, lines.s_note, items.s_desc "
        "FROM lines LEFT JOIN items ON items.s_item = lines.s_item "
        "WHERE lines.s_tran_no = :as_tran ORDER BY lines.i_no");
    // The name matches :as_tran in the statement; retrieve is given the value for it, as
    // retrieveT1 does with T1.
    d.arguments = {{QStringLiteral("as_tran"), ValueType::String}};
    d.updateTable = QStringLiteral("lines");
    d.columns = {
        column(QStringLiteral("s_tran_no"), QStringLiteral("lines.s_tran_no"), ValueType::String, true, true),
        column(QStringLiteral("i_no"), QStringLiteral("lines.i_no"), ValueType::Long, true, true),
        column(QStringLiteral("s_item"), QStringLiteral("lines.s_item"), ValueType::String, false, true),
        column(QStringLiteral("d_qty"), QStringLiteral("lines.d_qty"), ValueType::Decimal, false, true),
        column(QStringLiteral("d_price"), QStringLiteral("lines.d_price"), ValueType::Decimal, false, true),
        column(QStringLiteral("s_note"), QStringLiteral("lines.s_note"), ValueType::String, false, false),
        column(QStringLiteral("s_desc"), QStringLiteral("items.s_desc"), ValueType::String, false, true),
    };
    // Columns are reached by their place in the list above, 2 being s_item and 3 d_qty, so a
    // column put in before them moves these settings to another one.
    d.columns[2].length = 10;
    d.columns[3].initial = QStringLiteral("1");
    ComputeDef amount;
    amount.name = QStringLiteral("f_amount");
    amount.expression = QStringLiteral("d_qty * d_price");
    ComputeDef total;
    total.name = QStringLiteral("f_total");
    // Over the lines of T1 as SetUp writes them this comes to 2 * 1.5 + 3 * 2.25 + 4 * 0.1 =
    // 10.15, while f_amount gives 3, 6.75 and 0.4 for the single rows.
    total.expression = QStringLiteral("sum(d_qty * d_price for all)");
    d.computes = {amount, total};
    return d;
}

// Stands in for a store's listener: every call but the two start events is recorded in order, and
// the start and preview events answer with what the test has put in the fields below.
class EventRecorder : public DataStoreEvents
{
public:
    struct Statement
    {
        QString sql;
        std::vector<Value> values;
        Buffer buffer;
        int row;
    };
    struct DbError
    {
        long code;
        QString text;
        QString sql;
        Buffer buffer;
        int row;
    };

    int retrieveStart() override { return retrieveStartAnswer; }
    int retrieveEnd(int rowCount) override
    {
        retrieveEnds.push_back(rowCount);
        return 0;
    }
    int sqlPreview(const QString &sql, const std::vector<Value> &values, Buffer buffer, int row) override
    {
        // Taken before the statement is added, so the first one recorded gets previewAnswers[0].
        // With answers {0, 1} the second statement is answered 1 and any after it 0.
        const size_t index = statements.size();
        statements.push_back({sql, values, buffer, row});
        return index < previewAnswers.size() ? previewAnswers[index] : 0;
    }
    int updateStart() override { return updateStartAnswer; }
    int updateEnd(int inserted, int updated, int deleted) override
    {
        updateEnds.push_back({inserted, updated, deleted});
        return 0;
    }
    int dbError(long code, const QString &text, const QString &sql, Buffer buffer, int row) override
    {
        errors.push_back({code, text, sql, buffer, row});
        return 1;
    }

    // The statement texts sent, shortened to their first word and table ("DELETE lines").
    std::vector<std::string> verbs() const
    {
        std::vector<std::string> out;
        for (const Statement &s : statements)
            out.push_back(s.sql.section(QLatin1Char(' '), 0, 0).toStdString());
        return out;
    }

    // The answers must be set before the call that raises the event; 0 is what the recorder gives
    // when a test sets nothing.
    int retrieveStartAnswer = 0;
    int updateStartAnswer = 0;
    std::vector<int> previewAnswers; // to each statement previewed, in order (0 beyond)
    std::vector<Statement> statements;
    std::vector<DbError> errors;
    std::vector<int> retrieveEnds;
    std::vector<std::array<int, 3>> updateEnds;
};

// Items A, B, C; transaction T1 with lines 1 (A), 2 (B), 3 (C); T2 with line 1 (A).
class LinesDatabase : public ::testing::Test
{
protected:
    // Each step needs the one before: the file must exist before the transaction is pointed at it,
    // and the tables need the connection. An ASSERT that fails ends SetUp, and gtest then skips
    // the test's body.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("lines.db"));
        QString error;
        ASSERT_TRUE(rt::testing::createTestDatabase(path, &error)) << error.toStdString();
        rt::testing::pointAt(m_tx, path);
        ASSERT_EQ(m_tx.connect(), 0) << m_tx.SQLErrText().toStdString();
        ASSERT_EQ(m_tx.executeImmediate(QStringLiteral(
                      "CREATE TABLE items (s_item TEXT COLLATE NOCASE PRIMARY KEY, s_desc TEXT COLLATE NOCASE);"
                      "CREATE TABLE lines (s_tran_no TEXT COLLATE NOCASE NOT NULL, i_no INTEGER NOT NULL,"
                      " s_item TEXT COLLATE NOCASE, d_qty NUMERIC, d_price NUMERIC, s_note TEXT COLLATE NOCASE,"
                      " PRIMARY KEY (s_tran_no, i_no));"
                      "INSERT INTO items VALUES ('A', 'Apple'), ('B', 'Banana'), ('C', 'Cherry');"
                      "INSERT INTO lines VALUES ('T1', 1, 'A', 2, 1.5, 'n1'), ('T1', 2, 'B', 3, 2.25, 'n2'),"
                      " ('T1', 3, 'C', 4, 0.1, 'n3'), ('T2', 1, 'A', 10, 1, 'x');")),
                  0)
            << m_tx.SQLErrText().toStdString();
        // Committed so that a rollback in a test undoes only the test's own changes and leaves
        // these rows in place.
        ASSERT_EQ(m_tx.commit(), 0);
        m_store.setDataObject(linesDefinition());
        m_store.setTransaction(&m_tx);
        m_store.setEvents(&m_events);
    }

    // The three lines of T1, with the events of the retrieve forgotten.
    void retrieveT1()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(m_store.retrieve({QStringLiteral("T1")}), 3) << m_store.lastError().toStdString();
        // previewAnswers is indexed by the number of statements recorded, so emptying the list
        // makes its first answer go to the first statement after the retrieve.
        m_events.statements.clear();
        m_events.retrieveEnds.clear();
    }

    // Every row of a query as "a|b|c" (null as "null"), in the query's order.
    std::vector<std::string> table(const QString &sql)
    {
        std::vector<std::string> out;
        std::optional<QSqlQuery> q = m_tx.query(sql);
        EXPECT_TRUE(q.has_value()) << m_tx.SQLErrText().toStdString();
        // A query that failed has already been reported by the EXPECT above; the check of q then
        // gives an empty list instead of reading from nothing.
        while (q && q->next()) {
            QStringList fields;
            for (int i = 0; i < q->record().count(); ++i)
                fields << (q->value(i).isNull() ? QStringLiteral("null") : q->value(i).toString());
            out.push_back(fields.join(QLatin1Char('|')).toStdString());
        }
        return out;
    }

    // Before any change the first entry for T1 is "1|A|2|n1". Price and key are left out, so a
    // test of those needs table with its own query.
    std::vector<std::string> lines(const QString &tran = QStringLiteral("T1"))
    {
        return table(
            QStringLiteral("SELECT i_no, s_item, d_qty, s_note FROM lines WHERE s_tran_no = '%1' ORDER BY i_no")
                .arg(tran));
    }

    // Members are destroyed from the last to the first: the store goes before the transaction it
    // points to, and the directory with the database file goes after both.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/dw_test_XXXXXX")};
    Transaction m_tx;
    DataStore m_store;
    EventRecorder m_events;
};

} // namespace dwtest
} // namespace rt
