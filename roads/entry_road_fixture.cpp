/*
 * Seeds the small trading database the entry roads start from and answers, in a fixed order, the
 * message boxes that follow a save. A road runs SetUp, may choose the display mode, types its
 * document, then passes through expectSavedAndPosted and compares books() with an empty list. The
 * steps assert fatally inside void helpers, so callers wrap them in ASSERT_NO_FATAL_FAILURE to
 * stop as well.
 */
#include "roads/entry_road_fixture.h"

#include "core/ini_file.h"
#include "posting/testing/books_check.h"

using namespace Qt::StringLiterals;

namespace roads {

void EntryRoadFixture::SetUp()
{
    RoadFixture::SetUp();
    // A fatal assertion in the base returns only from the base, so without this check the seeding
    // would run on a failed setup.
    if (HasFatalFailure())
        return;
    addUser(u"ADMIN"_s, adminPassword());
    // Each item's stock on hand equals its opening layer, and the layer's amount is quantity times
    // cost: NAIL 20 at 1.5 is 30, GLUE 10 at 4 is 40. Change these together.
    exec({
        u"INSERT INTO supplier (s_supplier_code, s_supplier_name, s_address_1, d_balance) VALUES"
        " ('S001', 'Acme Hardware', '12 Main St', 0)"_s,
        u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES ('C001', 'Cora Reyes', 0)"_s,
        u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store')"_s,
        u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost,"
        " d_current_selling_price, d_stock_on_hand) VALUES"
        " ('NAIL', 'Nails 2in', 'BOX', 1.5, 2.5, 20), ('GLUE', 'Wood glue', 'BTL', 4, 6, 10)"_s,
        // Opening stock, so an issue has layers to take from.
        u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date, s_ref_tran_no,"
        " c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no) VALUES"
        " ('BEG0000001', 1, 'NAIL', 'MAIN', '2024-01-02 00:00:00', 'BEG0000001', 'B', 'I', 20, 20, 1.5, 30,"
        " 'BEG0000001'),"
        " ('BEG0000001', 2, 'GLUE', 'MAIN', '2024-01-02 00:00:00', 'BEG0000001', 'B', 'I', 10, 10, 4, 40,"
        " 'BEG0000001')"_s,
    });
    systemSettings("defaultloc=MAIN\n");
}

void EntryRoadFixture::displayMode(bool basic)
{
    ASSERT_EQ(rt::setProfileString(u"settings.ini"_s, u"global"_s, u"showbasic"_s, basic ? u"yes"_s : u"no"_s), 1);
}

void EntryRoadFixture::expectMessage(const QString &code, const QString &keys)
{
    QString title;
    ASSERT_TRUE(answer(keys, &title));
    // Compared as std::string so that a mismatch prints readable text.
    ASSERT_EQ(title.toStdString(), code.toStdString());
}

void EntryRoadFixture::expectSavedAndPosted(const QString &postingSays)
{
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000013"_s));
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000016"_s));
    // With no code given no box is expected here; an extra one would fail the next step by its
    // title.
    if (!postingSays.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(expectMessage(postingSays));
    }
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000035"_s, u"Escape"_s));
}

QStringList EntryRoadFixture::books()
{
    // Receiving and supplier delivery each have two entries, one against accounts_payable and one
    // against inventory.
    return posting::testing::booksCheck(
        db(), {{u"receiving_hdr"_s, u"accounts_payable"_s, u"RCV"_s, u"d_total_amount"_s},
               {u"receiving_hdr"_s, u"inventory"_s, u"RCV"_s, u"d_total_amount"_s},
               {u"issuance_hdr"_s, u"inventory"_s, u"ISS"_s, u"d_total_amount"_s, u"d_amount"_s, u"O"_s, true},
               {u"supplier_po_entry_hdr"_s, u"accounts_payable"_s, u"PO"_s, u"d_total_amount"_s},
               {u"supplier_delivery_hdr"_s, u"accounts_payable"_s, u"SDR"_s, u"d_total_amount"_s},
               {u"supplier_delivery_hdr"_s, u"inventory"_s, u"SDR"_s, u"d_total_amount"_s}});
}

} // namespace roads
