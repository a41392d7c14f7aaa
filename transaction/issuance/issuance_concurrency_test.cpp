// Two clerks issue the last units of one item at once: one works the issuance form on this
// program's connection, the other a second program on a connection (and thread) of its own,
// posting its issuances under the same rules. The postings run one after the other: the form
// waits for the other's write lock, then reads the layers as they are stored, so stock is never
// issued twice, no change of a layer, the stock on hand or the balance is lost, and a clerk who
// comes second to the last units is told so with nothing written. The books hold.
#include "transaction/issuance/testing/issuance_test_fixture.h"

#include "dw/data_store.h"
#include "dw/definition_registry.h"
#include "posting/cost_layers.h"
#include "posting/running_figures.h"
#include "services/nv_misc.h"
#include "testing/test_server.h"

#include <QDateTime>
#include <atomic>
#include <functional>
#include <map>
#include <thread>

namespace issuancetest {
namespace {

// The other clerk's program: each issue is one posted document of one line for C001, written in
// one transaction that takes the write lock before it reads the layers, and moves the layers,
// the stock on hand and the balance relative to what is stored.
class OtherClerk
{
public:
    explicit OtherClerk(QString databasePath) : m_path(std::move(databasePath))
    {
        for (const char *name : {"dw_check_inv", "dw_inventory"})
            m_definitions[QString::fromLatin1(name)] = rt::DefinitionRegistry::find(QString::fromLatin1(name));
    }

    // Runs `work` on a connection of its own; returns its failures, if any.
    QString run(const std::function<void(OtherClerk &)> &work)
    {
        rt::Transaction tx;
        rt::testing::pointAt(tx, m_path);
        tx.busyTimeoutMs = 20000;
        if (tx.connect() != 0)
            return tx.SQLErrText();
        nv_misc numbering(tx, nv_misc::PasswordCost::Minimum);
        m_tx = &tx;
        m_numbering = &numbering;
        work(*this);
        m_tx = nullptr;
        m_numbering = nullptr;
        tx.disconnect();
        return m_failures;
    }

    // 1 posted and committed; 0 short of stock, nothing written; -1 failed (noted).
    int issue(const QString &item, int qty, const QString &price, const std::function<void()> &beforeCommit = {})
    {
        std::map<QString, rt::DataStore> stores;
        for (const auto &[name, def] : m_definitions) {
            stores[name].setDataObject(*def);
            stores[name].setTransaction(m_tx);
        }
        const int result = post(stores, item, qty, price, beforeCommit);
        if (result != 1)
            m_tx->rollback();
        return result;
    }

private:
    int post(std::map<QString, rt::DataStore> &s, const QString &item, int qty, const QString &price,
             const std::function<void()> &beforeCommit)
    {
        if (m_tx->begin() != 0)
            return fail(m_tx->SQLErrText());
        const QString number = m_numbering->get_next_tran_no(u"ISS"_s);
        const rt::Decimal cost = *rt::Decimal::parse(price);
        const rt::Decimal total = cost * rt::Decimal(qty);
        posting::AllocationRows taken;
        const posting::AllocationResult allocated = posting::allocateLayers(s[u"dw_check_inv"_s], item, rt::Value(cost),
                                                                            rt::Value(qty), taken);
        if (allocated.code == 1)
            return 0;
        if (allocated.code != 0 || number.isEmpty())
            return fail(allocated.arg);
        const rt::Value now(QDateTime(QDate(2026, 12, 2), QTime(12, 0)));
        QString error;
        rt::DataStore &rowsOut = s[u"dw_inventory"_s];
        for (const posting::AllocationRow &r : taken) {
            const int row = rowsOut.insertRow(0);
            rowsOut.setItem(row, u"s_system_tran_no"_s, rt::Value(m_numbering->get_next_tran_no(u"SYS"_s)));
            rowsOut.setItem(row, u"i_no"_s, rt::Value(row));
            rowsOut.setItem(row, u"s_item_code"_s, rt::Value(item));
            rowsOut.setItem(row, u"s_location_code"_s, rt::Value(u"MAIN"_s));
            rowsOut.setItem(row, u"dt_date"_s, now);
            rowsOut.setItem(row, u"s_ref_tran_no"_s, rt::Value(number));
            rowsOut.setItem(row, u"c_type"_s, rt::Value(u"ISS"_s));
            rowsOut.setItem(row, u"c_in_out"_s, rt::Value(u"O"_s));
            rowsOut.setItem(row, u"d_qty"_s, rt::Value(r.d_qty));
            rowsOut.setItem(row, u"d_remaining_qty"_s, rt::Value(0));
            rowsOut.setItem(row, u"d_unit_cost"_s, rt::Value(cost));
            rowsOut.setItem(row, u"d_amount"_s, rt::Value(cost * r.d_qty));
            rowsOut.setItem(row, u"s_ref_rcv_no"_s, rt::Value(r.s_ref_rcv_no));
            if (!posting::moveFigure(*m_tx, posting::Figure::LayerRemaining,
                                     {rt::Value(r.s_system_tran_no), rt::Value(r.i_no), rt::Value(item)},
                                     rt::Value(-r.d_qty), &error))
                return fail(error);
        }
        if (!posting::moveFigure(*m_tx, posting::Figure::StockOnHand, {rt::Value(item)}, rt::Value(-qty), &error)
            || !posting::moveFigure(*m_tx, posting::Figure::CustomerBalance, {rt::Value(u"C001"_s)}, rt::Value(total),
                                    &error))
            return fail(error);
        if (m_tx->execute(u"INSERT INTO issuance_hdr (s_tran_no, dt_date, s_customer_code, s_location_code, "
                          u"d_total_amount, c_status) VALUES (?, '2026-12-02 12:00:00', 'C001', 'MAIN', ?, 'CL')"_s,
                          {number, rt::Value(total).toVariant()})
                != 0
            || m_tx->execute(u"INSERT INTO issuance_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_issued_cost, "
                             u"d_amount) VALUES (?, ?, ?, 1.5, ?, ?)"_s,
                             {number, item, qty, rt::Value(cost).toVariant(), rt::Value(total).toVariant()})
                   != 0)
            return fail(m_tx->SQLErrText());
        for (auto &[name, store] : s) {
            if (store.update() != 1)
                return fail(name + u": "_s + store.lastError() + u" "_s + m_tx->SQLErrText());
        }
        if (beforeCommit)
            beforeCommit();
        if (m_tx->commit() != 0)
            return fail(m_tx->SQLErrText());
        return 1;
    }
    int fail(const QString &why)
    {
        m_failures += why + u'\n';
        return -1;
    }

