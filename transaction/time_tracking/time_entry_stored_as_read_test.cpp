// Two programs on one database: this one's time log has read a saved entry, the other then sells,
// changes or deletes it. Whatever this sheet then does to the entry (its amount, its service, a
// Delete Row), the save is refused naming the entry, nothing of the save is written (another
// entry's change in it neither), and the sheet shows the entry as it is stored, keeping what
// was typed into the other entry for the next save.
#include "transaction/time_tracking/testing/time_tracking_test_fixture.h"

#include "transaction/time_tracking/time_entry_sale.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

enum class Elsewhere { SoldByItsPosting, SoldByAPlainUpdate, AmountChanged, Deleted };
enum class Here { ChangeAmount, ChangeService, DeleteRow };

struct StoredAsReadCase
{
    const char *label;
    Elsewhere elsewhere;
    Here here;
    // The entry as the other program left it ("" gone): status, service, amount.
    const char *stored;
};

class TimeEntryStoredAsRead : public time_tracking::testing::TimeTrackingFixture,
                              public ::testing::WithParamInterface<StoredAsReadCase>
{
protected:
    void SetUp() override
    {
        TimeTrackingFixture::SetUp();
        const QDateTime today(gnv_misc->get_date_time().date(), QTime(8, 0));
        entry(u"TTE0000001"_s, today, u"SV1"_s, u"50"_s, u"SV"_s, u"10:00"_s, u"11:00"_s);
        entry(u"TTE0000002"_s, today, u"SV2"_s, u"0"_s, u"SV"_s, u"12:00"_s, u"12:30"_s);
        exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'TTE0000010' WHERE s_form_name = 'TTE'"_s});
    }

    // The other program, on its own connection.
    void actElsewhere(Elsewhere what)
    {
        const std::unique_ptr<rt::Transaction> other = db.connectAnother();
        const QString entry = u"TTE0000001"_s;
        switch (what) {
        case Elsewhere::SoldByItsPosting:
            ASSERT_EQ(time_tracking::closeSoldEntry(*other, entry), time_tracking::EntryClosing::Closed);
            break;
        case Elsewhere::SoldByAPlainUpdate:
            ASSERT_EQ(other->execute(u"UPDATE service_time_tracking_entry SET c_status = 'CL' WHERE s_tran_no = ?"_s,
                                     {entry}),
                      0);
            break;
        case Elsewhere::AmountChanged:
            ASSERT_EQ(other->execute(u"UPDATE service_time_tracking_entry SET d_amount = 60 WHERE s_tran_no = ?"_s,
                                     {entry}),
                      0);
            break;
        case Elsewhere::Deleted:
            ASSERT_EQ(other->execute(u"DELETE FROM service_time_tracking_entry WHERE s_tran_no = ?"_s, {entry}), 0);
            break;
        }
        ASSERT_EQ(other->commit(), 0);
    }

    int rowOf(const QString &entry)
    {
        for (int row = 1; row <= grid().RowCount(); ++row) {
            if (item(row, "s_tran_no") == entry)
                return row;
        }
        return 0;
    }
    void at(const QString &entry, const char *column)
    {
        grid().ScrollToRow(rowOf(entry));
        grid().SetColumn(QString::fromLatin1(column));
    }
    QString shownEntry(const QString &entry)
    {
        const int row = rowOf(entry);
        return row == 0 ? QString()
                        : status(row) + u'|' + item(row, "s_service_code") + u'|'
                              + QString::number(grid().GetItemDecimal(row, u"d_amount"_s).toDecimal().toDouble());
    }
    QString everyEntry()
    {
        return rows(u"SELECT s_tran_no, c_status, s_service_code, d_amount, dt_time_in, dt_time_out, dt_total_time"
                    " FROM service_time_tracking_entry ORDER BY s_tran_no"_s);
    }
};

