#pragma once
// Report definitions and rows shared by the report tests: external-source data stores filled
// in memory, so the tests need no database.
#include "core/decimal.h"
#include "core/value.h"
#include "dw/data_store.h"
#include "dw/definition_loader.h"
#include "report/page_model.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rt::testing {

// For readable gtest messages on QString values.
inline std::string str(const QString &s)
{
    return s.toStdString();
}

inline Value dec(const char *text)
{
    return Value(*Decimal::parse(QString::fromLatin1(text)));
}

inline Value at(int month, int day, int hour = 9, int minute = 0)
{
    return Value(QDateTime(QDate(2024, month, day), QTime(hour, minute)));
}

// A store of `json`'s definition holding `rows` (values in column order), retrieved with `args`.
inline std::unique_ptr<DataStore> makeStore(const char *json, const char *file,
                                            const std::vector<std::vector<Value>> &rows,
                                            const std::vector<Value> &args = {})
{
    QString error;
    const std::optional<Definition> def = DefinitionLoader::load(QByteArray(json), QString::fromLatin1(file), &error);
    EXPECT_TRUE(def.has_value()) << error.toStdString();
    auto store = std::make_unique<DataStore>();
    if (!def)
        return store;
    store->setDataObject(*def);
    for (const std::vector<Value> &values : rows) {
        const int row = store->insertRow(0);
        for (size_t c = 0; c < values.size(); ++c)
            EXPECT_EQ(store->setItem(row, int(c) + 1, values[c]), 1) << store->lastError().toStdString();
    }
    EXPECT_EQ(store->retrieve(args), int(rows.size())) << store->lastError().toStdString();
    return store;
}

// Sales by day: a group per calendar day with its subtotal, a grand total, page numbers, the
// date of printing and the covered period from the retrieval arguments in the header.
inline const char *salesReportJson()
{
    return R"j({
  "presentation": "report", "external": true,
  "arguments": [ { "name": "a_dt_from", "type": "datetime" }, { "name": "a_dt_to", "type": "datetime" } ],
  "columns": [
    { "name": "s_tran_no", "type": "char(10)", "x": 10, "y": 10, "width": 300, "height": 60 },
    { "name": "dt_date", "type": "datetime", "format": "mm/dd/yyyy", "band": "groupHeader", "group": 1,
      "x": 10, "y": 10, "width": 400, "height": 60 },
    { "name": "d_amount", "type": "decimal", "format": "##,###,###.00", "alignment": "right",
      "x": 1500, "y": 10, "width": 400, "height": 60 }
  ],
  "computes": [
    { "name": "date_1", "expression": "today()", "format": "mm/dd/yyyy", "band": "header",
      "x": 2000, "y": 10, "width": 500, "height": 60 },
    { "name": "page_1", "expression": "'Page ' + page() + ' of ' + pageCount()", "band": "header",
      "x": 2000, "y": 90, "width": 500, "height": 60 },
    { "name": "compute_5", "band": "header", "x": 10, "y": 170, "width": 1500, "height": 60,
      "expression": "'Covered Period: ' + string(a_dt_from, 'mm/dd/yyyy') + '-' + string(a_dt_to, 'mm/dd/yyyy')" },
    { "name": "f_first_tran", "expression": "s_tran_no", "band": "header",
      "x": 10, "y": 250, "width": 300, "height": 60 },
    { "name": "f_last_tran", "expression": "s_tran_no", "band": "groupTrailer", "group": 1,
      "x": 10, "y": 10, "width": 300, "height": 60 },
    { "name": "compute_1", "expression": "sum(d_amount for group 1)", "format": "##,###,###.00", "alignment": "right",
      "band": "groupTrailer", "group": 1, "x": 1500, "y": 10, "width": 400, "height": 60 },
    { "name": "compute_3", "expression": "sum(d_amount for all)", "format": "##,###,###.00", "alignment": "right",
      "band": "summary", "x": 1500, "y": 20, "width": 400, "height": 60 }
  ],
  "texts": [
    { "name": "t_title", "text": "Sales Transaction Report", "band": "header",
      "x": 10, "y": 90, "width": 1500, "height": 60 },
    { "name": "t_amount", "text": "Amount :", "band": "groupTrailer", "group": 1,
      "x": 1000, "y": 10, "width": 400, "height": 60 },
    { "name": "t_total", "text": "Total Amount :", "band": "summary", "x": 1000, "y": 20, "width": 400, "height": 60 },
    { "name": "t_printed_by", "text": "Printed By", "band": "footer", "x": 10, "y": 20, "width": 400, "height": 60 }
  ],
  "lines": [ { "name": "l_1", "band": "header", "x1": 0, "y1": 390, "x2": 2600, "y2": 390 } ],
  "groups": [ { "by": "date(dt_date)", "headerHeight": 80, "trailerHeight": 80 } ],
  "bands": { "header": 400, "detail": 80, "summary": 100, "footer": 200 }
})j";
}

