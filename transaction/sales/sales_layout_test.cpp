// What the cashier sees of a sale: every line's unit, quantity, price and amount and the sale's
// total without scrolling, in either display mode and with the sheet maximised; and the prompt
// line fitting the sale on the form.
#include "transaction/sales/testing/sales_stock_test_fixture.h"
#include "transaction/sales/testing/sales_test_fixture.h"

#include "services/app_globals.h"
#include "testing/qt_printers.h"
#include "ui/shape_controls.h"
#include "ui/text_controls.h"
#include "utility/uo_easy_bar_print.h"
#include "utility/w_print_preview.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using sales::testing::SalesFixture;
using sales::testing::StockedSaleFixture;

class SalesLayout : public StockedSaleFixture<SalesFixture>
{
protected:
    void TearDown() override
    {
        if (w_print_preview *preview = w_print_preview::current())
            preview->Close();
        StockedSaleFixture::TearDown();
    }

    // Two of "Bolt's 50% off" (2.50 a piece) and the service "Delivery" (150).
    void ringUp()
    {
        sellItem(u"bolt's"_s, u"2"_s);
        ASSERT_EQ(sheet->dw_1->GetRow(), 2) << "Tab after the quantity adds the next line";
        switchSaleType(Qt::Key_Down, "s_services");
        sellItem(u"deliv"_s);
        ASSERT_EQ(line(2, "s_product_code"), u"S1"_s);
    }

    // The current line's type chosen from the keyboard; the caret goes on to its pick column.
    void switchSaleType(Qt::Key key, const char *pickColumn)
    {
        ASSERT_EQ(sheet->dw_1->SetColumn(u"c_sale_type"_s), 1);
        press(*sheet->dw_1, key);
        press(*sheet->dw_1, Qt::Key_Tab);
        ASSERT_EQ(sheet->dw_1->GetColumnName(), QString::fromLatin1(pickColumn));
    }

    QTableView *grid() const { return qobject_cast<QTableView *>(sheet->dw_1->presentation()); }
    // Whether the whole of `w` lies inside the sheet's client area.
    bool insideSheet(const QWidget &w) const
    {
        return sheet->rect().contains(QRect(w.mapTo(sheet, QPoint()), w.size()));
    }
    QString cell(const char *heading, int row)
    {
        return rt::testing::cellText(*sheet->dw_1, QString::fromLatin1(heading), row);
    }
};

class SalesLayoutModes : public SalesLayout, public ::testing::WithParamInterface<const char *>
{
};

// The item line shows its unit and its amount (price times quantity), the service line the
// service's amount, all of them and the total inside the sheet as it opens.
TEST_P(SalesLayoutModes, EveryLinesUnitQuantityPriceAndAmountShowWithoutScrolling)
{
    gs_user_level = QString::fromLatin1(GetParam());
    open();
    ringUp();
    QCoreApplication::processEvents();
    EXPECT_EQ(rt::testing::gridHeadings(*sheet->dw_1),
              (QStringList{u"Sales Type"_s, u"Description"_s, u"Unit"_s, u"Qty"_s, u"Price"_s, u"Amount"_s}));
    EXPECT_EQ(grid()->horizontalScrollBar()->maximum(), 0) << "the lines fit their grid";
    for (int more = 0; more < 12; ++more)
        sheet->dw_1->InsertRow(0);
    QCoreApplication::processEvents();
    ASSERT_GT(grid()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid()->horizontalScrollBar()->maximum(), 0) << "also beside the scroll bar of many lines";
    EXPECT_TRUE(insideSheet(*sheet->dw_1));

    EXPECT_EQ(cell("Description", 1), u"Bolt's 50% off"_s);
    EXPECT_EQ(cell("Unit", 1), u"pc"_s);
    EXPECT_EQ(cell("Qty", 1), u"2.00"_s);
    EXPECT_EQ(cell("Price", 1), u"2.50"_s);
    EXPECT_EQ(cell("Amount", 1), u"5.00"_s);
    EXPECT_EQ(cell("Description", 2), u"Delivery"_s);
    EXPECT_EQ(cell("Unit", 2), QString()) << "a service has no unit";
    EXPECT_EQ(cell("Amount", 2), u"150.00"_s) << "the service's amount, not price times quantity";

    EXPECT_EQ(rt::testing::shownText(*sheet->dw_2, u"d_total_amount"_s), u"155.00"_s);
    const QWidget *total = sheet->dw_2->presentation()->findChild<QWidget *>(u"d_total_amount"_s);
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(insideSheet(*total));
    EXPECT_TRUE(insideSheet(*sheet->dw_2));
}

