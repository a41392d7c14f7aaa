// The item model over a DataStore: Qt's model tester watches it through every kind of change,
// the roles show what the definition says per row, and a change repaints only what reads it.
#include "ui/testing/data_window_test_fixture.h"

#include "ui/data_store_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <map>
#include <set>

namespace rt::dwuitest {
namespace {

// Drives a DataStoreModel by changing the DataStore under it, then reads the result back through
// the model's roles, flags and signals. The fixture registers the definitions and puts its store
// on the lines one, so a test body only adds rows and creates a model; some tests switch the
// definition or bring a store of their own. Store rows count from 1 and model rows from 0, and the
// helpers take store rows. The last test turns recorded dataChanged signals into short cell names
// and compares them as sets.
class DataStoreModelTest : public ::testing::Test
{
protected:
    // Registration comes first because setDataObject finds the definition by name. A failed ASSERT
    // here only leaves SetUp, but GoogleTest then skips the test body and still runs TearDown.
    void SetUp() override
    {
        for (const QByteArray &json : {LinesJson, PeopleJson, OrdersJson}) {
            QString error;
            ASSERT_TRUE(DefinitionRegistry::registerDefinition(json, &error)) << error.toStdString();
        }
        ASSERT_TRUE(store.setDataObject(u"d_test_dw_lines"_s));
    }
    void TearDown() override
    {
        // The registry is shared by all tests of the process, so what SetUp registered is taken
        // out again. The store member still exists at this point and is destroyed only after
        // TearDown.
        for (const char *name : {"d_test_dw_lines", "d_test_dw_orders", "d_test_dw_people"})
            DefinitionRegistry::unregisterDefinition(QString::fromLatin1(name));
    }

    // Appends a row: insertRow(0) adds at the end and returns the new row's number, so adding A, B
    // and C gives rows 1, 2 and 3. Columns not named here, such as s_note and l_id, are left
    // unset.
    void add(const QString &code, const Decimal &qty, const QString &status)
    {
        const int r = store.insertRow(0);
        store.setItem(r, "s_code", code);
        store.setItem(r, "d_qty", qty);
        store.setItem(r, "c_status", status);
    }

    // `row` is a store row, hence the subtraction. A misspelt column gives -1 from columnOf, an
    // invalid index and so an empty text, not an error of its own.
    QString cell(DataStoreModel &model, int row, const QString &column, int role = Qt::DisplayRole)
    {
        return model.index(row - 1, model.columnOf(column)).data(role).toString();
    }

