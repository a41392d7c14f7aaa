/*
 * Pins down the data window definitions that several parts of the program rely on: their columns
 * and update settings, headings, fixed texts and captions, and what they read and write in a test
 * database. The plain tests load a definition by name and compare what it describes. The
 * FormRegister tests share a fixture that commits a small set of register rows first and then
 * retrieves through one store. Tests that save go through update() and then commit(), and check
 * the result by reading it back.
 */
#include "db/transaction.h"
#include "dw/data_store.h"
#include "dw/definition_registry.h"
#include "testing/test_database.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What Describe reports of each column: name, type, and whether the update writes it and
// keys on it.
QStringList columnShape(const rt::DataStore &ds)
{
    // Columns are addressed by position, as "#1.name", so the order of the columns is tested along
    // with their settings. A key column that is also written reads "s_message_code char(10) upd
    // key".
    QStringList shape;
    for (int i = 1; i <= ds.columnCount(); ++i) {
        const QString col = u"#%1"_s.arg(i);
        shape << ds.describe(col + u".name"_s) + u' ' + ds.describe(col + u".coltype"_s)
                     + (ds.describe(col + u".update"_s) == u"yes"_s ? u" upd"_s : u""_s)
                     + (ds.describe(col + u".key"_s) == u"yes"_s ? u" key"_s : u""_s);
    }
    return shape;
}

