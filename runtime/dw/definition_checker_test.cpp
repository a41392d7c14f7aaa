/*
 * Two things are held fixed here: which :name parameters the checker finds in an SQL text, and
 * that a Definition filled in by plain assignment is checked without any JSON being read.
 */
#include "dw/definition_checker.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using rt::Definition;
using rt::DefinitionChecker;

namespace {

std::string str(const QString &s)
{
    return s.toStdString();
}

// ---- SQL parameters ----

struct SqlCase
{
    const char *sql;
    QStringList expected;
};

TEST(DefinitionChecker, SqlParametersSkipQuotesCommentsAndCasts)
{
    // A repeated name is listed once per use, a double colon is a cast and yields nothing, and a
    // closing parenthesis ends a name.
    const SqlCase cases[] = {
        {"SELECT a FROM t WHERE a = :a_one AND b=:a_two", {u"a_one"_s, u"a_two"_s}},
        {"SELECT '10:15', \"x:y\", [c:d] FROM t WHERE a = :a_x", {u"a_x"_s}},
        {"SELECT 'it''s :no' FROM t WHERE a = :a_x", {u"a_x"_s}},
        {"SELECT a -- :no\nFROM t /* :no */ WHERE a = :a_x", {u"a_x"_s}},
        {"SELECT a::text, ':' FROM t WHERE a = :a_x)", {u"a_x"_s}},
        {"SELECT a FROM t WHERE a = :a_x OR b = :a_x", {u"a_x"_s, u"a_x"_s}},
        {"SELECT ': 1' FROM t", {}},
    };
    for (const SqlCase &c : cases)
        EXPECT_EQ(DefinitionChecker::sqlParameters(QString::fromUtf8(c.sql)), c.expected) << c.sql;
}

// ---- struct-built definitions go through the same checks ----

TEST(DefinitionChecker, ValidateChecksBuiltDefinitions)
{
    Definition d;
    d.name = u"dw_built"_s;
    d.sql = u"SELECT a FROM t"_s;
    rt::ColumnDef a;
    a.name = u"a"_s;
    a.dbName = u"a"_s;
    a.updatable = true;
    d.columns.push_back(a);
    // d.file was not set, so the label in front is the name with ".json" added.
    EXPECT_EQ(str(DefinitionChecker::validate(d)), "dw_built.json: update.table: missing while columns are key or updatable");
    d.updateTable = u"t"_s;
    d.columns[0].key = true;
    EXPECT_EQ(str(DefinitionChecker::validate(d)), "");
}

} // namespace