INSTANTIATE_TEST_SUITE_P(Modes, SalesLayoutModes, ::testing::Values("adv", "basic"),
                         [](const auto &param) { return std::string(param.param); });

// The unit goes with the line into the database and so onto the invoice; a line switched to a
// service drops the unit of the item it held.
TEST_F(SalesLayout, TheItemsUnitIsSavedWithTheLineAndLeavesWithTheItem)
{
    open();
    ringUp();
    typeCash(u"200"_s);
    press(*sheet->dw_2, Qt::Key_F2);
    EXPECT_EQ(rows(u"SELECT c_sale_type || ':' || s_product_code || ':' || COALESCE(s_unit, '-') FROM sales_entry_dtl"
                   " ORDER BY c_sale_type"_s),
              u"1:I2:pc, 2:S1:-"_s);
    EXPECT_EQ(header("c_status"), u"CL"_s);

    sheet->ue_new_form();
    ASSERT_EQ(line(1, "c_sale_type"), u"2"_s) << "the type chosen last";
    switchSaleType(Qt::Key_Up, "s_display_description");
    sellItem(u"nails"_s);
    EXPECT_EQ(line(1, "s_unit"), u"box"_s);
    switchSaleType(Qt::Key_Down, "s_services");
    EXPECT_EQ(line(1, "s_unit"), u"<null>"_s);
}

TEST_F(SalesLayout, MaximisedTheButtonBarStaysClearOfTheLines)
{
    open();
    const QWidget &bar = *sheet->uo_1;
    const auto clear = [&] {
        EXPECT_GT(bar.geometry().top(), sheet->gb_1->geometry().bottom());
        EXPECT_GT(bar.geometry().top(), sheet->dw_1->geometry().bottom());
        EXPECT_TRUE(insideSheet(bar));
    };
    clear();
    const int drawn = sheet->dw_1->Height();
    sheet->setState(rt::WindowState::Maximized);
    QCoreApplication::processEvents();
    ASSERT_GT(sheet->dw_1->Height(), drawn) << "the lines take the room";
    clear();
    sheet->setState(rt::WindowState::Normal);
    QCoreApplication::processEvents();
    clear();
}

// After a posted sale the prompt asks for the next one; a sale brought back with F1 is prompted
// by its state: an open one waits for its cash, a posted one for the next sale.
TEST_F(SalesLayout, ASaleBroughtBackIsPromptedByItsState)
{
    exec({u"INSERT INTO sales_entry_hdr (s_tran_no, dt_date, s_customer_code, s_location_code, d_cash_payment,"
          " d_total_amount, s_prepared_by, c_status) VALUES"
          " ('SAL0000007', '2024-03-02 10:30:00', 'WALKIN', 'MAIN', 0, 150, 'Admin', 'OP'),"
          " ('SAL0000008', '2024-03-03 11:00:00', 'WALKIN', 'MAIN', 80, 80, 'Admin', 'CL')"_s,
          u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, d_qty,"
          " d_selling_price, d_amount) VALUES ('SAL0000007', '2', 'S1', 'Delivery', 1, 0, 150),"
          " ('SAL0000008', '2', 'S2', 'Assembly', 1, 0, 80)"_s});
    postStored(u"SAL0000008"_s);
    open();
    ringUp();
    typeCash(u"155"_s);
    press(*sheet->dw_2, Qt::Key_F2);
    ASSERT_EQ(header("c_status"), u"CL"_s);
    EXPECT_EQ(sheet->st_1->Text(), w_sales_entry::PromptNext);

    answerLookup(u"SAL0000007"_s);
    press(*sheet->dw_1, Qt::Key_F1);
    ASSERT_EQ(header("s_tran_no"), u"SAL0000007"_s);
    EXPECT_EQ(sheet->st_1->Text(), w_sales_entry::PromptCash);

    answerLookup(u"SAL0000008"_s);
    press(*sheet->dw_1, Qt::Key_F1);
    ASSERT_EQ(header("s_tran_no"), u"SAL0000008"_s);
    EXPECT_EQ(sheet->st_1->Text(), w_sales_entry::PromptNext);
}

} // namespace