TEST_P(TimeEntryStoredAsRead, IsNeverWrittenOverAndShowsAsStored)
{
    const StoredAsReadCase &c = GetParam();
    open();
    ASSERT_EQ(statuses(), u"SV SV OP"_s);
    user.modal().on(u"w_sales_services_entry"_s, [this](rt::Window &w) {
        user.prompter().answer(2);
        w.Close();
    });

    actElsewhere(c.elsewhere);
    const QString afterTheOtherProgram = everyEntry();

    // What this sheet does to the entry, with another entry's change in the same save.
    type(rowOf(u"TTE0000002"_s), "dt_time_out", u"12:45"_s);
    switch (c.here) {
    case Here::ChangeAmount:
        type(rowOf(u"TTE0000001"_s), "d_amount", u"70"_s);
        at(u"TTE0000001"_s, "d_amount");
        break;
    case Here::ChangeService:
        type(rowOf(u"TTE0000001"_s), "s_service_code", u"SV2"_s);
        at(u"TTE0000001"_s, "d_amount");
        break;
    case Here::DeleteRow:
        at(u"TTE0000001"_s, "d_amount");
        frame->ue_delete_row();
        ASSERT_EQ(rowOf(u"TTE0000001"_s), 0);
        at(u"TTE0000002"_s, "d_amount");
        break;
    }
    user.prompter().answer(1);
    user.prompter().answer(1);
    press(Qt::Key_F2);

    EXPECT_EQ(everyEntry(), afterTheOtherProgram) << "nothing of the save is written";
    ASSERT_EQ(askedCodes(), (QStringList{u"SYS0000010"_s, u"SYS0000019"_s}));
    EXPECT_EQ(user.prompter().asked().last().extras, QStringList{u"TTE0000001"_s}) << "the entry is named";
    EXPECT_EQ(shownEntry(u"TTE0000001"_s), QString::fromLatin1(c.stored)) << "shown as stored";
    EXPECT_EQ(timeOf(rowOf(u"TTE0000002"_s), "dt_time_out"), u"12:45"_s) << "the other entry's change is kept";
    EXPECT_EQ(status(grid().RowCount()), u"OP"_s) << "an open row for the next entry";
    EXPECT_EQ(user.modal().opened(), QStringList()) << "nothing sold";
    EXPECT_FALSE(sqlca.inTransaction());

    // The change kept is saved by the next save, and the entry stays as the other program left it.
    at(u"TTE0000002"_s, "d_amount");
    press(Qt::Key_F2);
    EXPECT_EQ(askedCodes().size(), 2);
    EXPECT_EQ(stored(u"TTE0000002"_s, "substr(dt_time_out, 12, 5)"), u"12:45"_s);
    EXPECT_EQ(stored(u"TTE0000001"_s, "c_status || '|' || s_service_code || '|' || d_amount"),
              QString::fromLatin1(c.stored));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    OtherProgramThenThisSheet, TimeEntryStoredAsRead,
    ::testing::Values(
        StoredAsReadCase{"sold_then_amount_changed", Elsewhere::SoldByItsPosting, Here::ChangeAmount, "CL|SV1|50"},
        StoredAsReadCase{"sold_then_service_changed", Elsewhere::SoldByItsPosting, Here::ChangeService, "CL|SV1|50"},
        StoredAsReadCase{"sold_then_deleted", Elsewhere::SoldByItsPosting, Here::DeleteRow, "CL|SV1|50"},
        StoredAsReadCase{"closed_by_update_then_amount_changed", Elsewhere::SoldByAPlainUpdate, Here::ChangeAmount,
                         "CL|SV1|50"},
        StoredAsReadCase{"closed_by_update_then_service_changed", Elsewhere::SoldByAPlainUpdate, Here::ChangeService,
                         "CL|SV1|50"},
        StoredAsReadCase{"closed_by_update_then_deleted", Elsewhere::SoldByAPlainUpdate, Here::DeleteRow, "CL|SV1|50"},
        StoredAsReadCase{"amount_changed_then_service_changed", Elsewhere::AmountChanged, Here::ChangeService,
                         "SV|SV1|60"},
        StoredAsReadCase{"amount_changed_then_deleted", Elsewhere::AmountChanged, Here::DeleteRow, "SV|SV1|60"},
        StoredAsReadCase{"deleted_then_amount_changed", Elsewhere::Deleted, Here::ChangeAmount, ""}),
    [](const auto &p) { return std::string(p.param.label); });
// clang-format on

} // namespace