    QString m_path;
    std::map<QString, const rt::Definition *> m_definitions;
    rt::Transaction *m_tx = nullptr;
    nv_misc *m_numbering = nullptr;
    QString m_failures;
};

class TwoClerks : public IssuanceFixture
{
protected:
    // The form's clerk types an issue of `qty` nails for C001 into a new document and saves it,
    // which leads into its posting.
    void issueThroughTheForm(const QString &qty)
    {
        sheet->ue_new_form();
        rt::Yield();
        fill(u"C001"_s, {{u"NAIL"_s, qty}});
        sheet->ue_update();
        rt::Yield();
    }
};

struct Race
{
    const char *name;
    QString open;        // units the layers hold
    QString formOutcome; // the form's questions after the other clerk's 3 units
    QString outRows;     // count and quantity of the stock rows written
};

TEST_F(TwoClerks, TheFormWaitsForTheOtherPostingThenTakesWhatIsLeftOrIsToldItIsShort)
{
    const Race races[] = {
        {"three left: the other clerk takes them, the form is short", u"3"_s, u"SYS0000016, SYS0000017 Nails 2in"_s,
         u"1|3"_s},
        {"six left: both post, one after the other", u"6"_s, u"SYS0000016, SYS0000035"_s, u"2|6"_s},
    };
    for (const Race &race : races) {
        SCOPED_TRACE(race.name);
        exec({u"DELETE FROM inventory"_s, u"DELETE FROM issuance_dtl"_s, u"DELETE FROM issuance_hdr"_s,
              u"UPDATE item_master SET d_stock_on_hand = %1 WHERE s_item_code = 'NAIL'"_s.arg(race.open),
              u"UPDATE customer SET d_balance = 100"_s});
        layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, race.open, race.open);
        storeDocument(u"ISS0000050"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"3"_s, u"2.5"_s}});
        openBooks();
        ASSERT_NE(open(), nullptr);
        sheet->ue_retrieve(u"ISS0000050"_s);

