// The control over a database table: retrieve, and Update accepting the pending text first.
#include "ui/testing/data_window_test_fixture.h"

#include "testing/test_database.h"

namespace rt::dwuitest {
namespace {

using testing::pressKey;
using testing::typeText;

// Update accepts the pending text first, through itemchanged, and stops when it is refused.
class DataWindowUpdate : public DataWindowFixture
{
protected:
    // The base fixture is set up first because the steps below use its `dw`. A failed ASSERT here
    // makes GoogleTest skip the test body, though TearDown still runs.
    void SetUp() override
    {
        DataWindowFixture::SetUp();
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        Transaction &tx = db.transaction();
        // Code A holds 1 and B holds 2; the definition's ORDER BY s_code therefore makes A row 1,
        // the row both tests type into.
        ASSERT_EQ(tx.executeImmediate(u"CREATE TABLE t_dw_items (s_code TEXT COLLATE NOCASE PRIMARY KEY,"
                                      " d_qty NUMERIC); INSERT INTO t_dw_items VALUES ('A', 1), ('B', 2);"_s),
                  0)
            << tx.SQLErrText().toStdString();
        ASSERT_EQ(tx.commit(), 0);
        QString error;
        ASSERT_TRUE(DefinitionRegistry::registerDefinition(QByteArray(R"json({
            "name": "d_test_dw_items", "sql": "SELECT s_code, d_qty FROM t_dw_items ORDER BY s_code",
            "update": { "table": "t_dw_items", "key": ["s_code"], "updatable": ["s_code", "d_qty"] },
            "columns": [ { "name": "s_code", "type": "char(10)" },
                         { "name": "d_qty", "type": "decimal", "tabOrder": 10 } ] })json"),
                                                           &error))
            << error.toStdString();
        ASSERT_TRUE(dw->setDataObject(u"d_test_dw_items"_s));
        dw->SetTransObject(&tx);
    }
    // The definition is registered through static calls rather than held by the fixture, so it has
    // to be taken out by name after each test.
    void TearDown() override
    {
        DataWindowFixture::TearDown();
        DefinitionRegistry::unregisterDefinition(u"d_test_dw_items"_s);
    }

    // Reads through the same transaction the control was given. A failed select gives a null
    // string, which matches neither quantity the tests expect.
    QString qtyOf(const QString &code)
    {
        QVariantList out;
        if (db.transaction().selectInto(u"SELECT d_qty FROM t_dw_items WHERE s_code = ?"_s, {code}, out) != 0)
            return QString();
        return out.value(0).toString();
    }

    testing::TestDatabase db;
};

TEST_F(DataWindowUpdate, RetrieveMakesTheFirstRowCurrentAndUpdateAcceptsTheText)
{
    ASSERT_EQ(dw->Retrieve(), 2);
    ASSERT_EQ(named("rowfocuschanged").size(), 1u);
    EXPECT_EQ(named("rowfocuschanged")[0].arg(0), 1);
    ASSERT_EQ(named("retrieveend").size(), 1u);
    EXPECT_EQ(named("retrieveend")[0].arg(0), 2);
    EXPECT_EQ(at(), "1:d_qty");

    // The 7 is still pending in the editor here; Update itself has to accept it, which raises the
    // single itemchanged counted below, before row A is written.
    typeText(*dw, u"7"_s);
    EXPECT_EQ(dw->Update(), 1);
    ASSERT_EQ(named("itemchanged").size(), 1u);
    ASSERT_EQ(db.transaction().commit(), 0);
    EXPECT_EQ(qtyOf(u"A"_s), u"7"_s);
}

TEST_F(DataWindowUpdate, RefusedTextStopsTheUpdate)
{
    ASSERT_EQ(dw->Retrieve(), 2);
    // An itemchanged answer of 1 refuses the text, so Update returns -1, no row counts as modified
    // and A keeps its 1.
    answers["itemchanged"] = 1;
    typeText(*dw, u"9"_s);
    EXPECT_EQ(dw->Update(), -1);
    EXPECT_EQ(dw->store().modifiedCount(), 0);
    EXPECT_EQ(qtyOf(u"A"_s), u"1"_s);
}

} // namespace
} // namespace rt::dwuitest