TEST(SharedDefinitions, LoadWithTheirColumnsAndUpdateSettings)
{
    struct Case
    {
        QString name;
        QStringList shape;
    };
    // The last three definitions expect neither "upd" nor "key" on their columns: they are forms
    // filled in memory, with nothing to save.
    const std::vector<Case> cases = {
        {u"dw_messages"_s,
         {u"s_message_code char(10) upd key"_s, u"s_message char(80) upd"_s, u"s_what_to_do char(80) upd"_s}},
        {u"dw_form_register"_s,
         {u"s_form_name char(3) upd key"_s, u"s_registered_tran_no char(20) upd key"_s,
          u"c_register_type char(3) upd key"_s, u"i_no long upd key"_s, u"dt_date datetime upd"_s,
          u"s_user_name char(10) upd"_s}},
        {u"dw_user_access"_s,
         {u"s_access_code char(10) upd key"_s, u"s_short_description char(20) upd"_s, u"s_menu_code char(40) upd"_s}},
        {u"dw_user_access_list"_s,
         {u"s_access_code char(10) upd key"_s, u"s_short_description char(20) upd"_s, u"s_menu_code char(40) upd"_s}},
        {u"dw_login_2"_s,
         {u"s_company_code char(10)"_s, u"s_server_name char(35)"_s, u"s_user_name char(10)"_s,
          u"s_password char(10)"_s}},
        {u"dw_page_no"_s, {u"l_page_no long"_s}},
        {u"dw_num_of_copies"_s, {u"i_num_of_copies decimal"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        // A new store for each case, so nothing of the definition before it can remain.
        rt::DataStore ds;
        ASSERT_TRUE(ds.setDataObject(c.name)) << qPrintable(ds.lastError());
        EXPECT_EQ(columnShape(ds), c.shape);
    }
}

TEST(SharedDefinitions, HeadingsKeepTheirLeadingBlank)
{
    const rt::Definition *messages = rt::DefinitionRegistry::find(u"dw_messages"_s);
    const rt::Definition *access = rt::DefinitionRegistry::find(u"dw_user_access"_s);
    const rt::Definition *list = rt::DefinitionRegistry::find(u"dw_user_access_list"_s);
    // Fatal, since the three pointers are dereferenced below.
    ASSERT_TRUE(messages && access && list);
    QStringList headings;
    for (const rt::Definition *def : {messages, access, list})
        for (const rt::ColumnDef &column : def->columns)
            headings << column.heading;
    // Three definitions of three columns each, in the order of the loop. "Menu Code" has no
    // leading blank, and the same column in the list has no heading at all; both are expected as
    // they stand.
    EXPECT_EQ(headings, QStringList({u" Message Code"_s, u" Message"_s, u" What To Do"_s, u" Access Code"_s,
                                     u" Description"_s, u"Menu Code"_s, u" Access Code"_s, u" Description"_s, u""_s}));
    // The menu code travels with the list for Fill User Access but never takes the focus.
    EXPECT_EQ(list->columns.back().tabOrder, 0);
}

TEST(SharedDefinitions, InMemoryFormsHoldWhatIsTyped)
{
    rt::DataStore login;
    ASSERT_TRUE(login.setDataObject(u"dw_login_2"_s));
    // No transaction is set on this store: the retrieve must report 0 rows rather than an error,
    // and the form must still accept a new row.
    EXPECT_EQ(login.retrieve(), 0) << "no database behind it";
    ASSERT_EQ(login.insertRow(0), 1);
    ASSERT_EQ(login.setItem(1, u"s_server_name"_s, rt::Value(u"office"_s)), 1);
    EXPECT_EQ(login.getItemString(1, u"s_server_name"_s).toString(), u"office"_s);
    EXPECT_EQ(login.describe(u"s_password.edit.password"_s), u"yes"_s);
    EXPECT_EQ(login.describe(u"p_search_s_default_servername.pointer"_s), u"HyperLink!"_s);
    EXPECT_EQ(login.describe(u"p_search_s_default_servername.filename"_s), u"drive.bmp"_s);
    QStringList texts;
    for (const rt::TextDef &text : login.definition().texts)
        texts << text.text;
    EXPECT_EQ(texts,
              QStringList({u"User Name :"_s, u"Password :"_s, u"Company Name :"_s, u"To Server:"_s, u"Connect"_s}));

    // Both one-field forms take the same steps, so they differ here only in definition and column
    // name.
    for (const auto &[name, column] :
         {std::pair{u"dw_page_no"_s, u"l_page_no"_s}, std::pair{u"dw_num_of_copies"_s, u"i_num_of_copies"_s}}) {
        rt::DataStore ds;
        ASSERT_TRUE(ds.setDataObject(name));
        EXPECT_EQ(ds.describe(column + u".format"_s), u"#####"_s);
        ASSERT_EQ(ds.insertRow(0), 1);
        ASSERT_EQ(ds.setItem(1, column, rt::Value(3)), 1);
        EXPECT_EQ(ds.getItemNumber(1, column).toLong(), 3);
    }
}

// Each test gets its own database and store. The store is declared after the database and so is
// destroyed before it, while the transaction it points to still exists.
class FormRegister : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        struct Row
        {
            const char *form, *tranNo, *type;
            int no;
            QVariant date, user;
        };
        const QVariant march5(u"2006-03-05 14:30:00"_s);
        // Five of the seven rows belong to form SAL, number SAL0000001. The other two differ from
        // them in just one part, the number or the form, so a retrieve that ignored either
        // argument would return too many rows. One user name is null and one is empty, to cover
        // both kinds of missing name.
        const std::vector<Row> rows = {
            {"SAL", "SAL0000001", "PR", 1, march5, u"ADMIN"_s}, {"SAL", "SAL0000001", "PR", 2, march5, QVariant()},
            {"SAL", "SAL0000001", "ED", 1, march5, u""_s},      {"SAL", "SAL0000001", "CL", 1, march5, u"ANN"_s},
            {"SAL", "SAL0000001", "RE", 1, march5, u"BOB"_s},   {"SAL", "SAL0000002", "PR", 1, march5, u"ANN"_s},
            {"ISS", "SAL0000001", "PR", 1, march5, u"ANN"_s},
        };
        for (const Row &r : rows)
            ASSERT_EQ(sqlca().execute(u"INSERT INTO form_register (s_form_name, "
                                      u"s_registered_tran_no, c_register_type, i_no, dt_date, "
                                      u"s_user_name) VALUES (?, ?, ?, ?, ?, ?)"_s,
                                      {QString::fromLatin1(r.form), QString::fromLatin1(r.tranNo),
                                       QString::fromLatin1(r.type), r.no, r.date, r.user}),
                      0);
        ASSERT_EQ(sqlca().commit(), 0);
        ASSERT_TRUE(ds.setDataObject(u"dw_form_register"_s)) << qPrintable(ds.lastError());
        ds.setTransaction(&sqlca());
    }

    // The document is fixed to SAL and SAL0000001; tests vary only the type and the "Y" or "N"
    // that says whether all types are wanted.
    int retrieve(const char *type, const char *allTypes)
    {
        return ds.retrieve({rt::Value(u"SAL"_s), rt::Value(u"SAL0000001"_s), rt::Value(QString::fromLatin1(type)),
                            rt::Value(QString::fromLatin1(allTypes))});
    }
    // Sorted, so that expectations do not depend on the order of retrieval. Values of two columns
    // fetched this way can therefore not be paired by position.
    QStringList column(const QString &name)
    {
        QStringList values;
        for (int row = 1; row <= ds.rowCount(); ++row)
            values << ds.getItemString(row, name).toString();
        values.sort();
        return values;
    }
    rt::Transaction &sqlca() { return db.transaction(); }

    rt::testing::TestDatabase db;
    rt::DataStore ds;
};

