/*
 * Exercises the path from a JSON data window definition to a usable Definition: parsing, checking
 * and lookup by name. A table of broken documents pins the start of each error message, and one
 * large document pins the field every key lands in. DefinitionLoader returns an optional
 * Definition and fills an error string that starts with the file name; DefinitionChecker is also
 * called directly, on SQL text and on a Definition built in code. DefinitionRegistry is used
 * through static calls, so what one test registers would still be there for the next, and the
 * registry fixture removes it after each test. The registry tests also need the test resources
 * linked into the program, because they look up definitions that no test registers.
 */
#include "dw/definition_loader.h"
#include "dw/definition_checker.h"
#include "dw/definition_registry.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace Qt::Literals::StringLiterals;
using rt::BandKind;
using rt::Definition;
using rt::DefinitionChecker;
using rt::DefinitionLoader;
using rt::DefinitionRegistry;
using rt::EditStyleKind;
using rt::ValueType;

namespace {

// Converts to UTF-8 std::string so that gtest shows readable text in comparisons and failure
// messages. It is also what lets a QString be compared directly with a plain string literal in
// EXPECT_EQ.
std::string str(const QString &s)
{
    return s.toStdString();
}

// ---- documents that must be refused, each with the start of the message it must give ----

struct BadDocument
{
    // Doubles as the test name once punctuation is replaced, so it must stay unique after that
    // replacement: "a b" and "a-b" would both become "a_b", and gtest rejects duplicate names.
    const char *label;
    // The complete document handed to the loader. It should hold one mistake, so that the message
    // expected below cannot depend on which check happens to run first.
    const char *json;
    // Field paths count array elements from 0, so "columns[1].type" points at the second column.
    // The text may stop early: "columns[0].type: length" accepts whatever wording follows the word
    // length.
    const char *expected; // the message begins with "<file>: <field>: " and contains this
};

// gtest finds this overload by argument-dependent lookup, which is why it sits in the same
// namespace as BadDocument. Without it a failing case would be described by the raw bytes of the
// struct instead of its label.
void PrintTo(const BadDocument &d, std::ostream *os)
{
    *os << d.label;
}

// A small valid definition is "base"; each case breaks one thing.
const BadDocument badDocuments[] = {
    {"malformed", R"j({ "sql": "SELECT 1",
        "columns": [ ] ,, })j",
     "dw_bad.json: "},
    {"root not an object", R"j([1, 2])j", "dw_bad.json: the document must be one JSON object"},
    {"unknown top-level key", R"j({ "sql": "SELECT a FROM t", "colums": [] })j", "dw_bad.json: colums: unknown key"},
    {"unknown column key",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long", "tpye": "long" } ] })j",
     "dw_bad.json: columns[0].tpye: unknown key"},
    {"unknown type",
     R"j({ "sql": "SELECT a, b FROM t", "columns": [ { "name": "a", "type": "long" }, { "name": "b", "type": "chr(10)" } ] })j",
     "dw_bad.json: columns[1].type: unknown type 'chr(10)'"},
    {"zero char length", R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "char(0)" } ] })j",
     "dw_bad.json: columns[0].type: length"},
    {"initial value of the wrong type",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "decimal", "initial": "zero" } ] })j",
     "dw_bad.json: columns[0].initial: 'zero' is not a valid decimal"},
    {"missing type", R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a" } ] })j",
     "dw_bad.json: columns[0].type: missing"},
    {"wrong JSON kind",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long", "tabOrder": "3" } ] })j",
     "dw_bad.json: columns[0].tabOrder: expected a whole number"},
    {"fractional integer",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long", "width": 10.5 } ] })j",
     "dw_bad.json: columns[0].width: expected a whole number"},
    {"negative width", R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long", "width": -1 } ] })j",
     "dw_bad.json: columns[0].width: must be at least 0"},
    {"bad alignment",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long", "alignment": "middle" } ] })j",
     "dw_bad.json: columns[0].alignment: unknown value 'middle'"},
    {"duplicate column name, other case",
     R"j({ "sql": "SELECT a, b FROM t", "columns": [ { "name": "s_code", "type": "string" }, { "name": "S_CODE", "type": "string" } ] })j",
     "dw_bad.json: columns[1].name: 'S_CODE' is already used by columns[0].name"},
    {"compute named like a column",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ],
          "computes": [ { "name": "a", "expression": "1" } ] })j",
     "dw_bad.json: computes[0].name: 'a' is already used by columns[0].name"},
    {"name that expressions cannot reach",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "s code", "type": "long" } ] })j",
     "dw_bad.json: columns[0].name: 's code' is not a valid name"},
    {"no columns", R"j({ "sql": "SELECT a FROM t" })j", "dw_bad.json: columns: a definition needs at least one column"},
    {"key column missing",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ],
          "update": { "table": "t", "key": ["s_nope"], "updatable": ["a"] } })j",
     "dw_bad.json: update.key[0]: no column 's_nope'"},
    {"updatable column missing",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ],
          "update": { "table": "t", "key": ["a"], "updatable": ["a", "b"] } })j",
     "dw_bad.json: update.updatable[1]: no column 'b'"},
    {"column both updatable and insert-only",
     R"j({ "sql": "SELECT a, b FROM t", "columns": [ { "name": "a", "type": "long" }, { "name": "b", "type": "long" } ],
          "update": { "table": "t", "key": ["a"], "updatable": ["b"], "insertOnly": ["b"] } })j",
     "dw_bad.json: columns[1]: 'b' is both updatable and insert-only"},
    {"unknown where option",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ],
          "update": { "table": "t", "key": ["a"], "updatable": ["a"], "where": "modified" } })j",
     "dw_bad.json: update.where: must be key, keyAndUpdatable or keyAndModified, not 'modified'"},
    {"update without table",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ],
          "update": { "key": ["a"], "updatable": ["a"] } })j",
     "dw_bad.json: update.table: missing"},
    {"update table without key",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ],
          "update": { "table": "t", "updatable": ["a"] } })j",
     "dw_bad.json: update.key: the update table needs at least one key column"},
    {"joined column made updatable",
     R"j({ "sql": "SELECT t.a, u.b FROM t JOIN u ON u.a = t.a",
          "columns": [ { "name": "a", "dbName": "t.a", "type": "long" }, { "name": "b", "dbName": "u.b", "type": "long" } ],
          "update": { "table": "t", "key": ["a"], "updatable": ["a", "b"] } })j",
     "dw_bad.json: columns[1].dbName: 'u.b' is not a column of the update table 't'"},
    {"undeclared SQL argument",
     R"j({ "sql": "SELECT a FROM t WHERE a >= :a_from AND a <= :a_to",
          "arguments": [ { "name": "a_from", "type": "long" } ],
          "columns": [ { "name": "a", "type": "long" } ] })j",
     "dw_bad.json: sql: :a_to is not a declared argument"},
    {"no SQL and not external", R"j({ "columns": [ { "name": "a", "type": "long" } ] })j", "dw_bad.json: sql: missing"},
    {"external with SQL",
     R"j({ "external": true, "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ] })j",
     "dw_bad.json: sql: an external definition has no SQL"},
    {"external with a database column",
     R"j({ "external": true, "columns": [ { "name": "a", "dbName": "t.a", "type": "long" } ] })j",
     "dw_bad.json: columns[0].dbName: an external definition has no database columns"},
    {"group by unknown column",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ], "groups": [ { "by": ["a", "s_nope"] } ] })j",
     "dw_bad.json: groups[0].by[1]: no column or computed field 's_nope'"},
    {"group band level beyond the groups",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ], "groups": [ { "by": "a" } ],
          "computes": [ { "name": "f_total", "expression": "sum(a for group 2)", "band": "groupTrailer", "group": 2 } ] })j",
     "dw_bad.json: computes[0].group: band groupTrailer needs a group level from 1 to 1, found 2"},
    {"group band without level",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ], "groups": [ { "by": "a" } ],
          "texts": [ { "text": "Total", "band": "groupHeader" } ] })j",
     "dw_bad.json: texts[0].group: band groupHeader needs a group level"},
    {"level on a band without groups",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ], "groups": [ { "by": "a" } ],
          "lines": [ { "band": "summary", "group": 1 } ] })j",
     "dw_bad.json: lines[0].group: only groupHeader and groupTrailer bands take a group level"},
    {"unknown band",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long", "band": "trailer" } ] })j",
     "dw_bad.json: columns[0].band: unknown value 'trailer'"},
    {"drop-down without data column",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long",
          "edit": { "style": "dropDownDataWindow", "dataWindow": "dw_x", "displayColumn": "b" } } ] })j",
     "dw_bad.json: columns[0].edit.dataColumn: missing"},
    {"edit key of another style",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "string",
          "edit": { "style": "dropDownList", "mask": "##", "codeTable": [ { "display": "A", "data": "a" } ] } } ] })j",
     "dw_bad.json: columns[0].edit.mask: not used by the style 'dropDownList'"},
    {"unknown edit style",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long", "edit": { "style": "spin" } } ] })j",
     "dw_bad.json: columns[0].edit.style: unknown value 'spin'"},
    {"code table entry without data",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "string",
          "edit": { "style": "dropDownList", "codeTable": [ { "display": "A", "data": "a" }, { "display": "B" } ] } } ] })j",
     "dw_bad.json: columns[0].edit.codeTable[1]: needs both display and data"},
    {"check box without off value",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "char(1)", "edit": { "style": "checkBox", "on": "Y" } } ] })j",
     "dw_bad.json: columns[0].edit.off: missing"},
    {"property expression missing after the tab",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long", "protect": "1\t" } ] })j",
     "dw_bad.json: columns[0].protect: nothing after the tab"},
    {"x default not a number",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long", "x": "left\tif(a > 0, 10, 20)" } ] })j",
     "dw_bad.json: columns[0].x: the value 'left' is not a whole number"},
    {"name differs from the file",
     R"j({ "name": "dw_other", "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ] })j",
     "dw_bad.json: name: 'dw_other' differs from the file name 'dw_bad'"},
    {"sort on an unknown column",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ], "sort": "a A, s_nope D" })j",
     "dw_bad.json: sort: no column or computed field 's_nope'"},
    {"sort without direction",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ], "sort": "a" })j",
     "dw_bad.json: sort: 'a' needs a direction"},
    {"sort on a column number out of range",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ], "sort": "#2 A" })j",
     "dw_bad.json: sort: no column #2"},
    {"cross tab presentation without cross tab",
     R"j({ "presentation": "crossTab", "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ] })j",
     "dw_bad.json: crossTab: missing for the crossTab presentation"},
    {"cross tab on a grid",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ],
          "crossTab": { "columns": "a", "rows": "a", "values": "sum(a for crosstab)" } })j",
     "dw_bad.json: crossTab: only the crossTab presentation takes one"},
    {"cross tab without values",
     R"j({ "presentation": "crossTab", "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ],
          "crossTab": { "columns": "a", "rows": ["a"] } })j",
     "dw_bad.json: crossTab.values: needs at least one value expression"},
    {"suppressed column unknown",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ], "suppressRepeating": ["a", "b"] })j",
     "dw_bad.json: suppressRepeating[1]: no column or computed field 'b'"},
    {"code of no table.column",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "string", "codeOf": "customer" } ] })j",
     "dw_bad.json: columns[0].codeOf: 'customer' is not \"table.column\""},
    {"code of a name that is no name",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "string", "codeOf": "t.a; DROP TABLE t" } ] })j",
     "dw_bad.json: columns[0].codeOf: 't.a; DROP TABLE t' is not \"table.column\""},
    {"compute without expression",
     R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ], "computes": [ { "name": "f_x" } ] })j",
     "dw_bad.json: computes[0].expression: missing"},
};