    // A fixture member outlives the models that test bodies create on their stack.
    DataStore store;
};

TEST_F(DataStoreModelTest, KeepsQtsModelContractThroughEveryKindOfChange)
{
    DataStoreModel model(&store);
    // Fatal mode ends the process at the first breach of the model contract, so the steps below
    // are checked even where no EXPECT follows. Declared after the model, the tester is destroyed
    // before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    add(u"A"_s, Decimal(1), u"OP"_s);
    add(u"B"_s, Decimal(2), u"CL"_s);
    add(u"C"_s, Decimal(3), u"OP"_s);
    store.insertRow(1);
    store.setItem(1, "d_qty", Decimal(-4));
    store.deleteRow(2);
    store.setFilter(u"d_qty > 1"_s);
    store.filter();
    // The quantities were -4, 1, 2 and 3; deleting row 2 took A with its 1, and the filter leaves
    // 2 and 3.
    EXPECT_EQ(model.rowCount(), 2);
    store.setFilter(QString());
    store.filter();
    store.setSort(u"d_qty D"_s);
    store.sort();
    // Sorted descending by quantity, so C with 3 comes first.
    EXPECT_EQ(cell(model, 1, u"s_code"_s), u"C"_s);
    DataStore other;
    other.setDataObject(u"d_test_dw_lines"_s);
    // Filled before the model shows it, so setStore has to pick up rows it never saw being
    // inserted.
    store.copyRows(1, 2, Buffer::Primary, other, 0, Buffer::Primary);
    model.setStore(&other);
    EXPECT_EQ(model.rowCount(), 2);
    // `other` is declared after the model and destroyed before it; the model is back on the
    // fixture's store by then.
    model.setStore(&store);
    // modify returns an empty string on success. The stored 3 in row 1 stays as it is and only its
    // text becomes "3.0".
    EXPECT_EQ(store.modify(u"d_qty.format='0.0'"_s), QString());
    EXPECT_EQ(cell(model, 1, u"d_qty"_s), u"3.0"_s);
    store.reset();
    EXPECT_EQ(model.rowCount(), 0);
    store.setDataObject(u"d_test_dw_orders"_s);
    EXPECT_EQ(model.columnCount(), 3);
}

TEST_F(DataStoreModelTest, DropsAStoreThatGoesAway)
{
    // Held by pointer so that the store can be destroyed while the model still shows it; the
    // inserted row makes sure there is something to lose.
    auto temporary = std::make_unique<DataStore>();
    temporary->setDataObject(u"d_test_dw_lines"_s);
    temporary->insertRow(0);
    DataStoreModel model(temporary.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    temporary.reset();
    EXPECT_EQ(model.store(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(DataStoreModelTest, ColumnsComputesAndDetailPicturesAreTheModelsColumns)
{
    DataStoreModel model(&store);
    // Five stored columns at 0 to 4, two computed fields from 5 and one picture at 7 make 8.
    ASSERT_EQ(model.columnCount(), 8);
    EXPECT_EQ(model.columnOf(u"S_CODE"_s), 0);
    EXPECT_EQ(model.columnOf(u"f_double"_s), 5);
    EXPECT_EQ(model.columnOf(u"p_search_s_code"_s), 7);
    EXPECT_EQ(model.columnOf(u"s_code_t"_s), -1) << "header texts are headings, not cells";
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), u"Item Code"_s) << "the heading text wins";
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"Qty"_s);
    EXPECT_EQ(model.headingName(0), u"s_code_t"_s);
    EXPECT_EQ(model.headingName(1), u"d_qty_t"_s);
}

TEST_F(DataStoreModelTest, RolesShowWhatTheDefinitionSaysForEachRow)
{
    add(u"A"_s, Decimal::parse(u"1234.5"_s).value(), u"OP"_s);
    add(u"B"_s, Decimal(-2), u"CL"_s);
    DataStoreModel model(&store);
    EXPECT_EQ(cell(model, 1, u"d_qty"_s), u"1,234.50"_s);
    EXPECT_EQ(cell(model, 1, u"d_qty"_s, Qt::EditRole), u"1234.5"_s);
    EXPECT_EQ(model.index(0, 1).data(DataStoreModel::ValueRole).value<Value>().toDecimal(),
              Decimal::parse(u"1234.5"_s).value());
    EXPECT_EQ(cell(model, 2, u"c_status"_s), u"Closed"_s);
    EXPECT_EQ(cell(model, 2, u"c_status"_s, Qt::EditRole), u"CL"_s);
    // Twice the row's quantity: 2 * 1234.5 = 2469. The total in the next check spans both rows,
    // 1234.5 - 2 = 1232.5, and is read on row 2.
    EXPECT_EQ(cell(model, 1, u"f_double"_s), u"2469"_s);
    EXPECT_EQ(cell(model, 2, u"f_total"_s), u"1232.5"_s);

    const QVariant white = model.index(0, 1).data(Qt::BackgroundRole);
    const QVariant red = model.index(1, 1).data(Qt::BackgroundRole);
    ASSERT_TRUE(white.isValid() && red.isValid());
    EXPECT_EQ(white.value<QBrush>().color(), QColor(Qt::white));
    EXPECT_EQ(red.value<QBrush>().color(), QColor(255, 0, 0));
    // The role's value also carries the vertical alignment, so it is masked down to the horizontal
    // part before comparing.
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));

    // Column 1 is d_qty on both lines; only the row differs, open on row 1 and closed on row 2, so
    // the flags must be worked out per row.
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable) << "protected on the closed row";
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable) << "no tab order";
    EXPECT_FALSE(model.flags(model.index(0, 5)) & Qt::ItemIsEditable) << "computed";
}