TEST_F(FormRegister, RetrievesOneTypeOrAllTypesOfOneDocument)
{
    EXPECT_EQ(retrieve("PR", "N"), 2);
    EXPECT_EQ(column(u"c_register_type"_s), QStringList({u"PR"_s, u"PR"_s}));
    EXPECT_EQ(retrieve("ED", "N"), 1);
    // With "Y" the type given is ignored: "PR" alone has 2 rows, yet all 5 of the document come
    // back.
    EXPECT_EQ(retrieve("PR", "Y"), 5);
    EXPECT_EQ(column(u"c_register_type"_s), QStringList({u"CL"_s, u"ED"_s, u"PR"_s, u"PR"_s, u"RE"_s}));
    EXPECT_EQ(column(u"s_registered_tran_no"_s).count(u"SAL0000001"_s), 5);
}

TEST_F(FormRegister, DisplayNamesWhoAndWhen)
{
    // The empty type shows again that "Y" makes it irrelevant.
    ASSERT_EQ(retrieve("", "Y"), 5);
    // The null and the empty user name both give an empty text, without a date, and sort first.
    // The others show the day of the stored 2006-03-05 14:30:00 without its time.
    EXPECT_EQ(column(u"f_display"_s),
              QStringList({u""_s, u""_s, u"ADMIN on 03/05/2006"_s, u"ANN on 03/05/2006"_s, u"BOB on 03/05/2006"_s}));
}

TEST_F(FormRegister, RegisterTypesShowTheirCaptions)
{
    ASSERT_EQ(retrieve("", "Y"), 5);
    // An unknown column would give a negative index, which becomes a huge size_t; at() then throws
    // instead of reading outside the list.
    const rt::ColumnDef &type = ds.definition().columns.at(size_t(ds.definition().columnIndex(u"c_register_type"_s)));
    QStringList shown;
    for (const QString &data : column(u"c_register_type"_s)) {
        const auto entry = std::find_if(type.edit.codeTable.begin(), type.edit.codeTable.end(),
                                        [&](const rt::CodeTableEntry &e) { return e.data == data; });
        // A code without a caption is kept as it is, so a failure shows which one is missing.
        shown << (entry == type.edit.codeTable.end() ? data : entry->display);
    }
    EXPECT_EQ(shown, QStringList({u"Closed By :"_s, u"Edited By :"_s, u"Prepared By :"_s, u"Prepared By :"_s,
                                  u"Reversed By :"_s}));
    EXPECT_EQ(ds.describe(u"dt_date.format"_s), u"mm/dd/yyyy"_s);
}

