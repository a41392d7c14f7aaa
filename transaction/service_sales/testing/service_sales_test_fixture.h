#pragma once
// The service sale form as the time-tracking form opens it: modally, with a str_pass of one
// time entry, reading the form's result from the message object once it has closed. Over the
// sales fixture's database (walk-in customer "WALKIN", location "MAIN", items I1..I4, services
// S1 "Delivery" and S2 "Assembly"), with the service "SCAN" "Scanning" and the time entries
//   TTE0000001  SCAN, 2024-03-04, 09:05 to 14:30, 250
//   TTE0000002  SCAN, 2024-03-04, 00:00 to 01:15, 60
#include "services/str_pass.h"
#include "transaction/sales/testing/sales_test_fixture.h"
#include "transaction/service_sales/w_sales_services_entry.h"

#include <functional>

namespace service_sales::testing {

using namespace Qt::StringLiterals;

class ServiceSaleFixture : public sales::testing::SalesFixture
{
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        // The entries' table belongs to the time-tracking form; made here when this binary
        // does not carry it.
        exec(
            {u"CREATE TABLE IF NOT EXISTS service_time_tracking_entry (s_tran_no TEXT COLLATE NOCASE NOT NULL"
             " PRIMARY KEY, dt_date TEXT, s_service_code TEXT COLLATE NOCASE, dt_time_in TEXT, dt_time_out TEXT,"
             " dt_total_time TEXT, d_amount NUMERIC, c_status TEXT COLLATE NOCASE)"_s,
             u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES ('SCAN', 'Scanning', 50)"_s,
             u"INSERT INTO service_time_tracking_entry (s_tran_no, dt_date, s_service_code, dt_time_in, dt_time_out,"
             " d_amount, c_status) VALUES"
             " ('TTE0000001', '2024-03-04 00:00:00', 'SCAN', '2024-03-04 09:05:00', '2024-03-04 14:30:00', 250, 'SV'),"
             " ('TTE0000002', '2024-03-04 00:00:00', 'SCAN', '2024-03-04 00:00:00', '2024-03-04 01:15:00', 60, 'SV')"_s});
        g_i_post_all = 0;
    }
    void TearDown() override
    {
        g_i_post_all = 0;
        SalesFixture::TearDown();
    }

    static str_pass entry(const QString &number = u"TTE0000001"_s, const QString &amount = u"250"_s,
                          const QString &service = u"SCAN"_s)
    {
        return str_pass{number, amount, service, QDateTime(QDate(2024, 3, 4), QTime(0, 0))};
    }

    // Opens the form as the time-tracking form does and returns its result. `whileOpen` acts
    // for the user while the form waits (after its posted work has run; the sales fixture's
    // helpers then read and type into it); the form is then left to close by itself or,
    // still open, closed without its questions.
    double sell(const str_pass &pass, std::function<void(w_sales_services_entry &)> whileOpen = {})
    {
        form.clear();
        user.modal().on(u"w_sales_services_entry"_s, [this, whileOpen](rt::Window &w) {
            form = qobject_cast<w_sales_services_entry *>(&w);
            sheet = form.data();
            if (whileOpen && form)
                whileOpen(*form);
        });
        rt::message().clear();
        QPointer<rt::Window> opened;
        rt::OpenWithParm(opened, QVariant::fromValue(pass), u"w_sales_services_entry"_s, frame);
        return rt::message().numberParm;
    }

    // The form the last sell() opened, while it lives.
    QPointer<w_sales_services_entry> form;
};

} // namespace service_sales::testing
