#pragma once
// The time-tracking sheet over the sales fixture's database (walk-in customer and default
// location in app.ini, so the service sales form can sell an entry), with the services
//   SV1 "Computer rental" 20, SV2 "Scanning" 15.
// Entries are stored with entry(); the sheet opens as the main menu opens it.
#include "core/message.h"
#include "db/transaction.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "testing/data_window_driver.h"
#include "transaction/sales/testing/sales_test_fixture.h"
#include "transaction/time_tracking/w_time_tracking.h"
#include "ui/menu.h"
#include "ui/menu_item.h"
#include "ui/window_open.h"
#include "utility/w_browse.h"
#include "window/sheet/sheet_control.h"
#include "window/sheet/testing/sheet_test_fixture.h"

namespace time_tracking::testing {

using namespace Qt::StringLiterals;

class TimeTrackingFixture : public sales::testing::SalesFixture
{
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        g_i_post_all = 0;
        exec({u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES"
              " ('SV1', 'Computer rental', 20), ('SV2', 'Scanning', 15)"_s});
    }
    void TearDown() override
    {
        SalesFixture::TearDown();
        g_i_post_all = 0;
    }

    // A stored entry.
    void entry(const QString &no, const QDateTime &when, const QString &service, const QString &amount,
               const QString &status, const QString &in = u"09:00"_s, const QString &out = u"10:00"_s)
    {
        exec({u"INSERT INTO service_time_tracking_entry (s_tran_no, dt_date, s_service_code, dt_time_in, "
              "dt_time_out, d_amount, c_status) VALUES ('%1', '%2', %3, '1900-01-01 %4:00', "
              "'1900-01-01 %5:00', %6, '%7')"_s.arg(no, when.toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                                    service.isNull() ? u"NULL"_s : u"'"_s + service + u"'"_s, in, out,
                                                    amount, status)});
    }

    w_time_tracking *open()
    {
        frame->uf_open_window(u"w_time_tracking"_s);
        sheet = qobject_cast<w_time_tracking *>(frame->GetActiveSheet());
        rt::Yield();
        return sheet;
    }
    uo_dw &grid() { return *sheet->dw_1; }

    QString item(int row, const char *column)
    {
        const rt::Value v = grid().GetItemString(row, QString::fromLatin1(column));
        return v.isNull() ? u"<null>"_s : v.toString();
    }
    // An expression over the row, as text.
    QString shown(int row, const char *column)
    {
        const rt::Value v = grid().store().evaluate(QString::fromLatin1(column), row);
        return v.isNull() ? u"<null>"_s : v.toString();
    }
    QString timeOf(int row, const char *column)
    {
        const rt::Value v = grid().GetItemDateTime(row, QString::fromLatin1(column));
        return v.isNull() ? u"<null>"_s : v.toDateTime().time().toString(u"HH:mm"_s);
    }
    QString status(int row) { return item(row, "c_status"); }
    QString statuses()
    {
        QStringList out;
        for (int row = 1; row <= grid().RowCount(); ++row)
            out << status(row);
        return out.join(u' ');
    }

    // The user's keys into the grid; the posted work runs afterwards.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        rt::testing::pressKey(grid(), key, modifiers);
        rt::Yield();
    }
    // Types into column of row (an empty text clears it) and leaves the cell with Tab.
    void type(int row, const char *column, const QString &text)
    {
        grid().ScrollToRow(row);
        grid().SetColumn(QString::fromLatin1(column));
        rt::testing::typeText(grid(), text);
        if (text.isEmpty())
            rt::testing::pressKey(grid(), Qt::Key_Backspace);
        press(Qt::Key_Tab);
    }

    QString stored(const QString &no, const char *columns)
    {
        return rows(u"SELECT %1 FROM service_time_tracking_entry WHERE s_tran_no = '%2'"_s.arg(
            QString::fromLatin1(columns), no));
    }

    // The next lookup window chooses the row whose returned column holds `value`; a null value
    // closes it without a choice.
    void answerLookup(const QString &className, const QString &value)
    {
        user.modal().on(className, [value](rt::Window &w) {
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

    QPointer<w_time_tracking> sheet;
};

} // namespace time_tracking::testing
