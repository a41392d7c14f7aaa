/*
 * Checks the SQL text scanners and the binding of host values, mostly through tables of input and
 * expected result. The splitter runs as a parameterized suite with one named test per script,
 * while the other tables are looped over inside a single test that prints the failing statement or
 * word. The binding tests send real SQL through parsePlaceholders first, so they cover resolve
 * together with the names and counts the parser produces.
 */
#include "db/sql_text.h"
#include "db/sql_binds.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rt::sql {
namespace {

// One script and the statements it should yield. The label is reworked into the test's name, so
// labels must still differ once their punctuation has become underscores.
struct SplitCase
{
    const char *label;
    QString script;
    QStringList expected;
};

class SplitStatements : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitStatements, SplitsAtTopLevelSemicolonsOnly)
{
    // Whole lists are compared, so the number, order and trimming of the statements count as well
    // as the places where they are split.
    EXPECT_EQ(splitStatements(GetParam().script), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scripts, SplitStatements,
    ::testing::Values(
        SplitCase{"plain", u"CREATE TABLE a (x); INSERT INTO a VALUES (1);"_s,
                  {u"CREATE TABLE a (x)"_s, u"INSERT INTO a VALUES (1)"_s}},
        SplitCase{"last statement without semicolon", u"SELECT 1;\n SELECT 2 "_s,
                  {u"SELECT 1"_s, u"SELECT 2"_s}},
        SplitCase{"semicolon in string with doubled quote",
                  u"INSERT INTO a VALUES ('x;''y;'); SELECT 2"_s,
                  {u"INSERT INTO a VALUES ('x;''y;')"_s, u"SELECT 2"_s}},
        SplitCase{"semicolon in quoted identifiers",
                  u"SELECT \"a;b\", [c;d], `e;f` FROM t; SELECT 2"_s,
                  {u"SELECT \"a;b\", [c;d], `e;f` FROM t"_s, u"SELECT 2"_s}},
        SplitCase{"comments are not statements and hide semicolons",
                  u"-- header; not a statement\nSELECT 1 -- trailing; note\n;/* block; */ ; ;"_s,
                  {u"SELECT 1 -- trailing; note"_s}},
        SplitCase{"quote inside a comment does not open a string",
                  u"-- don't\nSELECT 1; SELECT 2"_s, {u"SELECT 1"_s, u"SELECT 2"_s}},
        SplitCase{"unterminated string keeps the rest", u"SELECT 'a; SELECT 2"_s,
                  {u"SELECT 'a; SELECT 2"_s}},
        SplitCase{"empty", u"  \n ; -- nothing\n"_s, {}}),
    [](const auto &p) {
        // GoogleTest takes only letters, digits and underscores in these names: "last statement
        // without semicolon" becomes last_statement_without_semicolon.
        std::string name = p.param.label;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });
// clang-format on

TEST(StatementKeyword, FindsTheKeywordThatDecidesTheStatement)
{
    // The WITH cases hold a SELECT inside parentheses that must not be taken for the answer, and
    // one names its table expression "select" in quotes, which has to be skipped as a name. A text
    // that opens with a literal, or holds only spaces, has no keyword.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"  -- note\n /* c */ select 1"_s, u"SELECT"_s},
        {u"insert into t values (1)"_s, u"INSERT"_s},
        {u"WITH x AS (SELECT 1) DELETE FROM t WHERE k IN (SELECT * FROM x)"_s, u"DELETE"_s},
        {u"with recursive x(n) as (select 1 union all select n + 1 from x) select * from x"_s, u"SELECT"_s},
        {u"WITH \"select\" AS (SELECT 1) UPDATE t SET a = 1"_s, u"UPDATE"_s},
        {u"'text'"_s, QString()},
        {u"   "_s, QString()},
    };
    for (const auto &[sql, keyword] : cases)
        EXPECT_EQ(statementKeyword(sql), keyword) << sql.toStdString();
}

TEST(WrittenTable, NamesTheTableAWriteChangesOrNoneWhenUnsure)
{
    // The empty results have different causes: a quoted table or schema ends the reading at once,
    // WITH, SELECT and CREATE are not among the four write keywords accepted, and DELETE t lacks
    // the FROM that must come before the table.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"insert into item_master (s_item_code) values ('A')"_s, u"ITEM_MASTER"_s},
        {u"INSERT OR REPLACE INTO t VALUES (1)"_s, u"T"_s},
        {u"replace into t values (1)"_s, u"T"_s},
        {u" /* why */ UPDATE OR IGNORE t SET a = 1"_s, u"T"_s},
        {u"update only public.t set a = 1"_s, u"T"_s},
        {u"DELETE FROM main.t WHERE k = 1"_s, u"T"_s},
        {u"delete from t"_s, u"T"_s},
        {u"INSERT INTO \"t\" VALUES (1)"_s, QString()},
        {u"UPDATE [t] SET a = 1"_s, QString()},
        {u"UPDATE \"public\".t SET a = 1"_s, QString()},
        {u"WITH x AS (SELECT 1) DELETE FROM t"_s, QString()},
        {u"SELECT * FROM t"_s, QString()},
        {u"CREATE TABLE t (a)"_s, QString()},
        {u"DELETE t"_s, QString()},
    };
    for (const auto &[sql, table] : cases)
        EXPECT_EQ(writtenTable(sql), table) << sql.toStdString();
}