// Carries no state of its own; it exists to bind the parameter type, so that GetParam returns one
// row of the table.
class BadDocumentTest : public ::testing::TestWithParam<BadDocument>
{
};

// Runs once for each row of badDocuments. A new rule in the loader or checker is covered by adding
// a row there, with no change here.
TEST_P(BadDocumentTest, IsRefusedNamingFileAndField)
{
    const BadDocument &d = GetParam();
    QString error;
    // The same file name is passed for every row, and it has to match the prefix written in the
    // table. It also supplies the definition's name: the rows leave out the "name" key, except the
    // one that sets "dw_other" to provoke a mismatch with "dw_bad".
    const std::optional<Definition> def = DefinitionLoader::load(QByteArray(d.json), u"dw_bad.json"_s, &error);
    EXPECT_FALSE(def.has_value());
    // Compares only the beginning, so the tail of a message can be reworded freely while the file,
    // the field path and the key part of the reason stay fixed.
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(d.expected))) << "got: " << str(error);
    // Still demands the file prefix if a row is added with an empty or shortened expected text,
    // which the check above would accept without complaint.
    EXPECT_TRUE(error.startsWith(u"dw_bad.json: "_s)) << "got: " << str(error);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Loader, BadDocumentTest, ::testing::ValuesIn(badDocuments),
                         [](const ::testing::TestParamInfo<BadDocument> &p) {
                             // Builds the name gtest shows and filters by. Only letters, digits
                             // and underscores are allowed there, so "unknown top-level key"
                             // becomes "unknown_top_level_key".
                             std::string name;
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can hold for non-ASCII text.
                             for (const char *c = p.param.label; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });
// clang-format on

TEST(DefinitionLoader, ParseErrorGivesLineAndColumn)
{
    QString error;
    EXPECT_FALSE(DefinitionLoader::load("{\n  \"sql\": \"x\"\n  \"columns\": []\n}", u"dw_bad.json"_s, &error));
    EXPECT_TRUE(error.startsWith(u"dw_bad.json: "_s)) << str(error);
    EXPECT_TRUE(error.contains(u"line 3"_s)) << str(error);
}

// An empty file name makes the loader fall back on the document's "name" key, both for the
// definition's name and for the prefix of messages. Two documents show the fallback without and
// with that key.
TEST(DefinitionLoader, WithoutFileNameTheDocumentNamesItself)
{
    QString error;
    EXPECT_FALSE(DefinitionLoader::load(
        R"j({ "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long" } ] })j", QString(), &error));
    // With neither a file name nor a "name" key, the prefix becomes "<json>" and the name turns
    // into a required field. The whole message is compared here, not just its start.
    EXPECT_EQ(str(error), "<json>: name: missing");

    // The band is misspelt on purpose so that loading fails after the name is known. That exposes
    // the prefix: "dw_mine" plus ".json", as if the document had come from a file of that name.
    const std::optional<Definition> def = DefinitionLoader::load(
        R"j({ "name": "dw_mine", "sql": "SELECT a FROM t", "columns": [ { "name": "a", "type": "long", "band": "sumary" } ] })j",
        QString(), &error);
    EXPECT_FALSE(def);
    EXPECT_TRUE(error.startsWith(u"dw_mine.json: columns[0].band: "_s)) << str(error);
}

// The leading ":/" addresses Qt's resource system. An unreadable file is reported with the full
// path as it was passed in, unlike the document errors above, which carry the bare file name.
TEST(DefinitionLoader, MissingFileIsReported)
{
    QString error;
    EXPECT_FALSE(DefinitionLoader::loadFile(u":/definitions/dw_test_no_such.json"_s, &error));
    EXPECT_TRUE(error.startsWith(u":/definitions/dw_test_no_such.json: cannot be read"_s)) << str(error);
}

// ---- every key of the format, read into the right field ----

