// A document sheet's close box clicked while a header field is still being typed in: the click
// asks whether to save. Cancelled by its key, the caret goes back to the field, and the next
// click, with the mouse not moved off the close box, asks again; "No" then closes the sheet
// with nothing stored.
#include "roads/entry_road_fixture.h"

using namespace Qt::StringLiterals;

namespace {

struct ClosedSheet
{
    const char *name;
    const char16_t *sheet;
    const char16_t *opensIn; // the column the caret stands in once the sheet is up
    const char16_t *typedIn; // the header column typed in before the close box is clicked
    const char16_t *typed;
    const char16_t *stored; // counts what the sheet would have stored
};

void PrintTo(const ClosedSheet &sheet, std::ostream *out)
{
    *out << sheet.name;
}

class SheetCloseRoad : public roads::EntryRoadFixture, public ::testing::WithParamInterface<ClosedSheet>
{
protected:
    void SetUp() override
    {
        EntryRoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec({u"INSERT INTO misc_payables_master (s_misc_ap_code, s_description) VALUES ('P1', 'Power company')"_s});
        // Every header field shown.
        ASSERT_NO_FATAL_FAILURE(displayMode(false));
    }

    // Clicks the close box and answers the question it must bring with `keys`.
    void closeBoxAsks(const QString &keys)
    {
        const QString sheet = QString::fromUtf16(GetParam().sheet);
        ASSERT_TRUE(click(u"close:"_s + sheet));
        QString asked;
        ASSERT_TRUE(answer(keys, &asked));
        ASSERT_EQ(asked.toStdString(), "SYS0000002");
    }
};

TEST_P(SheetCloseRoad, EveryClickOnTheCloseBoxAsksWhetherToSave)
{
    const ClosedSheet &s = GetParam();
    const QString sheet = QString::fromUtf16(s.sheet);
    const QString column = QString::fromUtf16(s.typedIn);
    const QString typed = QString::fromUtf16(s.typed);
    ASSERT_TRUE(start(sheet));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitForSheet(sheet));
    ASSERT_TRUE(waitFor([&](const roads::Desk &d) { return d[u"column"_s] == QString::fromUtf16(s.opensIn); },
                        u"the caret in the sheet's first field"_s));
    ASSERT_TRUE(click(u"dw_2"_s, column));
    ASSERT_TRUE(waitForField(u"dw_2"_s, column));
    type(typed);
    ASSERT_TRUE(waitFor([&](const roads::Desk &d) { return d[u"text"_s] == typed; }, u"the value being typed"_s));

    ASSERT_NO_FATAL_FAILURE(closeBoxAsks(u"Escape"_s)); // Cancel
    ASSERT_TRUE(waitFor([&](const roads::Desk &d) { return d[u"sheet"_s] == sheet && d[u"window"_s] == sheet; },
                        u"the keyboard back on the sheet"_s));
    ASSERT_NO_FATAL_FAILURE(closeBoxAsks(u"n"_s)); // No
    EXPECT_TRUE(waitFor([&](const roads::Desk &d) { return d[u"sheet"_s] != sheet; }, u"the sheet to close"_s));
    EXPECT_EQ(rows(QString::fromUtf16(s.stored)), QStringList{u"0"_s});
}

// clang-format off
const ClosedSheet kSheets[] = {
    {"MiscPayables", u"w_misc_payables_entry", u"dt_date", u"s_terms", u"30 days",
     u"SELECT count(*) FROM misc_payables_hdr"},
    {"PurchaseOrder", u"w_supplier_po", u"s_supplier_code", u"s_supplier_code", u"S001",
     u"SELECT count(*) FROM supplier_po_entry_hdr"},
    // The reference number, once accepted, sends the caret on to the lines.
    {"Receiving", u"w_receiving_entry", u"dt_date", u"s_ref_form_no", u"INV-7", u"SELECT count(*) FROM receiving_hdr"},
};
// clang-format on

std::string sheetName(const ::testing::TestParamInfo<ClosedSheet> &sheet)
{
    return sheet.param.name;
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetCloseRoad, ::testing::ValuesIn(kSheets), sheetName);

} // namespace
