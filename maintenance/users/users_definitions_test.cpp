/*
 * Checks the data window definitions used for user accounts, access codes and password entry. Most
 * of the checks load a definition by name into a DataStore and compare what it describes with
 * literal expectations, so a deliberate change to a definition has to be made here too. The last
 * test goes further: it fills a test database and retrieves through the definitions, to check
 * which rows their queries select.
 */
#include "db/transaction.h"
#include "dw/data_store.h"
#include "dw/definition_registry.h"
#include "testing/test_database.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// GoogleTest finds this printer by argument-dependent lookup. QString is a global type, so the
// function has to stay outside the unnamed namespace below; inside it, a failed comparison would
// no longer print strings through it.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Each column's name and type, and whether the update writes it and keys on it.
QStringList columnShape(const rt::DataStore &ds)
{
    QStringList shape;
    for (int i = 1; i <= ds.columnCount(); ++i) {
        // Columns are numbered from 1 and addressed as "#1", "#2" and so on. A key column that the
        // update writes gives "s_user_name char(10) upd key", while one that is neither gives just
        // "s_password_display char(40)".
        const QString col = u"#%1"_s.arg(i);
        shape << ds.describe(col + u".name"_s) + u' ' + ds.describe(col + u".coltype"_s)
                     + (ds.describe(col + u".update"_s) == u"yes"_s ? u" upd"_s : u""_s)
                     + (ds.describe(col + u".key"_s) == u"yes"_s ? u" key"_s : u""_s);
    }
    return shape;
}

