// A grid's summary and footer bands: drawn below the rows, under the columns they are placed
// at, and current after every insert, change, delete and reset of the rows.
#include "ui/testing/data_window_test_fixture.h"

#include "ui/data_store_model.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

namespace rt::dwuitest {
namespace {

// The positions are chosen for the checks below. f_total has the x of the Qty column, 320, so it
// must stand under it. f_beyond starts at y 80 in a footer only 64 high, and f_hidden is switched
// off by its visible expression, so neither may show although both have a value to work out.
const QByteArray TotalsJson = R"json({
  "name": "d_test_dw_totals", "external": true, "presentation": "grid",
  "columns": [
    { "name": "s_code", "type": "char(10)", "tabOrder": 10, "heading": "Code", "x": 10, "width": 300 },
    { "name": "d_qty", "type": "decimal", "tabOrder": 20, "heading": "Qty", "x": 320, "width": 300 }
  ],
  "computes": [
    { "name": "f_rows", "band": "summary", "expression": "'Rows : ' + string(count(d_qty for all))",
      "x": 10, "y": 4, "width": 300, "height": 64 },
    { "name": "f_total", "band": "summary", "expression": "sum(d_qty for all)", "format": "#,##0.00",
      "x": 320, "y": 4, "width": 300, "height": 64 },
    { "name": "f_hidden", "band": "summary", "expression": "max(d_qty for all)", "visible": "0",
      "x": 700, "width": 200, "height": 64 },
    { "name": "f_beyond", "band": "footer", "expression": "min(d_qty for all)", "x": 700, "y": 80,
      "width": 200, "height": 64 }
  ],
  "texts": [ { "name": "t_note", "text": "Totals of every line", "band": "footer",
               "x": 10, "y": 0, "width": 600, "height": 64 } ],
  "bands": { "header": 80, "detail": 80, "summary": 72, "footer": 64 }
})json";

// Each test starts with the totals definition registered and set on dw, without rows. The helpers
// read the labels from the grid itself, so what is checked is what the user would see and where.
class GridBands : public DataWindowFixture
{
protected:
    void SetUp() override
    {
        DataWindowFixture::SetUp();
        QString error;
        // Registered before setDataObject, which finds the definition by this name; a failed
        // assertion here keeps the test body from running.
        ASSERT_TRUE(DefinitionRegistry::registerDefinition(TotalsJson, &error)) << error.toStdString();
        ASSERT_TRUE(dw->setDataObject(u"d_test_dw_totals"_s)) << dw->lastError().toStdString();
    }
    void TearDown() override
    {
        // The definition is taken away only after the fixture's own clean-up, and its name is then
        // free for the next test's registration.
        DataWindowFixture::TearDown();
        DefinitionRegistry::unregisterDefinition(u"d_test_dw_totals"_s);
    }

    // Needs the data window to be in grid presentation, as the definition above sets it; the cast
    // gives null for another widget, and the result is dereferenced.
    QTableView &grid() const { return *qobject_cast<QTableView *>(dw->presentation()); }
    // Found by object name at any depth below the grid; null when no label has that name, so
    // placed() may be asked only for objects that exist.
    QLabel *label(const QString &name) const { return grid().findChild<QLabel *>(name); }
    QString shown(const QString &name) { return testing::shownText(*dw, name); }
    int insert(const QString &code, const char *qty)
    {
        // Row 0 asks for a row at the end: after inserting A and B, row 1 is A. The quantity must
        // be a readable number, since value() throws on an empty result.
        const int row = dw->InsertRow(0);
        dw->SetItem(row, "s_code", code);
        dw->SetItem(row, "d_qty", Decimal::parse(QString::fromLatin1(qty)).value());
        return row;
    }
    // A label's place in the grid's coordinates.
    QRect placed(const QString &name) const
    {
        QLabel *l = label(name);
        return QRect(l->mapTo(&grid(), QPoint(0, 0)), l->size());
    }
    QRect viewportRect() const
    {
        // The viewport leaves out the headers, so its left edge is the offset between section
        // positions and grid coordinates.
        return QRect(grid().viewport()->mapTo(&grid(), QPoint(0, 0)), grid().viewport()->size());
    }
};

