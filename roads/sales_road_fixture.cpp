/*
 * Reads the sales tables back as compact strings in a fixed order, so a road can compare a whole
 * result with one expected list.
 */
#include "roads/sales_road_fixture.h"

#include "posting/testing/books_check.h"

using namespace Qt::StringLiterals;

namespace roads {

QStringList SalesRoadFixture::sales()
{
    QStringList out;
    for (const QString &sale : rows(u"SELECT s_tran_no, c_status, d_cash_payment, d_total_amount"
                                    " FROM sales_entry_hdr ORDER BY s_tran_no"_s)) {
        // The sale number is the text before the row's first bar.
        QStringList lines = rows(u"SELECT s_product_code, d_qty FROM sales_entry_dtl WHERE s_tran_no = '%1'"
                                 " ORDER BY s_product_code"_s.arg(sale.section(u'|', 0, 0)));
        // Done before the join, so only the line's own bar changes: "I1|2" becomes "I1x2", giving
        // "SAL0000001|CL|10|2|I1x2".
        lines.replaceInStrings(u"|"_s, u"x"_s);
        out << sale + u'|' + lines.join(u',');
    }
    return out;
}

QStringList SalesRoadFixture::books()
{
    // Both entries name the sale's total, not the cash handed over, which may be more.
    return posting::testing::booksCheck(
        db(),
        {{u"sales_entry_hdr"_s, u"accounts_receivables"_s, u"AR1"_s, u"d_total_amount"_s, u"d_amount"_s, u"I"_s},
         {u"sales_entry_hdr"_s, u"accounts_receivables"_s, u"CA1"_s, u"d_total_amount"_s, u"d_amount"_s, u"O"_s}});
}

QStringList SalesRoadFixture::stock()
{
    return rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s).replaceInStrings(u"|"_s, u"="_s);
}

} // namespace roads