const char fullDocument[] = R"j({
  "comment": "every key once",
  "name": "dw_full",
  "presentation": "CrossTab",
  "sql": ["SELECT t.s_code, t.d_amount, t.dt_date, t.c_flag, t.i_no, t.s_plain", "FROM t", "WHERE t.dt_date >= :a_dt_from AND t.s_code = ':not_an_arg' -- :nor_this", "  AND t.i_no > :A_I_MIN"],
  "external": false,
  "arguments": [ { "name": "a_dt_from", "type": "datetime" }, { "name": "a_i_min", "type": "integer" }, { "name": "a_s_unused" } ],
  "update": { "comment": "key first", "table": "t", "key": ["s_code"], "updatable": ["s_code", "d_amount"] },
  "columns": [
    { "name": "s_code", "dbName": "t.s_code", "type": "char(10)", "initial": "A1", "format": "[general]",
      "tabOrder": 10, "tag": "Code", "required": true, "visible": false, "protect": "0\tif(isnull(s_code), 0, 1)",
      "backgroundColor": 16777215, "textColor": "0\tif(d_amount < 0, 255, 0)", "x": "15\tif(i_no > 1, 30, 15)",
      "y": 4, "width": 120, "height": 18, "pointer": "HyperLink!", "band": "detail", "heading": " Code", "alignment": "left",
      "edit": { "style": "edit", "limit": 10, "displayOnly": true, "password": true, "autoSelect": true,
                "codeTable": [ { "display": "First", "data": "A1" }, { "display": "Two", "data": 2 } ] } },
    { "name": "d_amount", "type": "decimal", "initial": 0, "x": 140, "alignment": "right",
      "edit": { "style": "dropDownDataWindow", "dataWindow": "dw_test_units", "dataColumn": "s_unit_code",
                "displayColumn": "s_description", "widthPercent": 300, "allowEdit": true } },
    { "name": "dt_date", "type": "datetime", "band": "groupHeader", "group": 1,
      "edit": { "style": "editMask", "mask": "mm/dd/yyyy" } },
    { "name": "c_flag", "type": "char(1)", "edit": { "style": "checkBox", "on": "Y", "off": "N", "text": "Flag" } },
    { "name": "i_no", "type": "long", "edit": { "style": "dropDownList", "allowEdit": true,
      "codeTable": [ { "display": "One", "data": 1 } ] } },
    { "name": "s_plain", "dbName": "t.s_plain", "type": "string" }
  ],
  "computes": [
    { "name": "f_total", "expression": "sum(d_amount for group 1)", "band": "groupTrailer", "group": 1,
      "format": "#,##0.00", "visible": "1\tif(f_total = 0, 0, 1)", "x": 5, "y": 6, "width": 7, "height": 8, "alignment": "center" },
    { "name": "row_column", "expression": "if(c_flag = 'Y', 'Yes', 'No')" }
  ],
  "texts": [
    { "name": "t_title", "text": "Title", "band": "footer", "visible": 0, "x": 1, "y": 2, "width": 3, "height": 4, "alignment": "right" },
    { "text": "unnamed" }
  ],
  "pictures": [
    { "name": "p_search_s_code", "file": "drive.bmp", "band": "groupTrailer", "group": 1, "pointer": "HyperLink!",
      "visible": "1\tif(i_no > 0, 1, 0)", "x": 9, "y": 10, "width": 11, "height": 12 }
  ],
  "lines": [ { "name": "l_rule", "band": "summary", "x1": 1, "y1": 2, "x2": 300, "y2": 2 } ],
  "groups": [ { "by": ["s_code", "date(dt_date)"], "headerHeight": 20, "trailerHeight": 22, "newPage": true, "resetPage": true } ],
  "bands": { "header": 100, "detail": 18, "summary": 30, "footer": 40 },
  "sort": "row_column A, #1 D, string(dt_date, 'yyyy, mm') A",
  "filter": "d_amount > 0",
  "crossTab": { "columns": "date(dt_date)", "rows": ["row_column", "s_code"], "values": ["sum(d_amount for crosstab)"],
                "columnFormat": "mm/dd", "valueFormat": "##,###,##0.00" },
  "color": 14408667,
  "landscape": true,
  "title": "Sales by Day",
  "suppressRepeating": ["row_column", "s_code"]
})j";

