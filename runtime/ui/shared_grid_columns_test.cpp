// Objects that stand at one x of a grid and are each shown only on some rows share one grid
// column: an item picked on some lines and a service on others, a computed amount on some and a
// typed one on others.
#include "ui/testing/data_window_test_fixture.h"

#include "testing/qt_printers.h"
#include "ui/data_store_model.h"

#include <QImage>
#include <QScrollBar>
#include <QTableView>

namespace rt::dwuitest {
namespace {

using testing::pressKey;
using testing::typeText;

const QByteArray ChoiceJson = R"json({
  "name": "d_test_dw_choice", "external": true, "presentation": "grid",
  "columns": [
    { "name": "c_kind", "type": "char(1)", "tabOrder": 10, "heading": "Kind", "x": 10, "width": 150 },
    { "name": "s_item", "type": "char(10)", "tabOrder": 20, "heading": "Item", "x": 200, "width": 300,
      "visible": "1\tif(c_kind = 'S', 0, 1)" },
    { "name": "s_service", "type": "char(10)", "tabOrder": 30, "x": 200, "width": 400,
      "visible": "0\tif(c_kind = 'S', 1, 0)" },
    { "name": "d_price", "type": "decimal", "visible": "0" },
    { "name": "d_amount", "type": "decimal", "tabOrder": 40, "heading": "Amount", "format": "#,##0.00",
      "x": 700, "width": 300, "visible": "0\tif(c_kind = 'S', 1, 0)" },
    { "name": "s_note", "type": "char(10)", "tabOrder": 50, "heading": "Note", "x": 1100, "width": 200,
      "visible": "1\tif(c_kind = 'X', 0, 1)" }
  ],
  "computes": [
    { "name": "f_amount", "expression": "d_price * 2", "format": "#,##0.00", "x": 700, "width": 300,
      "visible": "1\tif(c_kind = 'S', 0, 1)" }
  ],
  "texts": [ { "name": "s_service_t", "text": "", "band": "header" } ],
  "bands": { "header": 80, "detail": 80 }
})json";

class SharedGridColumns : public DataWindowFixture
{
protected:
    void SetUp() override
    {
        DataWindowFixture::SetUp();
        QString error;
        ASSERT_TRUE(DefinitionRegistry::registerDefinition(ChoiceJson, &error)) << error.toStdString();
        ASSERT_TRUE(dw->setDataObject(u"d_test_dw_choice"_s)) << dw->lastError().toStdString();
        // An item line and a service line that both come to 111.00, and an empty service line.
        addRow(u"I"_s, u"NAILS"_s, {}, rt::Value(*rt::Decimal::parse(u"55.5"_s)), {});
        addRow(u"S"_s, {}, u"DELIVERY"_s, {}, rt::Value(111));
        addRow(u"S"_s, {}, {}, {}, {});
        grid = qobject_cast<QTableView *>(dw->presentation());
        ASSERT_NE(grid, nullptr);
        raised.clear();
    }
    void TearDown() override
    {
        DataWindowFixture::TearDown();
        DefinitionRegistry::unregisterDefinition(u"d_test_dw_choice"_s);
    }

    void addRow(const QString &kind, const QString &item, const QString &service, const rt::Value &price,
                const rt::Value &amount)
    {
        const int r = dw->InsertRow(0);
        dw->SetItem(r, "c_kind", kind);
        if (!item.isNull())
            dw->SetItem(r, "s_item", item);
        if (!service.isNull())
            dw->SetItem(r, "s_service", service);
        if (!price.isNull())
            dw->SetItem(r, "d_price", price);
        if (!amount.isNull())
            dw->SetItem(r, "d_amount", amount);
    }

    // The pixels of the cell the grid draws at that place of a row.
    QImage cell(const QString &object, int row)
    {
        const QRect r = dw->objectRect(object, row);
        return dw->grab(r).toImage();
    }

    QTableView *grid = nullptr;
};

TEST_F(SharedGridColumns, AlternativesForOnePlaceShareOneHeadedColumnAsWideAsTheWidest)
{
    EXPECT_EQ(testing::gridHeadings(*dw), (QStringList{u"Kind"_s, u"Item"_s, u"Amount"_s, u"Note"_s}));
    const int item = dw->model().columnOf(u"s_item"_s);
    EXPECT_EQ(grid->columnWidth(item), units::toPixelsX(400));
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(dw->objectRect(u"s_service"_s, row), dw->objectRect(u"s_item"_s, row)) << row;
        EXPECT_EQ(dw->objectRect(u"d_amount"_s, row), dw->objectRect(u"f_amount"_s, row)) << row;
    }
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "no room is lost to the alternatives";
}

// Each row shows the object visible on it: both lines come to 111.00, one computed and one
// typed, so their amount cells look alike, and unlike the empty line's.
TEST_F(SharedGridColumns, EachRowDrawsTheObjectVisibleOnIt)
{
    ASSERT_EQ(dw->SetRow(3), 1);
    ASSERT_EQ(dw->SetColumn(u"c_kind"_s), 1);
    QApplication::processEvents();
    const QImage itemLine = cell(u"f_amount"_s, 1);
    ASSERT_FALSE(itemLine.isNull());
    EXPECT_EQ(cell(u"d_amount"_s, 2), itemLine);
    EXPECT_NE(cell(u"d_amount"_s, 3), itemLine);
    EXPECT_NE(cell(u"s_service"_s, 2), cell(u"s_service"_s, 3)) << "the service line shows its service";
}

TEST_F(SharedGridColumns, PressesAndTypingReachTheObjectVisibleOnTheRow)
{
    ASSERT_TRUE(testing::clickObject(*dw, u"s_service"_s, 2));
    ASSERT_TRUE(testing::clickObject(*dw, u"s_item"_s, 1));
    ASSERT_TRUE(testing::clickObject(*dw, u"d_amount"_s, 2));
    const auto clicks = named("clicked");
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0].text(3), u"s_service"_s);
    EXPECT_EQ(clicks[0].arg(2), 2);
    EXPECT_EQ(clicks[1].text(3), u"s_item"_s);
    EXPECT_EQ(clicks[2].text(3), u"d_amount"_s);

    // The service line: from the kind, Tab passes the hidden item to the service, whose edit
    // control stands over the shared place.
    ASSERT_EQ(dw->SetRow(2), 1);
    ASSERT_EQ(dw->SetColumn(u"c_kind"_s), 1);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(at(), "2:s_service");
    ASSERT_NE(dw->editor(), nullptr);
    const QRect place = dw->objectRect(u"s_item"_s, 2);
    EXPECT_TRUE(place.contains(
        dw->editor()->geometry().translated(dw->editor()->parentWidget()->mapTo(dw, QPoint())).center()));
    EXPECT_TRUE(dw->editor()->isVisible());
    typeText(*dw, u"ASSEMBLY"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(dw->GetItemString(2, "s_service").toString(), u"ASSEMBLY"_s);
    EXPECT_EQ(at(), "2:d_amount");
}

} // namespace
} // namespace rt::dwuitest
