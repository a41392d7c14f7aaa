// Database errors of a control's operations become coded messages with the error laid out in
// the extra text; the runtime adds no message of its own.
#include "gridex/control/testing/uo_dw_test_fixture.h"

namespace uodwtest {
namespace {

struct DbErrorCase
{
    long code;
    const char *text;      // the database's text
    const char *message;   // "" when nothing is shown
    const char *advice;    // the last paragraph of what is shown
    const char *shownText; // the database's text as the message shows it
    // The last paragraph, where the data is not the cause: the database's words as a sentence.
    const char *lastWords = nullptr;
};

class DbErrorMessages : public UoDwTest, public ::testing::WithParamInterface<DbErrorCase>
{
};

TEST_P(DbErrorMessages, ShowTheCodedMessageWithTheErrorLaidOutAndAdviceForItsCauseButNoStatement)
{
    uo_dw dw(u"dw_1"_s);
    build(dw, u"d_uo_dw_log"_s);
    const QString text = QString::fromLatin1(GetParam().text);
    const QString sql = u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES (?, ?)"_s;

    EXPECT_EQ(dw.dberror(GetParam().code, text, sql, 0, 1), 1);

    const QString expected = QString::fromLatin1(GetParam().message);
    if (expected.isEmpty()) {
        EXPECT_TRUE(codesShown().isEmpty());
        return;
    }
    ASSERT_EQ(codesShown(), QStringList{expected});
    const QString layout = u"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r"_s
                           + QString::fromLatin1(GetParam().shownText);
    const rt::Question &asked = user.prompter().asked().first();
    EXPECT_EQ(asked.extras, QStringList{layout});
    // A person is told what happened and what to do; the statement is the maintainer's.
    EXPECT_FALSE(asked.text.contains(u"INSERT"_s)) << qPrintable(asked.text);
    // What happened and what to do first; the database's own words last.
    const QString cause = nv_misc::failure_cause(GetParam().code);
    if (!cause.isEmpty()) {
        EXPECT_EQ(asked.text.section(u"\n\n"_s, 0, 0), cause);
    }
    EXPECT_EQ(asked.text.section(u"\n\n"_s, 1, 1), QString::fromLatin1(GetParam().advice));
    EXPECT_EQ(asked.text.section(u"\n\n"_s, -1),
              GetParam().lastWords ? QString::fromLatin1(GetParam().lastWords) : layout.trimmed());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Codes, DbErrorMessages,
    ::testing::Values(
        DbErrorCase{2627, "UNIQUE constraint failed: t_uo_dw_log.s_key", "SYS0000004",
                    "Change the code or number to one not yet used, then save again.",
                    "UNIQUE constraint failed: t_uo_dw_log.s_key."},
        DbErrorCase{1, "no such table: t_uo_dw_x", "SYS0000010",
                    "Correct the data the details below point to, then save again.", "no such table: t_uo_dw_x."},
        DbErrorCase{-1, "disk I/O error.", "SYS0000010", "Correct the data the details below point to, then save again.",
                    "disk I/O error."},
        // The data is not at fault when the disk is full.
        DbErrorCase{13, "database or disk is full", "SYS0000010",
                    "Free some space on the disk that holds the database, then try again.",
                    "database or disk is full.", "Database or disk is full."},
        // Another program kept the database busy: the data is fine, the step can be tried again.
        DbErrorCase{5, "database is locked", "SYS0000001", "Wait a moment, then try again.",
                    "database is locked.", "Database is locked."},
        DbErrorCase{8006, "the connection to the database file /srv/shop/ludmox.mdb was lost and is not back yet: "
                          "unable to open database file", "SYS0000001",
                    "Try again once the database can be reached: the program connects to it again by itself.",
                    "the connection to the database file /srv/shop/ludmox.mdb was lost and is not back yet: unable "
                    "to open database file.",
                    "The connection to the database file /srv/shop/ludmox.mdb was lost and is not back yet: unable "
                    "to open database file."},
        // no error at all; code 0 with a text is the row changed meanwhile, reported below
        DbErrorCase{0, "", "", "", ""}));
// clang-format on

TEST_F(UoDwTest, AFailedRetrievalShowsOneCodedMessageAndNoneOfTheRuntimes)
{
    uo_dw dw(u"dw_1"_s);
    build(dw, u"d_uo_dw_log"_s);
    ASSERT_EQ(db.transaction().execute(u"DROP TABLE t_uo_dw_log"_s), 0);
    ASSERT_EQ(db.transaction().commit(), 0);

    EXPECT_EQ(dw.Retrieve(), -1);

    EXPECT_EQ(codesShown(), QStringList{u"SYS0000010"_s}) << "exactly one box, the coded one";
    EXPECT_TRUE(user.prompter().asked().first().extras.join(QString()).contains(u"t_uo_dw_log"_s));
}

TEST_F(UoDwTest, ARowChangedByAnotherProgramIsReportedNotSwallowed)
{
    ASSERT_EQ(db.transaction().execute(u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES ('K1', 'A')"_s), 0);
    ASSERT_EQ(db.transaction().commit(), 0);
    uo_dw dw(u"dw_1"_s);
    build(dw, u"d_uo_dw_log"_s);
    ASSERT_EQ(dw.Retrieve(), 1);
    ASSERT_EQ(db.transaction().execute(u"DELETE FROM t_uo_dw_log"_s), 0);
    ASSERT_EQ(db.transaction().commit(), 0);
    dw.SetItem(1, "s_tran_no", u"B"_s);

    EXPECT_EQ(dw.uf_update(), -1);

    EXPECT_EQ(codesShown(), QStringList{u"SYS0000010"_s});
    const QString shown = user.prompter().asked().first().text;
    EXPECT_TRUE(shown.contains(u"\nAnother user changed or deleted this row after it was read; it was not saved."_s))
        << qPrintable(shown);
    EXPECT_FALSE(shown.contains(u"UPDATE"_s)) << qPrintable(shown);
    EXPECT_FALSE(shown.contains(u"[0]"_s)) << "the database gave the case no number";
    EXPECT_EQ(shown.section(u"\n\n"_s, 1, 1),
              u"Read the record again to see the other user's change, then make yours again and save."_s)
        << qPrintable(shown);
}

TEST_F(UoDwTest, ASaveWithoutAConnectionSaysSo)
{
    uo_dw dw(u"dw_1"_s);
    build(dw, u"d_uo_dw_log"_s);
    dw.InsertRow(0);
    dw.SetItem(1, "s_key", u"K1"_s);
    sqlca.disconnect();

    EXPECT_EQ(dw.uf_update(), -1);

    ASSERT_FALSE(user.prompter().asked().isEmpty());
    EXPECT_EQ(user.prompter().asked().last().title, u"Connect Failed"_s);
    EXPECT_TRUE(user.prompter().asked().last().text.startsWith(u"Cannot connect to database "_s));
    EXPECT_EQ(dw.store().modifiedCount(), 1);
}

// A text the column cannot take is refused naming the field as the user knows it (its tag,
// else its label text, else its heading) and saying what the field keeps, as it shows it.
struct InvalidValueCase
{
    const char *column;
    const char16_t *typed;
    const char16_t *message;
};

const QByteArray InvalidValuesJson = R"json({
  "name": "d_uo_dw_invalid", "external": true, "presentation": "freeForm",
  "columns": [
    { "name": "d_cost", "type": "decimal", "tabOrder": 10, "x": 300, "y": 10, "width": 300, "height": 60,
      "tag": "Unit Cost", "format": "##,###,###.00",
      "edit": { "style": "editMask", "mask": "##,###,###.00" } },
    { "name": "d_amount", "type": "decimal", "tabOrder": 20, "x": 300, "y": 90, "width": 300, "height": 60,
      "format": "#,##0.00" },
    { "name": "d_qty", "type": "decimal", "tabOrder": 30, "x": 300, "y": 170, "width": 300, "height": 60,
      "heading": "Quantity" },
    { "name": "dt_due", "type": "date", "tabOrder": 40, "x": 300, "y": 250, "width": 300, "height": 60,
      "format": "mm/dd/yyyy" },
    { "name": "dt_date", "type": "datetime", "tabOrder": 50, "x": 300, "y": 330, "width": 300, "height": 60,
      "tag": "Date", "format": "mm/dd/yyyy", "edit": { "style": "editMask", "mask": "mm/dd/yyyy" } },
    { "name": "s_name", "type": "char(40)", "tabOrder": 60, "x": 300, "y": 410, "width": 300, "height": 60,
      "tag": "Supplier Name" },
    { "name": "s_secret", "type": "char(10)", "tabOrder": 70, "x": 300, "y": 490, "width": 300, "height": 60,
      "tag": "Password", "edit": { "style": "edit", "password": true } },
    { "name": "s_item_code", "type": "char(10)", "tabOrder": 80, "x": 300, "y": 570, "width": 300, "height": 60,
      "tag": "Item Code", "codeOf": "t_uo_dw_item.s_item_code" }
  ],
  "texts": [ { "name": "d_amount_t", "text": "Amount :", "band": "detail", "x": 10, "y": 90, "width": 250,
               "height": 60 } ]
})json";

class InvalidValueMessages : public UoDwTest, public ::testing::WithParamInterface<InvalidValueCase>
{
};

TEST_P(InvalidValueMessages, NameTheFieldByItsLabelAndRefuseTheValue)
{
    QString error;
    ASSERT_TRUE(rt::DefinitionRegistry::registerDefinition(InvalidValuesJson, &error)) << qPrintable(error);
    {
        uo_dw dw(u"dw_1"_s);
        build(dw, u"d_uo_dw_invalid"_s);
        dw.InsertRow(0);
        dw.SetItem(1, "d_cost", rt::Value(*rt::Decimal::parse(u"1.5"_s)));
        dw.SetItem(1, "d_amount", rt::Value(rt::Decimal(2)));
        dw.SetItem(1, "dt_due", rt::Value(QDate(2024, 3, 1)));
        const QString column = QString::fromLatin1(GetParam().column);

        EXPECT_EQ(dw.itemerror(1, column, QString::fromUtf16(GetParam().typed)), 1) << "refused, the text staying";

        ASSERT_EQ(user.prompter().asked().size(), 1);
        EXPECT_EQ(user.prompter().asked().first().title, u"Invalid Value"_s);
        EXPECT_EQ(user.prompter().asked().first().text, QString::fromUtf16(GetParam().message));
    }
    rt::DefinitionRegistry::unregisterDefinition(u"d_uo_dw_invalid"_s);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Fields, InvalidValueMessages,
    ::testing::Values(
        InvalidValueCase{"d_cost", u"1.0003",
                         u"\"1.0003\" has more decimal places than Unit Cost takes (2). Correct Unit Cost or clear it: nothing is saved with this value."},
        InvalidValueCase{"d_amount", u"12a", u"\"12a\" is not a valid number for Amount. Correct Amount or clear it: nothing is saved with this value."},
        // Commas out of place: masked or plain, never read as another number.
        InvalidValueCase{"d_cost", u"12,34",
                         u"\"12,34\" is not a valid number for Unit Cost: a comma goes only where the thousands "
                         u"begin (1,234.50). Correct Unit Cost or clear it: nothing is saved with this value."},
        InvalidValueCase{"d_amount", u"-1,2345",
                         u"\"-1,2345\" is not a valid number for Amount: a comma goes only where the thousands "
                         u"begin (1,234.50). Correct Amount or clear it: nothing is saved with this value."},
        // Without a mask, a field takes the places storage keeps.
        InvalidValueCase{"d_qty", u"0.00005",
                         u"\"0.00005\" has more decimal places than Quantity takes (4). Correct Quantity or clear it: nothing is saved with this value."},
        InvalidValueCase{"d_qty", u"99999999999999.99",
                         u"\"99999999999999.99\" is larger than the largest amount Quantity takes, "
                         u"99,999,999,999.9999. Correct Quantity or clear it: nothing is saved with this value."},
        // Every digit typed counts, however many: none is rounded away before the field's checks.
        InvalidValueCase{"d_qty", u"1.00000000000000000001",
                         u"\"1.00000000000000000001\" has more decimal places than Quantity takes (4). Correct Quantity or clear it: nothing is saved with this value."},
        InvalidValueCase{"d_qty", u"12345678901234567890",
                         u"\"12345678901234567890\" is larger than the largest amount Quantity takes, "
                         u"99,999,999,999.9999. Correct Quantity or clear it: nothing is saved with this value."},
        InvalidValueCase{"d_qty", u"99999999999.99995",
                         u"\"99999999999.99995\" is larger than the largest amount Quantity takes, "
                         u"99,999,999,999.9999. Correct Quantity or clear it: nothing is saved with this value."},
        InvalidValueCase{"d_cost", u"12345678901234567890",
                         u"\"12345678901234567890\" is larger than the largest amount Unit Cost takes, "
                         u"99,999,999.99. Correct Unit Cost or clear it: nothing is saved with this value."},
        InvalidValueCase{"dt_due", u"02/30/2024",
                         u"\"02/30/2024\" is not a valid date for dt_due. Correct dt_due or clear it: nothing is saved with this value."},
        // A date and time column that takes the date alone is named by what it takes.
        InvalidValueCase{"dt_date", u"02/30/2024",
                         u"\"02/30/2024\" is not a valid date for Date. Correct Date or clear it: nothing is saved with this value."},
        // Longer than the field takes: told by its length, the text unquoted (it may be a password).
        InvalidValueCase{"s_name", u"Northwind Hardware and Building Supplies of the Eastern Region",
                         u"Supplier Name takes at most 40 characters, and the text typed has 62. Shorten Supplier Name or clear it: nothing is saved with this value."},
        InvalidValueCase{"s_secret", u"open sesame!",
                         u"Password takes at most 10 characters, and the text typed has 12. Shorten Password or clear it: nothing is saved with this value."},
        // A tab a paste brought into a code, as a line break is.
        InvalidValueCase{"s_item_code", u"AB\tC",
                         u"Item Code takes a code on one line, and the text pasted into it holds a tab. Correct Item Code or clear it: nothing is saved with this value."}));
// clang-format on

// A code that reads as its field's value and is refused as the field is left names nothing: it
// is told as the save tells it, with the field and the code.
TEST_F(UoDwTest, ACodeThatNamesNothingIsToldWithTheFieldAndTheCode)
{
    QString error;
    ASSERT_TRUE(rt::DefinitionRegistry::registerDefinition(InvalidValuesJson, &error)) << qPrintable(error);
    {
        uo_dw dw(u"dw_1"_s);
        build(dw, u"d_uo_dw_invalid"_s);
        dw.InsertRow(0);
        EXPECT_EQ(dw.itemerror(1, u"s_item_code"_s, u"zzz"_s), 1) << "refused, the text staying";
        ASSERT_EQ(user.prompter().asked().size(), 1);
        EXPECT_EQ(user.prompter().asked().first().code, u"SYS0000007"_s);
        EXPECT_EQ(user.prompter().asked().first().extras, (QStringList{u"Item Code"_s, u"'zzz'"_s}));
    }
    rt::DefinitionRegistry::unregisterDefinition(u"d_uo_dw_invalid"_s);
}

} // namespace
} // namespace uodwtest