// Loads fullDocument and compares field by field. A key added to the format belongs in that
// document and in an expectation here. Several values are chosen to differ from the defaults,
// since a key that was silently ignored would otherwise pass.
TEST(DefinitionLoader, ReadsEveryKeyOfTheFormat)
{
    QString error;
    const std::optional<Definition> loaded = DefinitionLoader::load(fullDocument, u"dw_full.json"_s, &error);
    // Asserts rather than expects, because everything below dereferences the optional.
    ASSERT_TRUE(loaded) << str(error);
    const Definition &d = *loaded;

    EXPECT_EQ(d.name, u"dw_full"_s);
    EXPECT_EQ(d.file, u"dw_full.json"_s);
    // The document writes "CrossTab" while the table of bad documents writes "crossTab"; both are
    // recognised, so the spelling's case does not matter for this value.
    EXPECT_EQ(d.presentation, rt::Presentation::CrossTab);
    // The array elements are joined with newlines, not spaces. The "--" comment ends the third
    // element, so a space would pull "AND t.i_no > :A_I_MIN" into the comment. Loading also proves
    // that :not_an_arg in quotes and :nor_this in the comment are not taken for arguments, as
    // neither is declared, and that :A_I_MIN matches the declared a_i_min despite its case.
    EXPECT_EQ(str(d.sql),
              "SELECT t.s_code, t.d_amount, t.dt_date, t.c_flag, t.i_no, t.s_plain\nFROM t\n"
              "WHERE t.dt_date >= :a_dt_from AND t.s_code = ':not_an_arg' -- :nor_this\n  AND t.i_no > :A_I_MIN");
    EXPECT_FALSE(d.external);
    // The third argument is declared but not used in the SQL. That is accepted; only the reverse,
    // a parameter without a declaration, is refused.
    ASSERT_EQ(d.arguments.size(), 3u);
    EXPECT_EQ(d.arguments[0].name, u"a_dt_from"_s);
    EXPECT_EQ(d.arguments[0].type, ValueType::DateTime);
    // "integer" is read as the same type as "long".
    EXPECT_EQ(d.arguments[1].type, ValueType::Long);
    // An argument without a type becomes a string, whereas a column without a type is refused.
    EXPECT_EQ(d.arguments[2].type, ValueType::String);
    EXPECT_EQ(d.updateTable, u"t"_s);
    // The document gives no "where", so this is the default: only key columns identify the row.
    EXPECT_EQ(d.updateWhere, rt::UpdateWhere::Key);

    ASSERT_EQ(d.columns.size(), 6u);
    const rt::ColumnDef &code = d.columns[0];
    EXPECT_EQ(code.dbName, u"t.s_code"_s);
    EXPECT_EQ(code.type, ValueType::String);
    // "char(10)" is split into the string type and a length of 10. A length of 0 is refused in the
    // bad documents, which leaves 0 free to mean that no length was given.
    EXPECT_EQ(code.length, 10);
    EXPECT_EQ(code.initial, u"A1"_s);
    EXPECT_EQ(code.format, u"[general]"_s);
    EXPECT_EQ(code.tabOrder, 10);
    EXPECT_EQ(code.tag, u"Code"_s);
    EXPECT_TRUE(code.required);
    // This flag and the next are not keys of the column itself. They come from the name lists in
    // the "update" object, which the loader matches against the columns.
    EXPECT_TRUE(code.key);
    EXPECT_TRUE(code.updatable);
    // Properties that may hold an expression are stored as text, so the JSON false becomes "0".
    // The same form results from the number 0 in the title text further down.
    EXPECT_EQ(code.visible.text, u"0"_s);
    EXPECT_EQ(code.protect.text, u"0\tif(isnull(s_code), 0, 1)"_s); // kept verbatim for Describe
    // The tab is what separates the default from the expression; text without one is a plain
    // value.
    EXPECT_TRUE(code.protect.isExpression());
    EXPECT_EQ(code.backgroundColor.text, u"16777215"_s);
    EXPECT_EQ(code.textColor.expressionPart(), u"if(d_amount < 0, 255, 0)"_s);
    // A position with an expression is stored twice. The full text stays here, and the part before
    // the tab, 15, is converted into geometry.x. That is why a default such as "left" is refused
    // as not being a whole number.
    EXPECT_EQ(code.xExpr.text, u"15\tif(i_no > 1, 30, 15)"_s);
    EXPECT_EQ(code.geometry.x, 15);
    EXPECT_EQ(code.geometry.y, 4);
    EXPECT_EQ(code.geometry.width, 120);
    EXPECT_EQ(code.geometry.height, 18);
    EXPECT_EQ(code.pointer, u"HyperLink!"_s);
    EXPECT_EQ(code.band, BandKind::Detail);
    // The leading space survives, so headings are not trimmed.
    EXPECT_EQ(code.heading, u" Code"_s);
    EXPECT_EQ(code.alignment, u"left"_s);
    EXPECT_EQ(code.edit.kind, EditStyleKind::Edit);
    EXPECT_EQ(code.edit.limit, 10);
    EXPECT_TRUE(code.edit.displayOnly);
    EXPECT_TRUE(code.edit.password);
    EXPECT_TRUE(code.edit.autoSelect);
    ASSERT_EQ(code.edit.codeTable.size(), 2u);
    EXPECT_EQ(code.edit.codeTable[1].display, u"Two"_s);
    // The document gives the number 2. Code table data is kept as text whatever its JSON kind, so
    // that it can sit beside entries such as "A1".
    EXPECT_EQ(code.edit.codeTable[1].data, u"2"_s);

    const rt::ColumnDef &amount = d.columns[1];
    EXPECT_EQ(amount.dbName, u"d_amount"_s); // defaults to the name
    EXPECT_EQ(amount.type, ValueType::Decimal);
    EXPECT_EQ(amount.initial, u"0"_s);
    // Listed under "updatable" but not under "key", so only one of the two flags is set. The
    // column s_code above is in both lists.
    EXPECT_FALSE(amount.key);
    EXPECT_TRUE(amount.updatable);
    EXPECT_EQ(amount.geometry.x, 140);
    // A plain number for x fills the geometry only. An empty xExpr therefore means there is
    // nothing to evaluate for the position.
    EXPECT_TRUE(amount.xExpr.text.isEmpty());
    // This and the next two values are defaults, as the document sets none of them for d_amount:
    // visible, not protected, tab order 0.
    EXPECT_EQ(amount.visible.text, u"1"_s);
    EXPECT_EQ(amount.protect.text, u"0"_s);
    EXPECT_EQ(amount.tabOrder, 0);
    EXPECT_EQ(amount.edit.kind, EditStyleKind::DropDownDataWindow);
    EXPECT_EQ(amount.edit.ddName, u"dw_test_units"_s);
    EXPECT_EQ(amount.edit.ddDataColumn, u"s_unit_code"_s);
    EXPECT_EQ(amount.edit.ddDisplayColumn, u"s_description"_s);
    EXPECT_EQ(amount.edit.ddWidthPercent, 300);
    EXPECT_TRUE(amount.edit.allowEdit);

    EXPECT_EQ(d.columns[2].band, BandKind::GroupHeader);
    // Levels count from 1, and the document has one group, so 1 is the only level a group band may
    // name here. The bad documents show level 2 being refused in the same situation.
    EXPECT_EQ(d.columns[2].groupLevel, 1);
    EXPECT_EQ(d.columns[2].edit.kind, EditStyleKind::EditMask);
    EXPECT_EQ(d.columns[2].edit.mask, u"mm/dd/yyyy"_s);
    EXPECT_EQ(d.columns[3].edit.kind, EditStyleKind::CheckBox);
    EXPECT_EQ(d.columns[3].edit.checkOn, u"Y"_s);
    EXPECT_EQ(d.columns[3].edit.checkOff, u"N"_s);
    EXPECT_EQ(d.columns[3].edit.checkText, u"Flag"_s);
    EXPECT_EQ(d.columns[3].length, 1);
    EXPECT_EQ(d.columns[4].edit.kind, EditStyleKind::DropDownList);
    EXPECT_EQ(d.columns[4].edit.codeTable[0].data, u"1"_s);
    // A plain "string" carries no length, which is stored as 0.
    EXPECT_EQ(d.columns[5].length, 0);
    // Named in neither list of the "update" object, so the column is left out of updates even
    // though the definition has an update table.
    EXPECT_FALSE(d.columns[5].updatable);

    ASSERT_EQ(d.computes.size(), 2u);
    const rt::ComputeDef &total = d.computes[0];
    EXPECT_EQ(total.expression, u"sum(d_amount for group 1)"_s);
    EXPECT_EQ(total.band, BandKind::GroupTrailer);
    EXPECT_EQ(total.groupLevel, 1);
    EXPECT_EQ(total.format, u"#,##0.00"_s);
    // Splits "1\tif(f_total = 0, 0, 1)" at the tab: "1" before it, the expression after it. The
    // expression may refer to the computed field it belongs to.
    EXPECT_EQ(total.visible.defaultPart(), u"1"_s);
    EXPECT_EQ(total.visible.expressionPart(), u"if(f_total = 0, 0, 1)"_s);
    EXPECT_EQ(total.geometry.x, 5);
    EXPECT_EQ(total.geometry.height, 8);
    EXPECT_EQ(total.alignment, u"center"_s);
    // A computed field without a band lands in the detail band, while a text without one lands in
    // the header, as checked for the unnamed text below.
    EXPECT_EQ(d.computes[1].band, BandKind::Detail);

    ASSERT_EQ(d.texts.size(), 2u);
    EXPECT_EQ(d.texts[0].name, u"t_title"_s);
    EXPECT_EQ(d.texts[0].text, u"Title"_s);
    EXPECT_EQ(d.texts[0].band, BandKind::Footer);
    EXPECT_EQ(d.texts[0].visible.text, u"0"_s);
    EXPECT_EQ(d.texts[0].geometry.width, 3);
    EXPECT_EQ(d.texts[0].alignment, u"right"_s);
    // Texts may go unnamed; the name then stays empty and no substitute is made up.
    EXPECT_TRUE(d.texts[1].name.isEmpty());
    EXPECT_EQ(d.texts[1].band, BandKind::Header);

    ASSERT_EQ(d.pictures.size(), 1u);
    EXPECT_EQ(d.pictures[0].file, u"drive.bmp"_s);
    EXPECT_EQ(d.pictures[0].band, BandKind::GroupTrailer);
    EXPECT_EQ(d.pictures[0].groupLevel, 1);
    EXPECT_EQ(d.pictures[0].pointer, u"HyperLink!"_s);
    EXPECT_TRUE(d.pictures[0].visible.isExpression());
    EXPECT_EQ(d.pictures[0].geometry.y, 10);

    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0].band, BandKind::Summary);
    EXPECT_EQ(d.lines[0].x2, 300);
    EXPECT_EQ(d.lines[0].y2, 2);

    ASSERT_EQ(d.groups.size(), 1u);
    // A group can break on an expression as well as on a column. The two entries keep the order of
    // the document.
    EXPECT_EQ(d.groups[0].by, (QStringList{u"s_code"_s, u"date(dt_date)"_s}));
    EXPECT_EQ(d.groups[0].headerHeight, 20);
    EXPECT_EQ(d.groups[0].trailerHeight, 22);
    EXPECT_TRUE(d.groups[0].newPage);
    EXPECT_TRUE(d.groups[0].resetPage);

    EXPECT_EQ(d.bands.header, 100);
    EXPECT_EQ(d.bands.detail, 18);
    EXPECT_EQ(d.bands.summary, 30);
    EXPECT_EQ(d.bands.footer, 40);
    // Kept verbatim although it has to be checked. The check must split it into three parts, not
    // four, because the comma in 'yyyy, mm' lies inside quotes. "#1" refers to a column by number
    // counting from 1: a definition with one column refuses "#2".
    EXPECT_EQ(d.sort, u"row_column A, #1 D, string(dt_date, 'yyyy, mm') A"_s);
    EXPECT_EQ(d.filter, u"d_amount > 0"_s);
    // Guards the dereferences below; the cross tab is optional and absent for other presentations.
    ASSERT_TRUE(d.crossTab);
    EXPECT_EQ(d.crossTab->columns, u"date(dt_date)"_s);
    EXPECT_EQ(d.crossTab->rows, (QStringList{u"row_column"_s, u"s_code"_s}));
    EXPECT_EQ(d.crossTab->values, QStringList{u"sum(d_amount for crosstab)"_s});
    EXPECT_EQ(d.crossTab->columnFormat, u"mm/dd"_s);
    EXPECT_EQ(d.crossTab->valueFormat, u"##,###,##0.00"_s);
    EXPECT_EQ(d.color, u"14408667"_s);
    EXPECT_TRUE(d.landscape);
    EXPECT_EQ(d.title, u"Sales by Day"_s);
    // A list of names both switches the feature on and fills suppressColumns, in document order.
    // The entries may be computed fields, as row_column is.
    EXPECT_TRUE(d.suppressRepeating);
    EXPECT_EQ(d.suppressColumns, (QStringList{u"row_column"_s, u"s_code"_s}));

    // Lookup ignores case and returns a position counting from 0, so the fifth column gives 4. A
    // computed field is not a column: f_total exists, yet gives -1 here and has to be asked for
    // through computeIndex.
    EXPECT_EQ(d.columnIndex(u"I_NO"_s), 4);
    EXPECT_EQ(d.columnIndex(u"f_total"_s), -1);
    EXPECT_EQ(d.computeIndex(u"ROW_COLUMN"_s), 1);
}