TEST(UserDefinitions, LoadWithTheirColumnsAndUpdateSettings)
{
    struct Case
    {
        QString name;
        QStringList shape;
    };
    // The lists are compared element by element, so column order counts as much as names and
    // types. The two marks are independent: s_access_code in dddw_access_code is a key that no
    // update writes.
    const std::vector<Case> cases = {
        {u"dw_m_user_master"_s,
         {u"s_company_code char(10) upd key"_s, u"s_user_name char(10) upd key"_s, u"s_password char upd"_s,
          u"s_password_display char(40)"_s, u"c_activated char(1) upd"_s}},
        {u"dw_m_user_details"_s,
         {u"s_access_code char(10) upd key"_s, u"s_short_description char(20)"_s, u"s_user_name char(10) upd key"_s,
          u"s_company_code char(10) upd key"_s}},
        {u"dw_browse_user"_s, {u"s_user_name char(10)"_s, u"c_activated char(1)"_s}},
        {u"dddw_access_code"_s, {u"s_access_code char(10) key"_s, u"s_short_description char(20)"_s}},
        {u"dw_change_password"_s,
         {u"s_old_password char(40)"_s, u"s_new_password char(40)"_s, u"s_retype_password char(40)"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        rt::DataStore ds;
        // A definition that fails to load ends the whole test here, leaving the later cases
        // unchecked, whereas a wrong shape is reported and the loop goes on.
        ASSERT_TRUE(ds.setDataObject(c.name)) << qPrintable(ds.lastError());
        EXPECT_EQ(columnShape(ds), c.shape);
    }
    // A save of an account compares what it changed, so another administrator's change since
    // the account was read fails the save instead of being overwritten.
    EXPECT_EQ(rt::DefinitionRegistry::find(u"dw_m_user_master"_s)->updateWhere, rt::UpdateWhere::KeyAndModified);
}

TEST(UserDefinitions, TheHeaderNeverShowsTheStoredPasswordAndMasksTheTypedOne)
{
    rt::DataStore header;
    ASSERT_TRUE(header.setDataObject(u"dw_m_user_master"_s));
    EXPECT_EQ(header.describe(u"s_password.visible"_s), u"0"_s);
    EXPECT_EQ(header.describe(u"s_password.tabsequence"_s), u"0"_s);
    EXPECT_EQ(header.describe(u"s_password_display.edit.password"_s), u"yes"_s);
    EXPECT_EQ(header.describe(u"s_company_code.tabsequence"_s), u"0"_s);
    QStringList labels;
    for (const rt::TextDef &text : header.definition().texts)
        labels << text.text;
    // The whole list is compared, so an added, removed or reordered text fails as well as a
    // reworded one.
    EXPECT_EQ(labels, (QStringList{u"Company Code:"_s, u"User Name:"_s, u"Password:"_s, u"Activated:"_s}));
}

// A password one sheet stores and another cannot take in full locks its user out.
TEST(UserDefinitions, EveryPasswordFieldTakesTheSameLongestPassword)
{
    const std::pair<QString, QString> fields[] = {
        {u"dw_login_user"_s, u"s_password"_s},
        {u"dw_change_password"_s, u"s_old_password"_s},
        {u"dw_change_password"_s, u"s_new_password"_s},
        {u"dw_change_password"_s, u"s_retype_password"_s},
        {u"dw_m_user_master"_s, u"s_password_display"_s},
    };
    for (const auto &[definition, column] : fields) {
        SCOPED_TRACE(qPrintable(definition + u'.' + column));
        rt::DataStore ds;
        ASSERT_TRUE(ds.setDataObject(definition)) << qPrintable(ds.lastError());
        // The edit limit bounds what can be typed and the column type what the column is declared
        // to hold, so a new length has to be set in both, for each field listed above.
        EXPECT_EQ(ds.describe(column + u".edit.limit"_s), u"40"_s);
        EXPECT_EQ(ds.describe(column + u".coltype"_s), u"char(40)"_s);
    }
}

TEST(UserDefinitions, AccountAndLinesAreReadByTheirKey)
{
    rt::testing::TestDatabase db;
    ASSERT_TRUE(db.ok()) << qPrintable(db.error());
    rt::Transaction &t = db.transaction();
    // The inserts name no columns, so their values follow the tables' column order. The name bob
    // exists in two companies, and his code GONE has no row in user_access.
    for (
        const QString &sql :
        {u"INSERT INTO user_master VALUES ('C1', 'bob', 'h1', 'Y'), ('C2', 'bob', 'h2', 'N'), ('C1', 'ann', 'h3', 'Y')"_s,
         u"INSERT INTO user_access VALUES ('SALES', 'Sales', 'w_sales_entry'), ('RECV', 'Receiving', 'w_receiving_entry')"_s,
         u"INSERT INTO user_detail VALUES ('bob', 'C1', 'SALES'), ('bob', 'C2', 'RECV'), ('bob', 'C1', 'GONE')"_s})
        ASSERT_EQ(t.execute(sql), 0) << qPrintable(t.SQLErrText());
    ASSERT_EQ(t.commit(), 0);

    rt::DataStore header;
    ASSERT_TRUE(header.setDataObject(u"dw_m_user_master"_s));
    header.setTransaction(&t);
    // The only argument is the name, so bob of C1 and bob of C2 both come back.
    EXPECT_EQ(header.retrieve({rt::Value(u"BOB"_s)}), 2) << "user names match without case";
    // The stored hash h1 must not turn up in the field where a password is typed.
    EXPECT_EQ(header.getItemString(1, u"s_password_display"_s).toString(), QString());

    rt::DataStore lines;
    ASSERT_TRUE(lines.setDataObject(u"dw_m_user_details"_s));
    lines.setTransaction(&t);
    // Of bob's three lines, RECV drops out because it belongs to C2 and GONE because user_access
    // does not know it, which leaves SALES.
    ASSERT_EQ(lines.retrieve({rt::Value(u"bob"_s), rt::Value(u"C1"_s)}), 1)
        << "only C1's lines, and only those whose code is known";
    EXPECT_EQ(lines.getItemString(1, u"s_short_description"_s).toString(), u"Sales"_s);

    rt::DataStore browse;
    ASSERT_TRUE(browse.setDataObject(u"dw_browse_user"_s));
    browse.setTransaction(&t);
    // Retrieved without arguments, the browse list holds all three accounts, including the one in
    // C2 whose c_activated is 'N'.
    EXPECT_EQ(browse.retrieve(), 3);
}

} // namespace