TEST_F(DataStoreModelTest, DropDownColumnsShowTheChildsDisplayValue)
{
    ASSERT_TRUE(store.setDataObject(u"d_test_dw_orders"_s));
    // The child store holds the drop-down's list. It is filled by hand here, so C1 has a display
    // value and C9 has none.
    DataStore *people = store.getChild("s_person");
    ASSERT_NE(people, nullptr);
    const int p = people->insertRow(0);
    people->setItem(p, "s_person_id", u"C1"_s);
    people->setItem(p, "s_name", u"Alice"_s);
    store.insertRow(0);
    store.insertRow(0);
    store.setItem(1, "s_person", u"C1"_s);
    store.setItem(2, "s_person", u"C9"_s);
    DataStoreModel model(&store);
    EXPECT_EQ(cell(model, 1, u"s_person"_s), u"Alice"_s);
    EXPECT_EQ(cell(model, 1, u"s_person"_s, Qt::EditRole), u"C1"_s);
    EXPECT_EQ(cell(model, 2, u"s_person"_s), u"C9"_s) << "a value the child lacks shows as it is";
    store.setItem(2, "c_paid", u"Y"_s);
    // Row 1 never got a value for c_paid, and an unset item counts as unchecked. The display text
    // of the box is its caption, not the stored Y.
    EXPECT_EQ(model.index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(model.index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(cell(model, 2, u"c_paid"_s), u"Paid"_s);
}

// A list searched for typed text may compare stored texts only where they are what it shows.
TEST_F(DataStoreModelTest, TellsWhichColumnsShowTheirStoredText)
{
    // The raw literal keeps "\t" as two characters, which the JSON parser turns into the tab
    // before a per-row expression. s_sometimes must therefore fail, since it is hidden on rows
    // where s_plain is 'x', while the constant "1" of s_visible changes nothing.
    const QByteArray json = R"json({
      "name": "d_test_dw_shown_texts", "external": true,
      "columns": [
        { "name": "s_plain", "type": "char(20)" },
        { "name": "s_visible", "type": "char(20)", "visible": "1" },
        { "name": "s_hidden", "type": "char(20)", "visible": "0" },
        { "name": "s_sometimes", "type": "char(20)", "visible": "1\tif(s_plain = 'x', 0, 1)" },
        { "name": "s_formatted", "type": "char(20)", "format": "@@-@@" },
        { "name": "s_coded", "type": "char(20)", "edit": { "style": "edit", "codeTable": [ { "display": "A", "data": "a" } ] } },
        { "name": "s_secret", "type": "char(20)", "edit": { "style": "edit", "password": true } },
        { "name": "s_masked", "type": "char(20)", "edit": { "style": "editMask", "mask": "!!!" } },
        { "name": "d_number", "type": "decimal" }
      ]
    })json";
    QString error;
    ASSERT_TRUE(DefinitionRegistry::registerDefinition(json, &error)) << error.toStdString();
    DataStore shown;
    ASSERT_TRUE(shown.setDataObject(u"d_test_dw_shown_texts"_s));
    DataStoreModel model(&shown);
    std::map<QString, bool> seen;
    for (const char *name : {"s_plain", "s_visible", "s_hidden", "s_sometimes", "s_formatted", "s_coded", "s_secret",
                             "s_masked", "d_number"})
        seen[QString::fromLatin1(name)] = model.showsStoredText(model.columnOf(QString::fromLatin1(name)));
    // TearDown does not know this definition, so it is removed here, once the answers have been
    // collected.
    DefinitionRegistry::unregisterDefinition(u"d_test_dw_shown_texts"_s);
    const std::map<QString, bool> expected{
        {u"s_plain"_s, true},      {u"s_visible"_s, true},    {u"s_hidden"_s, false},
        {u"s_sometimes"_s, false}, {u"s_formatted"_s, false}, {u"s_coded"_s, false},
        {u"s_secret"_s, false},    {u"s_masked"_s, false},    {u"d_number"_s, false}};
    EXPECT_EQ(seen, expected);
    // -1 is what columnOf returns for an unknown name, so such a result can be passed on directly.
    EXPECT_FALSE(model.showsStoredText(-1));
}