// Loads about the least a definition can hold: external, with one column, and no "name" key. The
// expectations cover what the loader fills in by itself.
TEST(DefinitionLoader, ShortDefinitionGetsDefaults)
{
    QString error;
    const std::optional<Definition> d = DefinitionLoader::load(
        R"j({ "external": true, "columns": [ { "name": "l_page_no", "type": "long", "format": "#####" } ] })j",
        u"dw_page_no.json"_s, &error);
    ASSERT_TRUE(d) << str(error);
    // Taken from the file name without its ".json" ending.
    EXPECT_EQ(d->name, u"dw_page_no"_s);
    EXPECT_EQ(d->presentation, rt::Presentation::Grid);
    EXPECT_TRUE(d->external);
    // Stays empty here, whereas a column of an SQL definition gets its own name as the default. An
    // external definition has no database columns and refuses a dbName, so a default would break
    // that rule.
    EXPECT_TRUE(d->columns[0].dbName.isEmpty());
    EXPECT_EQ(d->columns[0].edit.kind, EditStyleKind::Edit);
    EXPECT_TRUE(d->updateTable.isEmpty());
    EXPECT_FALSE(d->crossTab);
}

// ---- SQL parameters ----

struct SqlCase
{
    const char *sql;
    // Names in order of appearance, without the colon and with repeats kept.
    QStringList expected;
};