struct SalesRow
{
    QString tranNo;
    Value date;
    Value amount;
    QString shown;    // the amount as "##,###,###.00" prints it
    QString dayTotal; // the day's subtotal as printed
};

// Three days with a day between them missing: 40 sales of 1.25 on May 1st, 38 of 1,000.50 on
// May 2nd and 2 of 0.25 on May 4th: day totals 50.00, 38,019.00 and .50, grand total 38,069.50.
// With the bands above that is three Letter pages.
inline std::vector<SalesRow> salesRows()
{
    std::vector<SalesRow> rows;
    int n = 0;
    const auto add = [&](int count, int day, const char *amount, const char *shown, const char *total) {
        for (int i = 0; i < count; ++i)
            rows.push_back({QStringLiteral("S%1").arg(++n, 3, 10, QLatin1Char('0')), at(5, day, 8 + i % 10),
                            dec(amount), QString::fromLatin1(shown), QString::fromLatin1(total)});
    };
    add(40, 1, "1.25", "1.25", "50.00");
    add(38, 2, "1000.50", "1,000.50", "38,019.00");
    add(2, 4, "0.25", ".25", ".50");
    return rows;
}

inline std::unique_ptr<DataStore> salesStore()
{
    std::vector<std::vector<Value>> values;
    for (const SalesRow &r : salesRows())
        values.push_back({r.tranNo, r.date, r.amount});
    return makeStore(salesReportJson(), "r_test_sales.json", values, {at(5, 1, 0), at(5, 31, 0)});
}

// The sales report over `rows` sales, 30 a day from May 1st, of amounts 0.01 to 9.99: about 27
// to a page, so a report of many pages.
inline std::unique_ptr<DataStore> longSalesStore(int rows)
{
    std::vector<std::vector<Value>> values;
    values.reserve(size_t(rows));
    const QDateTime start(QDate(2024, 5, 1), QTime(8, 0));
    for (int i = 0; i < rows; ++i)
        values.push_back({QStringLiteral("S%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                          Value(start.addDays(i / 30).addSecs(60 * (i % 30))),
                          Value(Decimal::fromParts(i % 999 + 1, 2))});
    return makeStore(salesReportJson(), "r_test_sales.json", values, {at(5, 1, 0), at(12, 31, 0)});
}

// A stock ledger: a running balance of receipts less issues, quantities hidden where they are 0.
inline std::unique_ptr<DataStore> ledgerStore()
{
    const char *json = R"j({
  "presentation": "report", "external": true,
  "columns": [
    { "name": "s_ref_tran_no", "type": "char(10)", "x": 10, "y": 0, "width": 300, "height": 60 },
    { "name": "d_in", "type": "decimal", "format": "#,###,###.00", "alignment": "right",
      "visible": "1\tif(d_in = 0, 0, 1)", "x": 400, "y": 0, "width": 300, "height": 60 },
    { "name": "d_out", "type": "decimal", "format": "#,###,###.00", "alignment": "right",
      "visible": "1\tif(d_out = 0, 0, 1)", "x": 750, "y": 0, "width": 300, "height": 60 }
  ],
  "computes": [
    { "name": "f_bal", "expression": "d_in - d_out" },
    { "name": "compute_5", "expression": "cumulativeSum(f_bal for all)", "format": "#,###,###.00",
      "alignment": "right", "x": 1100, "y": 0, "width": 300, "height": 60 },
    { "name": "compute_6", "expression": "sum(d_in for all)", "format": "#,##0.00", "band": "summary",
      "alignment": "right", "x": 400, "y": 0, "width": 300, "height": 60 },
    { "name": "compute_7", "expression": "sum(d_out for all)", "format": "#,##0.00", "band": "summary",
      "alignment": "right", "x": 750, "y": 0, "width": 300, "height": 60 },
    { "name": "compute_2", "expression": "cumulativeSum(f_bal for all)", "format": "#,###,###.00", "band": "summary",
      "alignment": "right", "x": 1100, "y": 0, "width": 300, "height": 60 }
  ],
  "bands": { "detail": 70, "summary": 70 }
})j";
    return makeStore(json, "r_test_ledger.json",
                     {{QStringLiteral("BEG"), dec("40"), dec("0")},
                      {QStringLiteral("RCV-1"), dec("20"), dec("0")},
                      {QStringLiteral("SLS-1"), dec("0"), dec("15")},
                      {QStringLiteral("ISS-1"), dec("0"), dec("5")}});
}

