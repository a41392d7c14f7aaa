#pragma once
// The sales form over a database of the test's own: a frame, the scripted user, app.ini with
// the walk-in customer "WALKIN" and the default location "MAIN", and a small master file:
//   items     I1 "Nails 2in" (unit cost 0.30, selling price 0.50: sold at cost),
//             I2 "Bolt's 50% off" (selling price 2.50), I3 "Anchor Bolt" (selling price 1),
//             I4 "Washer" (no selling price)
//   services  S1 "Delivery" 150, S2 "Assembly" 80
//   customers C1 "Ana Reyes", WALKIN "Walk-in"; locations MAIN.
// The cashier's keys reach the form through the runtime's key handling (rt::testing).
#include "core/program_folder.h"
#include "dw/definition_registry.h"
#include "posting/testing/books_check.h"
#include "posting/testing/planted_postings.h"
#include "testing/data_window_driver.h"
#include "testing/qt_printers.h"
#include "transaction/sales/w_sales_entry.h"
#include "ui/window_open.h"
#include "utility/w_browse.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include "testing/test_database.h"
#include "ui/menu.h"
#include "ui/menu_item.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

namespace sales::testing {

using namespace Qt::StringLiterals;

class SalesFixture : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        writeFile(u"app.ini"_s, "[system]\nwalkincust=WALKIN\ndefaultloc=MAIN\n");
        exec({u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost,"
              " d_current_selling_price, d_stock_on_hand) VALUES"
              " ('I1', 'Nails 2in', 'box', 0.30, 0.50, 0), ('I2', 'Bolt''s 50% off', 'pc', 1.10, 2.50, 0),"
              " ('I3', 'Anchor Bolt', 'pc', 0.40, 1, 0), ('I4', 'Washer', 'pc', 0.05, NULL, 0)"_s,
              u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES"
              " ('S1', 'Delivery', 150), ('S2', 'Assembly', 80)"_s,
              u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES ('C1', 'Ana Reyes', 0),"
              " ('WALKIN', 'Walk-in', 0)"_s,
              u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store')"_s});
        openBooks();
    }

    void TearDown() override
    {
        // Every posting test ends with the books check.
        posting::testing::expectBooksHold(books());
        SheetFixture::TearDown();
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(QDir(db.folder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray readFile(const QString &name)
    {
        QFile f(QDir(db.folder()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    w_sales_entry *open()
    {
        sheet = openSheet<w_sales_entry>(u"w_sales_entry"_s);
        rt::Yield();
        return sheet;
    }

    // The cashier's keys: into the line grid or the header, then the posted work runs.
    void typeIn(uo_dw &control, const QString &text) { rt::testing::typeText(control, text); }
    void press(uo_dw &control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        rt::testing::pressKey(control, key, modifiers);
        rt::Yield();
    }
    // Picks on the current line by typing part of the name in its entry column and leaving
    // it with Tab (the highlighted entry is taken), then types the quantity and leaves it.
    void sellItem(const QString &typed, const QString &qty = QString())
    {
        uo_dw &lines = *sheet->dw_1;
        typeIn(lines, typed);
        press(lines, Qt::Key_Tab);
        if (!qty.isNull()) {
            typeIn(lines, qty);
            press(lines, Qt::Key_Tab);
        }
    }
    void typeCash(const QString &amount)
    {
        press(*sheet->dw_1, Qt::Key_F8);
        typeIn(*sheet->dw_2, amount);
    }

    // The next lookup window: the row whose i_s_column holds `value` is chosen; a value no row
    // holds, or a null one, closes the window without a choice.
    void answerLookup(const QString &value)
    {
        user.modal().on(u"w_browse"_s, [value](rt::Window &w) {
            auto &lookup = static_cast<w_browse &>(w);
            const int row = value.isNull() ? 0
                                           : lookup.dw_1->store().findValue(lookup.i_s_column, rt::Value(value), 1,
                                                                            lookup.dw_1->RowCount());
            if (row > 0 && lookup.dw_1->SetRow(row) == 1)
                lookup.ue_select();
            else
                lookup.Close();
        });
    }

    // Header and lines as the form holds them.
    QString header(const char *column) const
    {
        const rt::Value v = sheet->dw_2->GetItemString(1, QString::fromLatin1(column));
        return v.isNull() ? u"<null>"_s : v.toString();
    }
    QString line(int row, const char *column) const
    {
        const rt::Value v = sheet->dw_1->GetItemString(row, QString::fromLatin1(column));
        return v.isNull() ? u"<null>"_s : v.toString();
    }
    QString headerDecimal(const char *column) const
    {
        const rt::Value v = sheet->dw_2->GetItemDecimal(1, QString::fromLatin1(column));
        return v.isNull() ? u"<null>"_s : v.toDecimal().toString(2);
    }
    QString lineDecimal(int row, const char *column) const
    {
        const rt::Value v = sheet->dw_1->GetItemDecimal(row, QString::fromLatin1(column));
        return v.isNull() ? u"<null>"_s : v.toDecimal().toString(2);
    }
    // The rows of a query, each as its columns joined with '|', rows joined with ", ".
    QString rows(const QString &sql)
    {
        const std::optional<QStringList> found = rt::testing::queryRows(sqlca, sql, u"<null>"_s);
        return found ? found->join(u", "_s) : u"<error: "_s + sqlca.SQLErrText() + u'>';
    }
    // The stored sale closed as its posting closes it (by another cashier, say): its status, its
    // paid receivable pair and the outgoing rows of its item lines (each from a layer it empties).
    void postStored(const QString &number)
    {
        using namespace posting::testing;
        exec(QStringList{u"UPDATE sales_entry_hdr SET c_status = 'CL' WHERE s_tran_no = '%1'"_s.arg(number)}
             + plantedPaidSale(number, u"SELECT s_tran_no, s_customer_code, dt_date, d_total_amount "
                                       "FROM sales_entry_hdr WHERE s_tran_no = '%1'"_s.arg(number))
             + plantedOutgoing(number, u"SAL"_s,
                               u"SELECT ROW_NUMBER() OVER (ORDER BY d.s_product_code) AS i_no, "
                               "d.s_product_code AS s_item_code, h.s_location_code, h.dt_date, "
                               "h.s_tran_no AS s_ref_tran_no, d.d_qty, d.d_selling_price AS d_unit_cost, "
                               "ROUND(d.d_qty * d.d_selling_price, 4) AS d_amount FROM sales_entry_hdr h "
                               "JOIN sales_entry_dtl d ON d.s_tran_no = h.s_tran_no "
                               "WHERE h.s_tran_no = '%1' AND d.c_sale_type = '1'"_s.arg(number)));
    }
    // What the sales' receivable pairs leave out of balance; empty when the books agree.
    QStringList books()
    {
        return posting::testing::booksCheck(
            db.transaction(),
            {{u"sales_entry_hdr"_s, u"accounts_receivables"_s, u"AR1"_s, u"d_total_amount"_s, u"d_amount"_s, u"I"_s},
             {u"sales_entry_hdr"_s, u"accounts_receivables"_s, u"CA1"_s, u"d_total_amount"_s, u"d_amount"_s, u"O"_s}},
            openings);
    }
    // The stock and balances the test's data begins with, which its postings must then move
    // together with their rows; a test that lays more data of its own takes them again.
    void openBooks() { openings = posting::testing::openingFigures(db.transaction()); }
    posting::testing::Openings openings;

    QPointer<w_sales_entry> sheet;
};

} // namespace sales::testing