// A colon starts a parameter only in live SQL text, so each case places other colons where they
// must be passed over. If one slipped through, the loader would refuse valid SQL for an undeclared
// argument.
TEST(DefinitionChecker, SqlParametersSkipQuotesCommentsAndCasts)
{
    // The cases cover quoted strings, quoted and bracketed identifiers, a doubled quote that does
    // not end its string, both comment styles, and the "::" cast. The closing bracket after
    // ":a_x)" must end the name. In the case with two uses of :a_x the result has two entries, one
    // for each place. A colon followed by a space within quotes gives none.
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
    // Built without the loader, so nothing has filled in defaults or derived fields. The file
    // stays unset, and the message below names the file after the definition instead: "dw_built"
    // gives "dw_built.json".
    Definition d;
    d.name = u"dw_built"_s;
    d.sql = u"SELECT a FROM t"_s;
    rt::ColumnDef a;
    a.name = u"a"_s;
    a.dbName = u"a"_s;
    // Makes the first validation fail, since an updatable column needs a table to update.
    a.updatable = true;
    d.columns.push_back(a);
    EXPECT_EQ(str(DefinitionChecker::validate(d)),
              "dw_built.json: update.table: missing while columns are key or updatable");
    // The table alone would not be enough: an update table also needs at least one key column, so
    // the next line marks one.
    d.updateTable = u"t"_s;
    d.columns[0].key = true;
    // An empty string is the checker's sign for a valid definition.
    EXPECT_EQ(str(DefinitionChecker::validate(d)), "");
}

// ---- the registry ----

const char registeredJson[] = R"j({ "name": "dw_test_registered", "external": true,
    "columns": [ { "name": "s_code", "type": "char(10)" }, { "name": "s_name", "type": "string" } ] })j";

// Shared by the registry tests for the sake of its clean-up. A test that registers under a new
// name must add that name to TearDown, or the definition stays visible to later tests, including
// those that check everything through loadAll.
class DefinitionRegistryTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT ended the test early, which is why the clean-up is here and not at
    // the end of the tests. Each test registers under at most one of these names, so the results
    // are ignored.
    void TearDown() override
    {
        DefinitionRegistry::unregisterDefinition(u"dw_test_registered"_s);
        DefinitionRegistry::unregisterDefinition(u"dw_test_dangling"_s);
        // This name also belongs to a resource. Unregistering takes away only the registered
        // definition laid over it, and the resource can be found again.
        DefinitionRegistry::unregisterDefinition(u"dw_test_units"_s);
    }
};

TEST_F(DefinitionRegistryTest, FindsResourceDefinitionsInAnyCase)
{
    QString error;
    const Definition *lower = DefinitionRegistry::find(u"dw_test_example"_s, &error);
    ASSERT_NE(lower, nullptr) << str(error);
    EXPECT_EQ(lower->name, u"dw_test_example"_s);
    EXPECT_EQ(lower->file, u"dw_test_example.json"_s);
    // Compares the pointers, not the contents: a second lookup in other case must hand back the
    // very same object.
    EXPECT_EQ(DefinitionRegistry::find(u"DW_Test_Example"_s), lower); // loaded once, then cached
    EXPECT_TRUE(DefinitionRegistry::names().contains(u"dw_test_units"_s));

    // The documented example: update settings, drop-down, property expressions, a group.
    EXPECT_EQ(lower->updateTable, u"stock_dtl"_s);
    // Columns are looked up by name here, so they may move within the resource file. The checks on
    // columns[2] and computes[0] below do depend on position.
    EXPECT_TRUE(lower->columns[size_t(lower->columnIndex(u"i_line_no"_s))].key);
    EXPECT_FALSE(lower->columns[size_t(lower->columnIndex(u"s_description"_s))].updatable);
    EXPECT_EQ(lower->columns[2].edit.kind, EditStyleKind::DropDownDataWindow);
    EXPECT_EQ(lower->computes[0].visible.expressionPart(), u"if(d_qty = 0, 0, 1)"_s);
    EXPECT_EQ(lower->groups.size(), 1u);
}

// No document is involved when a name is unknown, so the message has no file prefix.
TEST_F(DefinitionRegistryTest, UnknownNameIsAnError)
{
    QString error;
    EXPECT_EQ(DefinitionRegistry::find(u"dw_test_nowhere"_s, &error), nullptr);
    EXPECT_EQ(str(error), "no data window definition named 'dw_test_nowhere'");
}