TEST_F(FormRegister, SavesNewRowsToTheRegister)
{
    ASSERT_EQ(retrieve("PR", "Y"), 5);
    // Row 0 appends, hence row 6 after the 5 retrieved.
    const int row = ds.insertRow(0);
    ASSERT_EQ(row, 6);
    ds.setItem(row, u"s_form_name"_s, rt::Value(u"SAL"_s));
    ds.setItem(row, u"s_registered_tran_no"_s, rt::Value(u"SAL0000001"_s));
    ds.setItem(row, u"c_register_type"_s, rt::Value(u"ED"_s));
    // Number 2, because SAL, SAL0000001, ED and 1 are already the key of a stored row.
    ds.setItem(row, u"i_no"_s, rt::Value(2));
    ds.setItem(row, u"dt_date"_s, rt::Value(QDateTime(QDate(2006, 3, 6), QTime(9, 0))));
    ds.setItem(row, u"s_user_name"_s, rt::Value(u"ANN"_s));
    ASSERT_EQ(ds.update(), 1) << qPrintable(ds.lastError());
    ASSERT_EQ(sqlca().commit(), 0);
    // Read again with "N" to prove the row reached the table: the two rows are the earlier one
    // with its empty user name and the new one.
    EXPECT_EQ(retrieve("ED", "N"), 2);
    EXPECT_EQ(column(u"f_display"_s), QStringList({u""_s, u"ANN on 03/06/2006"_s}));
}

TEST(SharedDefinitionsUpdate, MessagesAndAccessCodesAreKeptThroughTheirLists)
{
    rt::testing::TestDatabase db;
    ASSERT_TRUE(db.ok()) << qPrintable(db.error());
    rt::Transaction &sqlca = db.transaction();

    rt::DataStore access;
    ASSERT_TRUE(access.setDataObject(u"dw_user_access"_s));
    access.setTransaction(&sqlca);
    // Access codes start out empty, so the row inserted next must be row 1; the messages further
    // down come with rows already in them.
    ASSERT_EQ(access.retrieve(), 0);
    ASSERT_EQ(access.insertRow(0), 1);
    access.setItem(1, u"s_access_code"_s, rt::Value(u"SALES"_s));
    access.setItem(1, u"s_short_description"_s, rt::Value(u"Sales entry"_s));
    access.setItem(1, u"s_menu_code"_s, rt::Value(u"w_sales_entry"_s));
    ASSERT_EQ(access.update(), 1) << qPrintable(access.lastError());

    rt::DataStore messages;
    ASSERT_TRUE(messages.setDataObject(u"dw_messages"_s));
    messages.setTransaction(&sqlca);
    ASSERT_GT(messages.retrieve(), 0);
    // Looked up by code, because the row's position depends on which messages are stored.
    const int row = messages.findValue(u"s_message_code"_s, rt::Value(u"SYS0000009"_s), 1, messages.rowCount());
    ASSERT_GT(row, 0);
    messages.setItem(row, u"s_message"_s, rt::Value(u"No lines yet."_s));
    ASSERT_EQ(messages.update(), 1) << qPrintable(messages.lastError());
    // Both stores share one transaction, so this single commit keeps the new access code and the
    // changed message together.
    ASSERT_EQ(sqlca.commit(), 0);

    // Read with plain SQL, past both stores, so that values merely left in their buffers cannot
    // satisfy the checks.
    QVariantList found;
    ASSERT_EQ(sqlca.selectInto(u"SELECT s_menu_code FROM user_access WHERE s_access_code = "
                               u"'SALES'"_s,
                               {}, found),
              0);
    EXPECT_EQ(found.value(0).toString(), u"w_sales_entry"_s);
    ASSERT_EQ(sqlca.selectInto(u"SELECT s_message FROM messages WHERE s_message_code = "
                               u"'SYS0000009'"_s,
                               {}, found),
              0);
    EXPECT_EQ(found.value(0).toString(), u"No lines yet."_s);
}

} // namespace