TEST_F(GridBands, AggregatesFollowEveryChangeOfTheRows)
{
    EXPECT_EQ(shown(u"f_rows"_s), u"Rows : 0"_s) << "no rows yet";
    EXPECT_EQ(shown(u"t_note"_s), u"Totals of every line"_s);
    EXPECT_EQ(shown(u"f_hidden"_s), u"<not shown>"_s);
    EXPECT_EQ(shown(u"f_beyond"_s), u"<not shown>"_s) << "placed below its band";

    // 1.5 + 2 gives 3.50 in the format #,##0.00; setting row 1 to 10 then gives 10 + 2 = 12.00.
    insert(u"A"_s, "1.5");
    insert(u"B"_s, "2");
    EXPECT_EQ(shown(u"f_rows"_s), u"Rows : 2"_s);
    EXPECT_EQ(shown(u"f_total"_s), u"3.50"_s);

    dw->SetItem(1, "d_qty", Decimal(10));
    EXPECT_EQ(shown(u"f_total"_s), u"12.00"_s) << "a value a script set";

    ASSERT_EQ(dw->SetRow(2), 1);
    ASSERT_EQ(dw->SetColumn(u"d_qty"_s), 1);
    testing::typeText(*dw, u"4"_s);
    // Tab leaves the field, so the typed 4 replaces the 2 of row 2 and the sum becomes 10 + 4 =
    // 14.00.
    testing::pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(shown(u"f_total"_s), u"14.00"_s) << "a value the user typed";

    // Row 1 held the 10, so only the typed 4 is left to add up.
    ASSERT_EQ(dw->DeleteRow(1), 1);
    EXPECT_EQ(shown(u"f_rows"_s), u"Rows : 1"_s);
    EXPECT_EQ(shown(u"f_total"_s), u"4.00"_s);

    dw->Reset();
    EXPECT_EQ(shown(u"f_rows"_s), u"Rows : 0"_s);
    EXPECT_EQ(shown(u"f_total"_s), u"0.00"_s) << "the sum over no rows";
}

TEST_F(GridBands, BandsStandBelowTheRowsUnderTheirColumns)
{
    for (int i = 0; i < 40; ++i)
        insert(u"R%1"_s.arg(i), "1");
    // Lets the event loop run, as the bands are read again only then; the positions are measured
    // after it.
    Yield();
    const QRect rows = viewportRect();
    const QRect total = placed(u"f_total"_s);
    const QRect note = placed(u"t_note"_s);
    // QRect::bottom() is the last pixel row inside the rectangle, so these comparisons also accept
    // a band that shares that one row with what is above it.
    EXPECT_GE(total.top(), rows.bottom()) << "the summary starts below the rows";
    EXPECT_GE(note.top(), total.bottom()) << "the footer below the summary";
    EXPECT_LE(note.bottom(), grid().contentsRect().bottom());
    const int qtyColumn = dw->model().columnOf(u"d_qty"_s);
    // The header counts section positions from the viewport's left edge, so rows.left() is added
    // to compare them with a label's place in the grid.
    EXPECT_EQ(total.left(), grid().horizontalHeader()->sectionViewportPosition(qtyColumn) + rows.left())
        << "the total stands under the Qty column";
    EXPECT_EQ(shown(u"f_rows"_s), u"Rows : 40"_s);
    // Forgets the events raised by the inserts, so the one clicked event counted below comes from
    // this press.
    raised.clear();
    ASSERT_TRUE(testing::clickObject(*dw, u"f_total"_s, 0));
    const auto clicks = named("clicked");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(std::make_pair(clicks[0].arg(2), clicks[0].text(3)), std::make_pair(0LL, u"f_total"_s))
        << "a press on a band object names it, outside every row";

    // The last row scrolls fully into view above the bands.
    grid().verticalScrollBar()->setValue(grid().verticalScrollBar()->maximum());
    // The model counts rows from 0, so 39 is the fortieth row. visualRect answers in viewport
    // coordinates, hence the comparison with the viewport's height.
    const QRect last = grid().visualRect(dw->model().index(39, 0));
    EXPECT_LE(last.bottom(), grid().viewport()->height());

    // With a wider first column, and scrolled sideways, the total keeps to its column.
    ASSERT_EQ(dw->Modify(u"s_code.width=4000"_s), QString());
    Yield();
    const int before = placed(u"f_total"_s).left();
    EXPECT_EQ(before, grid().horizontalHeader()->sectionViewportPosition(qtyColumn) + rows.left());
    // Without a scrolling range the next step would move nothing, and the check that the total
    // went left could not hold.
    ASSERT_GT(grid().horizontalScrollBar()->maximum(), 0);
    grid().horizontalScrollBar()->setValue(grid().horizontalScrollBar()->maximum());
    Yield();
    EXPECT_LT(placed(u"f_total"_s).left(), before);
    EXPECT_EQ(placed(u"f_total"_s).left(), grid().horizontalHeader()->sectionViewportPosition(qtyColumn) + rows.left());
}

} // namespace
} // namespace rt::dwuitest
