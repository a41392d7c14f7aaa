#pragma once
// The beginning inventory and markup sheets over a database of the test's own (the master
// sheets' fixture), with app.ini naming the default location "MAIN" (a location) and the items
//   A "Alpha bolt"  cost 2.00, price 3.00, stock 7
//   B "Beta nut"    cost 15,   price 20,   stock 0
//   C "Gamma's 50%" cost 1,    price 0,    stock 0
//   D "Delta"       cost null, price null
// all of type T1 "Tools" and class C1 "Hardware", so the item search lists them.
#include "maintenance/masters/testing/master_sheet_test_fixture.h"
#include "posting/testing/books_check.h"
#include "testing/data_window_driver.h"
#include "testing/qt_printers.h"
#include "testing/test_database.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

namespace stock_setup::testing {

using namespace Qt::StringLiterals;

class StockSetupFixture : public masters::testing::MasterSheetTest
{
protected:
    void SetUp() override
    {
        MasterSheetTest::SetUp();
        QFile ini(QDir(db.folder()).filePath(u"app.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[system]\ndefaultloc=MAIN\n");
        ini.close();
        exec({u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store')"_s,
              u"INSERT INTO item_type (s_type_code, s_type_name) VALUES ('T1', 'Tools')"_s,
              u"INSERT INTO class (s_class_code, s_class_name) VALUES ('C1', 'Hardware')"_s,
              u"INSERT INTO item_master (s_item_code, s_item_name, s_type_code, s_class_code, s_unit,"
              " d_current_unit_cost, d_current_selling_price, d_stock_on_hand) VALUES"
              " ('A', 'Alpha bolt', 'T1', 'C1', 'pc', 2, 3, 7), ('B', 'Beta nut', 'T1', 'C1', 'pc', 15, 20, 0),"
              " ('C', 'Gamma''s 50%', 'T1', 'C1', 'pc', 1, 0, 0), ('D', 'Delta', 'T1', 'C1', 'pc', NULL, NULL, 0)"_s});
        openBooks();
    }
    void TearDown() override
    {
        // Every posting test ends with the books check.
        posting::testing::expectBooksHold(books());
        MasterSheetTest::TearDown();
    }

    // Types into a cell (an empty text clears it) and leaves it with Tab, as the user does; the
    // posted work runs.
    static void type(uo_dw &grid, int row, const QString &column, const QString &text)
    {
        grid.SetRow(row);
        grid.SetColumn(column);
        rt::testing::typeText(grid, text);
        if (text.isEmpty())
            rt::testing::pressKey(grid, Qt::Key_Backspace);
        press(grid, Qt::Key_Tab);
    }
    static void press(uo_dw &grid, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        rt::testing::pressKey(grid, key, modifiers);
        rt::Yield();
    }
    static QString cell(uo_dw &grid, int row, const char *column)
    {
        const rt::Value v = grid.GetItemString(row, QString::fromLatin1(column));
        return v.isNull() ? u"<null>"_s : v.toString();
    }
    static QString decimal(uo_dw &grid, int row, const char *column)
    {
        const rt::Value v = grid.GetItemDecimal(row, QString::fromLatin1(column));
        return v.isNull() ? u"<null>"_s : v.toDecimal().toString(2);
    }
    // The next item search picks `code`; a null code closes it without a choice.
    void answerSearch(const QString &code)
    {
        user.modal().on(u"w_browse"_s, [code](rt::Window &w) {
            if (code.isNull())
                w.Close();
            else
                masters::testing::pick(w, code);
        });
    }
    // The rows of a query, each as its columns joined with '|', rows joined with ", ".
    QString rows(const QString &sql)
    {
        const std::optional<QStringList> found = rt::testing::queryRows(sqlca, sql, u"<null>"_s);
        return found ? found->join(u", "_s) : u"<error: "_s + sqlca.SQLErrText() + u'>';
    }
    QStringList books() { return posting::testing::booksCheck(db.transaction(), {}, openings); }
    // The stock and balances the test's data begins with, which its postings must then move
    // together with their rows; a test that lays more data of its own takes them again.
    void openBooks() { openings = posting::testing::openingFigures(db.transaction()); }
    posting::testing::Openings openings;
};

} // namespace stock_setup::testing