// Daily sales per product and service as a cross tab: one column per day present.
inline const char *crossTabJson(const char *valueExpression)
{
    static QByteArray json;
    json = QByteArray(R"j({
  "presentation": "crossTab", "external": true,
  "columns": [
    { "name": "c_sale_type", "type": "char(1)" },
    { "name": "dt_date", "type": "datetime" },
    { "name": "s_product_code", "type": "char(10)" },
    { "name": "d_amount", "type": "decimal" }
  ],
  "computes": [ { "name": "row_column", "expression": "if(c_sale_type = '1', 'Product', 'Services')" } ],
  "texts": [
    { "name": "t_title", "text": "Products and Services Summary Report", "band": "header",
      "x": 10, "y": 10, "width": 2000, "height": 60 },
    { "name": "row_column_t", "text": "Sales Type" },
    { "name": "s_product_code_t", "text": "Code" },
    { "name": "crosstab_total_t", "text": "Grand Total" },
    { "name": "crosstab_group_total_t", "text": "Daily Total" },
    { "name": "crosstab_grand_total_t", "text": "All Total" }
  ],
  "crossTab": { "columns": "date(dt_date)", "rows": [ "row_column", "s_product_code" ],
                "values": [ "VALUE" ], "columnFormat": "mm/dd", "valueFormat": "##,###,##0.00" },
  "suppressRepeating": [ "row_column" ],
  "bands": { "header": 100 }
})j")
               .replace("VALUE", valueExpression);
    return json.constData();
}

// Sales on May 1st, 2nd and 4th (none on the 3rd), given out of order.
inline std::vector<std::vector<Value>> crossTabRows()
{
    return {
        {QStringLiteral("2"), at(5, 4), QStringLiteral("SV1"), dec("0.75")},
        {QStringLiteral("1"), at(5, 1), QStringLiteral("P2"), dec("10")},
        {QStringLiteral("1"), at(5, 1, 15), QStringLiteral("P1"), dec("2.50")},
        {QStringLiteral("1"), at(5, 2), QStringLiteral("P1"), dec("100")},
        {QStringLiteral("1"), at(5, 1, 11), QStringLiteral("P1"), dec("1.25")},
        {QStringLiteral("2"), at(5, 2), QStringLiteral("SV1"), dec("3")},
        {QStringLiteral("1"), at(5, 4), QStringLiteral("P2"), dec("0.5")},
    };
}

// The texts of every page of a model, page after page.
inline QStringList allTexts(const PageModel &model)
{
    QStringList out;
    for (int p = 0; p < int(model.pages.size()); ++p)
        out << model.texts(p);
    return out;
}

} // namespace rt::testing