TEST_F(DataStoreModelTest, SetDataConvertsTheTextAndRefusesWhatDoesNotFit)
{
    add(u"A"_s, Decimal(1), u"OP"_s);
    DataStoreModel model(&store);
    EXPECT_TRUE(model.setData(model.index(0, 1), u"2.5"_s));
    EXPECT_EQ(store.getItemDecimal(1, "d_qty").toString(), u"2.5"_s);
    // A text that is no number is refused and must leave the earlier 2.5 in the store, which the
    // next line reads directly.
    EXPECT_FALSE(model.setData(model.index(0, 1), u"lots"_s));
    EXPECT_EQ(store.getItemDecimal(1, "d_qty").toString(), u"2.5"_s);
    EXPECT_FALSE(model.setData(model.index(0, 5), u"9"_s)) << "computed fields are not stored";
}

// Cells a change repaints, as "row:column" for single cells and "*:column" for whole columns.
std::set<std::string> repainted(const QSignalSpy &spy, const DataStoreModel &model)
{
    // A set drops the order and repeats of the signals, so a test that cares about order has to
    // look at the spy itself.
    std::set<std::string> out;
    for (const QList<QVariant> &args : spy) {
        const QModelIndex from = args[0].toModelIndex();
        const QModelIndex to = args[1].toModelIndex();
        EXPECT_EQ(from.column(), to.column());
        const std::string column = model.object(from.column())->name.toStdString();
        // Tested before the whole-column case, so in a model with one row a whole column is
        // reported as "1:name". Ranges that are neither get "?", which matches no expected entry.
        if (from.row() == to.row())
            out.insert(std::to_string(from.row() + 1) + ":" + column);
        else if (from.row() == 0 && to.row() == model.rowCount() - 1)
            out.insert("*:" + column);
        else
            out.insert("?:" + column);
    }
    return out;
}

TEST_F(DataStoreModelTest, AChangeRepaintsItsCellAndWhatReadsIt)
{
    add(u"A"_s, Decimal(1), u"OP"_s);
    add(u"B"_s, Decimal(2), u"OP"_s);
    add(u"C"_s, Decimal(3), u"OP"_s);
    DataStoreModel model(&store);
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);

    // f_double reads d_qty on its own row, so only row 2 is repainted, whereas f_total adds up all
    // rows and changes on each of them.
    store.setItem(2, "d_qty", Decimal(5));
    EXPECT_EQ(repainted(spy, model), (std::set<std::string>{"2:d_qty", "2:f_double", "*:f_total"}));
    // Stops the test before first() is called on an empty list.
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.first()[0].toModelIndex(), model.index(1, 1)) << "the changed cell comes first, on its own";

    spy.clear();
    store.setItem(3, "c_status", u"CL"_s);
    EXPECT_EQ(repainted(spy, model), (std::set<std::string>{"3:c_status", "3:d_qty"}))
        << "d_qty's protect expression reads c_status";

    spy.clear();
    store.setItem(1, "s_note", u"x"_s);
    EXPECT_EQ(repainted(spy, model), (std::set<std::string>{"1:s_note"}));

    // Properties changed later count too, each of a column's expressions: one that reads a
    // computed field reading another column, and one that reads a column itself.
    ASSERT_EQ(store.modify(u"s_note.color='0~tif(f_double > 4, 255, 0)' s_note.protect='0~tif(l_id = 7, 1, 0)'"_s),
              QString());
    // Drops any signals the property change itself raised, so that only the next setItem is
    // counted.
    spy.clear();
    // The dependency goes through two steps: s_note's colour reads f_double, which reads d_qty.
    // With 4 the double is 8, above the limit of 4, where the earlier 2 was not.
    store.setItem(1, "d_qty", Decimal(4));
    EXPECT_EQ(repainted(spy, model), (std::set<std::string>{"1:d_qty", "1:f_double", "*:f_total", "1:s_note"}));
    spy.clear();
    store.setItem(1, "l_id", 7);
    EXPECT_EQ(repainted(spy, model), (std::set<std::string>{"1:l_id", "1:s_note"}));
}

} // namespace
} // namespace rt::dwuitest