TEST(UnquotedWords, EveryWordAtAnyDepthUnlessANameIsQuoted)
{
    // The expected words leave out 'items', the number 1 and the letters in the two comments, but
    // count both halves of a.x and c.k and the words of the inner SELECT.
    const std::optional<QStringList> words =
        unquotedWords(u"select a.x, 'items' from a join (select y from b) on c.k = 1 -- d\n/* e */"_s);
    // Stops the test here on nullopt, since the next line dereferences the optional.
    ASSERT_TRUE(words);
    EXPECT_EQ(words->join(u' ').toStdString(), "SELECT A X FROM A JOIN SELECT Y FROM B ON C K");
    EXPECT_FALSE(unquotedWords(u"select x from \"a\""_s));
    EXPECT_FALSE(unquotedWords(u"select x from [a]"_s));
}

TEST(StatementKeyword, WriteKeywordsNeedTheWriteTransaction)
{
    for (const char *word : {"INSERT", "UPDATE", "DELETE", "REPLACE", "CREATE", "DROP", "ALTER"})
        EXPECT_TRUE(isWriteKeyword(QString::fromLatin1(word))) << word;
    // The empty string is what statementKeyword returns for a text without a keyword, and it must
    // not count as a write.
    for (const char *word : {"SELECT", "VALUES", "PRAGMA", "VACUUM", "BEGIN", "COMMIT", ""})
        EXPECT_FALSE(isWriteKeyword(QString::fromLatin1(word))) << word;
}

TEST(Placeholders, NamedAreRewrittenInOrderAndRepeatsKept)
{
    ParsedSql parsed;
    QString error;
    // Only three of the colons start a placeholder: those in ':skip', "a:b" and the trailing
    // comment belong to text that is copied unchanged.
    ASSERT_TRUE(parsePlaceholders(u"SELECT ':skip', \"a:b\" FROM t WHERE k = :key AND s = :s_1 OR k = :key -- :c"_s,
                                  &parsed, &error))
        << error.toStdString();
    EXPECT_EQ(parsed.sql, u"SELECT ':skip', \"a:b\" FROM t WHERE k = ? AND s = ? OR k = ? -- :c"_s);
    // key stands twice because the list has one entry per '?', not one per distinct name.
    EXPECT_EQ(parsed.names, (QStringList{u"key"_s, u"s_1"_s, u"key"_s}));
    EXPECT_EQ(parsed.count, 3);
    EXPECT_TRUE(parsed.named);
}

TEST(Placeholders, PositionalAreCountedOutsideLiterals)
{
    ParsedSql parsed;
    QString error;
    // Of the four question marks, one is inside a string and one inside a comment, which leaves
    // two.
    ASSERT_TRUE(parsePlaceholders(u"UPDATE t SET s = '?' || ? WHERE k = ? /* ? */"_s, &parsed, &error));
    EXPECT_EQ(parsed.count, 2);
    EXPECT_FALSE(parsed.named);
    EXPECT_TRUE(parsed.names.isEmpty());
}

TEST(Placeholders, MixedOrNumberedFormsAreRefused)
{
    // The first statement is refused only after the whole scan, when both forms have been seen;
    // the second as soon as a digit follows the '?'.
    for (const QString &sql : {u"SELECT ? WHERE k = :k"_s, u"SELECT ?1"_s}) {
        ParsedSql parsed;
        QString error;
        EXPECT_FALSE(parsePlaceholders(sql, &parsed, &error)) << sql.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// Holds the two outputs that resolve fills. GoogleTest builds a new fixture for each test, but
// within one test the error text stays from call to call, since resolve writes it only on failure.
class BindsResolve : public ::testing::Test
{
protected:
    static ParsedSql parse(const QString &sql)
    {
        ParsedSql parsed;
        QString error;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_TRUE(parsePlaceholders(sql, &parsed, &error));
        return parsed;
    }
    QVariantList values;
    QString error;
};

TEST_F(BindsResolve, NamedValuesFollowPlaceholderOrderWithOrWithoutColon)
{
    const SqlBinds binds(QVariantMap{{u":b"_s, 2}, {u"a"_s, 1}, {u"unused"_s, 9}});
    // The names come as a, b, a: a is found as written, b only on the second try as ":b", and a
    // again, giving 1, 2, 1. The 9 is never asked for.
    ASSERT_TRUE(binds.resolve(parse(u"SELECT :a, :b, :a"_s), &values, &error));
    EXPECT_EQ(values, (QVariantList{1, 2, 1}));
}

TEST_F(BindsResolve, MissingOrMismatchedValuesAreErrors)
{
    const SqlBinds onlyA(QVariantMap{{u"a"_s, 1}});
    EXPECT_FALSE(onlyA.resolve(parse(u"SELECT :a, :b"_s), &values, &error));
    EXPECT_TRUE(error.contains(u":b"_s));
    // One value and then three are given for two placeholders, so both a shortage and a surplus
    // fail.
    EXPECT_FALSE(SqlBinds({1}).resolve(parse(u"SELECT ?, ?"_s), &values, &error));
    EXPECT_FALSE(SqlBinds({1, 2, 3}).resolve(parse(u"SELECT ?, ?"_s), &values, &error));
    // Here the counts agree, one value for one placeholder, and the call fails only because the
    // forms differ; the next line tries the reverse.
    EXPECT_FALSE(SqlBinds({1}).resolve(parse(u"SELECT :a"_s), &values, &error));
    EXPECT_FALSE(SqlBinds(QVariantMap{{u"a"_s, 1}}).resolve(parse(u"SELECT ?"_s), &values, &error));
    // A positional value with no placeholder to take it is an error too, unlike an unused named
    // value.
    EXPECT_FALSE(SqlBinds({1}).resolve(parse(u"SELECT 1"_s), &values, &error));
}

} // namespace
} // namespace rt::sql