        // The other clerk's posting holds the write lock, its rows written but not committed,
        // while this clerk posts.
        std::atomic<bool> holding{false};
        OtherClerk other(db.path());
        QString failures;
        int theirs = 0;
        std::thread thread([&] {
            failures = other.run([&](OtherClerk &clerk) {
                theirs = clerk.issue(u"NAIL"_s, 3, u"2.5"_s, [&] {
                    holding = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(400));
                });
            });
        });
        while (!holding)
            std::this_thread::yield();
        AnswersByCode answers({{u"SYS0000035"_s, 2}});
        sheet->ue_post_form();
        thread.join();

        EXPECT_EQ(failures, QString());
        EXPECT_EQ(theirs, 1);
        EXPECT_EQ(answers.asked.join(u", "_s), race.formOutcome);
        EXPECT_EQ(answers.askedUnderLock, QStringList());
        EXPECT_EQ(value(u"SELECT COUNT(*), SUM(d_qty) FROM inventory WHERE c_in_out = 'O'"_s), race.outRows);
        EXPECT_EQ(value(u"SELECT d_remaining_qty FROM inventory WHERE c_in_out = 'I'"_s),
                  QString::number(race.open.toInt() - 3 * race.outRows.left(1).toInt()));
        EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s),
                  value(u"SELECT d_remaining_qty FROM inventory WHERE c_in_out = 'I'"_s));
        EXPECT_EQ(value(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C001'"_s),
                  QString::number(100 + 7.5 * race.outRows.left(1).toInt()));
        EXPECT_EQ(books(), QStringList());
        EXPECT_FALSE(sqlca.inTransaction());
        sheet->closeWithoutQuery();
        rt::Yield();
    }
}

TEST_F(TwoClerks, IssuingTheLastUnitsAtOnceNeverIssuesAUnitTwiceOrLosesAChange)
{
    exec({u"UPDATE item_master SET d_stock_on_hand = 30 WHERE s_item_code = 'NAIL'"_s});
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"4"_s, u"4"_s);
    layer(u"SYS0000901"_s, u"NAIL"_s, u"2026-01-02"_s, u"11"_s, u"11"_s);
    layer(u"SYS0000902"_s, u"NAIL"_s, u"2026-01-03"_s, u"15"_s, u"15"_s);
    ASSERT_NE(open(), nullptr);

    std::atomic<bool> go{false};
    std::atomic<int> theirsPosted{0}, theirsShort{0};
    OtherClerk other(db.path());
    QString failures;
    std::thread thread([&] {
        failures = other.run([&](OtherClerk &clerk) {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < 20; ++i) {
                const int result = clerk.issue(u"NAIL"_s, 1, u"2.5"_s);
                if (result == 1)
                    ++theirsPosted;
                else if (result == 0)
                    ++theirsShort;
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
            }
        });
    });
    AnswersByCode answers({{u"SYS0000035"_s, 2}});
    go = true;
    for (int i = 0; i < 20; ++i)
        issueThroughTheForm(u"1"_s);
    thread.join();

    EXPECT_EQ(failures, QString());
    const int oursPosted =
        value(u"SELECT COUNT(*) FROM issuance_hdr WHERE c_status = 'CL' AND s_prepared_by = 'Admin'"_s).toInt();
    const int oursShort = int(answers.asked.count(u"SYS0000017 Nails 2in"_s));
    EXPECT_EQ(oursPosted + oursShort, 20) << qPrintable(answers.asked.join(u", "_s));
    EXPECT_EQ(oursPosted + theirsPosted, 30) << "every unit is issued once";
    EXPECT_EQ(oursShort + theirsShort, 10);
    EXPECT_GT(oursPosted, 0);
    EXPECT_GT(theirsPosted, 0);
    EXPECT_EQ(answers.askedUnderLock, QStringList());
    for (const QString &question : std::as_const(answers.asked))
        EXPECT_FALSE(question.startsWith(u"SYS0000004"_s) || question.startsWith(u"SYS0000010"_s)
                     || question.startsWith(u"SYS0000001"_s))
            << qPrintable(question);
    EXPECT_EQ(value(u"SELECT SUM(d_remaining_qty) FROM inventory WHERE c_in_out = 'I'"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C001'"_s), u"175"_s)
        << "30 issues of 2.50 raised the balance, none lost";
    EXPECT_EQ(value(u"SELECT COUNT(*), COUNT(DISTINCT s_tran_no) FROM issuance_hdr"_s),
              u"%1|%1"_s.arg(20 + theirsPosted))
        << "no number was given twice";
    EXPECT_EQ(books(), QStringList());
}

} // namespace
} // namespace issuancetest