// Follows one name through its whole life: registered from JSON, kept through a refused
// replacement, replaced by a struct, then removed. The steps build on one another, so their order
// matters.
TEST_F(DefinitionRegistryTest, RegisteredDefinitionsAreFoundReplacedAndRemoved)
{
    QString error;
    ASSERT_TRUE(DefinitionRegistry::registerDefinition(registeredJson, &error)) << str(error);
    // Found under a different case from the one it was registered with, as for resources.
    const Definition *first = DefinitionRegistry::find(u"DW_TEST_REGISTERED"_s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->columns.size(), 2u);
    EXPECT_TRUE(DefinitionRegistry::names().contains(u"dw_test_registered"_s));

    // A bad replacement is refused and the registered one stays.
    EXPECT_FALSE(DefinitionRegistry::registerDefinition(
        R"j({ "name": "dw_test_registered", "external": true, "columns": [ { "name": "s_code", "type": "chr" } ] })j",
        &error));
    // The text was passed without a file name, so the prefix is made from the "name" key inside
    // it.
    EXPECT_EQ(str(error), "dw_test_registered.json: columns[0].type: unknown type 'chr'");
    ASSERT_NE(DefinitionRegistry::find(u"dw_test_registered"_s), nullptr);
    // Two columns show that the first version is still in place; the refused one had a single
    // column.
    EXPECT_EQ(DefinitionRegistry::find(u"dw_test_registered"_s)->columns.size(), 2u);

    // Works on a copy, so the registered definition changes only through registerDefinition. After
    // the replacement the test asks find again and does not go back to the pointer held in first.
    Definition built = *first;
    built.columns.pop_back();
    ASSERT_TRUE(DefinitionRegistry::registerDefinition(built, &error)) << str(error);
    // The copy lost one of its two columns, so a count of 1 proves that the new version replaced
    // the old one.
    EXPECT_EQ(DefinitionRegistry::find(u"dw_test_registered"_s)->columns.size(), 1u);

    EXPECT_TRUE(DefinitionRegistry::unregisterDefinition(u"dw_test_registered"_s));
    // No resource has this name, so nothing is left to find. The next test shows the other
    // outcome, where a resource reappears.
    EXPECT_EQ(DefinitionRegistry::find(u"dw_test_registered"_s), nullptr);
    EXPECT_FALSE(DefinitionRegistry::names().contains(u"dw_test_registered"_s));
    EXPECT_FALSE(DefinitionRegistry::unregisterDefinition(u"dw_test_example"_s)); // resources stay
}

// A registered definition takes precedence over a resource of the same name without destroying it.
// The external flag and the column count tell the two apart.
TEST_F(DefinitionRegistryTest, RegisteringOverAResourceHidesItUntilUnregistered)
{
    QString error;
    ASSERT_TRUE(DefinitionRegistry::registerDefinition(
        R"j({ "name": "dw_test_units", "external": true, "columns": [ { "name": "s_unit_code", "type": "string" } ] })j",
        &error))
        << str(error);
    // The registered version is external and the resource is not, so true means the lookup found
    // the registered one.
    EXPECT_TRUE(DefinitionRegistry::find(u"dw_test_units"_s)->external);
    EXPECT_TRUE(DefinitionRegistry::unregisterDefinition(u"dw_test_units"_s));
    const Definition *resource = DefinitionRegistry::find(u"dw_test_units"_s, &error);
    ASSERT_NE(resource, nullptr) << str(error);
    EXPECT_FALSE(resource->external);
    // The registered version had one column, so two confirms that the resource is back and not a
    // remnant of the override.
    EXPECT_EQ(resource->columns.size(), 2u);
}

// Registering checks a definition by itself; whether its drop-downs point at existing definitions
// and columns is checked only by loadAll, which can see all of them.
TEST_F(DefinitionRegistryTest, LoadAllChecksDropDownReferences)
{
    QString error;
    // Succeeds although both references are broken. The first names an existing definition but a
    // display column it lacks; the second names a definition that does not exist.
    ASSERT_TRUE(DefinitionRegistry::registerDefinition(R"j({ "name": "dw_test_dangling", "external": true, "columns": [
        { "name": "s_unit", "type": "string",
          "edit": { "style": "dropDownDataWindow", "dataWindow": "dw_test_units", "dataColumn": "s_unit_code", "displayColumn": "s_desc" } },
        { "name": "s_other", "type": "string",
          "edit": { "style": "dropDownDataWindow", "dataWindow": "dw_test_missing", "dataColumn": "a", "displayColumn": "b" } } ] })j",
                                                       &error))
        << str(error);
    // The whole list is compared, so the test also fails if any other definition has an error or
    // if something is left over from another test. The second column gives one message only: with
    // its definition missing, the columns "a" and "b" are not reported as well.
    const QStringList errors = DefinitionRegistry::loadAll();
    EXPECT_EQ(
        errors,
        (QStringList{
            u"dw_test_dangling.json: columns[0].edit.displayColumn: no column 's_desc' in dw_test_units"_s,
            u"dw_test_dangling.json: columns[1].edit.dataWindow: no data window definition named 'dw_test_missing'"_s}));
}

// Every definition compiled into the program loads: this covers each one added later.
TEST_F(DefinitionRegistryTest, EveryDefinitionLoads)
{
    const QStringList names = DefinitionRegistry::names();
    // Without this check an empty registry would pass unnoticed, as the loop below would have
    // nothing to visit.
    EXPECT_TRUE(names.contains(u"dw_test_example"_s)) << "the test resources are not linked in";
    const QStringList errors = DefinitionRegistry::loadAll();
    // Joins the messages line by line, so one run shows the broken definitions together.
    EXPECT_TRUE(errors.isEmpty()) << str(errors.join(u'\n'));
    // Confirms that names and find agree: each name listed must also lead to a definition.
    for (const QString &name : names)
        EXPECT_NE(DefinitionRegistry::find(name), nullptr) << str(name);
}

} // namespace
