// Receiving and issuance typed at on a real desk, in both display modes: a header and lines,
// saved and posted, then a second document after New Form on the posted one; what was typed
// must be what is stored, and the books must hold.
#include "roads/entry_road_fixture.h"
#include "testing/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// One stop of a line's Tab sequence: the column, and what is typed there ("" passes through).
struct Stop
{
    const char16_t *column = nullptr;
    const char16_t *text = nullptr;
};

struct EntryForm
{
    std::string name;
    const char16_t *sheet;
    const char16_t *openKeys; // the menu's keys; empty: opened by class name
    const char16_t *openedIn; // "dw.column" where the caret stands on a new form
    const char16_t *party;    // the header's supplier or customer code column
    const char16_t *partyCode;
    const char16_t *newLineKey; // leaves the last field of a line and adds the next one
    Stop lines[2][4];           // two lines, each up to four stops in Tab order
    const char16_t *headerSql;  // party|ref form no|terms|status|total of each document, oldest first
    const char16_t *linesSql;   // party|item|quantity|cost|amount of each line
    const char16_t *total;      // of each document
    const char16_t *storedLines[2];
    const char16_t *stock[2]; // item|stock on hand, after both documents
    bool basic = false;       // settings.ini [global] showbasic
};

void PrintTo(const EntryForm &form, std::ostream *out)
{
    *out << form.name;
}

const EntryForm kReceiving{
    .name = "Receiving",
    .sheet = u"w_receiving_entry",
    .openKeys = u"ctrl+2",
    .openedIn = u"dw_2.dt_date",
    .party = u"s_supplier_code",
    .partyCode = u"S001",
    .newLineKey = u"Tab",
    .lines = {{{u"s_item_code", u"NAIL"}, {u"d_qty", u"5"}, {u"d_unit_cost", u"1.5"}},
              {{u"s_item_code", u"GLUE"}, {u"d_qty", u"2"}, {u"d_unit_cost", u"4"}}},
    .headerSql = u"SELECT s_supplier_code, COALESCE(s_ref_form_no, ''), COALESCE(s_terms, ''), c_status,"
                 u" d_total_amount FROM receiving_hdr ORDER BY s_tran_no",
    .linesSql = u"SELECT h.s_supplier_code, d.s_item_code, d.d_qty, d.d_unit_cost,"
                u" d.d_amount FROM receiving_dtl d JOIN receiving_hdr h ON h.s_tran_no = d.s_tran_no"
                u" ORDER BY d.s_tran_no, d.s_item_code",
    .total = u"15.5",
    .storedLines = {u"S001|GLUE|2|4|8", u"S001|NAIL|5|1.5|7.5"},
    .stock = {u"GLUE|14", u"NAIL|30"},
};

// The item name takes no typing: Tab passes over it.
const EntryForm kIssuance{
    .name = "Issuance",
    .sheet = u"w_issuance_entry",
    .openKeys = u"",
    .openedIn = u"dw_1.s_item_code",
    .party = u"s_customer_code",
    .partyCode = u"C001",
    .newLineKey = u"Return",
    .lines = {{{u"s_item_code", u"NAIL"}, {u"d_qty", u"3"}, {u"d_issued_cost", u"2.75"}},
              {{u"s_item_code", u"GLUE"}, {u"d_qty", u"1"}, {u"d_issued_cost", u"6.5"}}},
    .headerSql = u"SELECT s_customer_code, COALESCE(s_ref_form_no, ''), COALESCE(s_terms, ''), c_status,"
                 u" d_total_amount FROM issuance_hdr ORDER BY s_tran_no",
    .linesSql = u"SELECT h.s_customer_code, d.s_item_code, d.d_qty, d.d_issued_cost,"
                u" d.d_amount FROM issuance_dtl d JOIN issuance_hdr h ON h.s_tran_no = d.s_tran_no"
                u" ORDER BY d.s_tran_no, d.s_item_code",
    .total = u"14.75",
    .storedLines = {u"C001|GLUE|1|6.5|6.5", u"C001|NAIL|3|2.75|8.25"},
    .stock = {u"GLUE|8", u"NAIL|14"},
};

EntryForm inMode(EntryForm form, bool basic)
{
    form.name += basic ? "Basic" : "Advanced";
    form.basic = basic;
    return form;
}

QStringList texts(const char16_t *const (&list)[2])
{
    return {QString::fromUtf16(list[0]), QString::fromUtf16(list[1])};
}

class StockEntryRoad : public roads::EntryRoadFixture, public ::testing::WithParamInterface<EntryForm>
{
protected:
    void SetUp() override
    {
        EntryRoadFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(displayMode(GetParam().basic));
    }

    static QString dwOf(const QString &field) { return field.section(u'.', 0, 0); }
    static QString columnOf(const QString &field) { return field.section(u'.', 1); }

    // The lines, typed as soon as the key or click that sends the caret to the first line's
    // item code is given, as a typist does: each later stop waited for, typed, and left by
    // Tab, the last one of a line by the key that adds a line, or, with `saveAtOnce`, the
    // document's last value saved by F2 while it is still being typed.
    void typeLines(const EntryForm &f, bool saveAtOnce)
    {
        for (int line = 0; line < 2; ++line) {
            const int row = line + 1;
            int last = 0;
            while (last + 1 < 4 && f.lines[line][last + 1].column)
                ++last;
            for (int i = 0; i <= last; ++i) {
                const Stop &stop = f.lines[line][i];
                if (row > 1 || i > 0) {
                    ASSERT_TRUE(waitForField(u"dw_1"_s, QString::fromUtf16(stop.column), row));
                }
                const QString text = QString::fromUtf16(stop.text);
                if (!text.isEmpty())
                    i == 0 ? type(text) : retype(text);
                if (i < last)
                    key(u"Tab"_s);
                else if (line == 1 && saveAtOnce)
                    key(u"F2"_s);
                else
                    key(QString::fromUtf16(f.newLineKey));
            }
        }
        if (!saveAtOnce) {
            ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_item_code"_s, 3));
            key(u"F2"_s);
        }
    }
};

TEST_P(StockEntryRoad, TypedHeaderAndLinesAreStoredAndPostedTwiceInARow)
{
    const EntryForm f = GetParam();
    const QString party = QString::fromUtf16(f.party);
    const QString code = QString::fromUtf16(f.partyCode);
    const QString total = QString::fromUtf16(f.total);
    const QString openedIn = QString::fromUtf16(f.openedIn);
    const QString openKeys = QString::fromUtf16(f.openKeys);
    ASSERT_TRUE(start(openKeys.isEmpty() ? QString::fromUtf16(f.sheet) : QString()));
    ASSERT_TRUE(signIn());
    if (!openKeys.isEmpty())
        key(openKeys);
    ASSERT_TRUE(waitForSheet(QString::fromUtf16(f.sheet)));
    ASSERT_TRUE(waitForField(dwOf(openedIn), columnOf(openedIn)));

    // The first document. In the advanced mode the terms are typed first, and the reference
    // form number, once typed, sends the caret on to the first line's item code.
    if (!f.basic) {
        ASSERT_TRUE(click(u"dw_2"_s, u"s_terms"_s));
        ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_terms"_s));
        type(u"30 days"_s);
    }
    ASSERT_TRUE(click(u"dw_2"_s, party));
    ASSERT_TRUE(waitForField(u"dw_2"_s, party));
    type(code);
    key(u"Tab"_s);
    if (f.basic) {
        ASSERT_TRUE(click(u"dw_1"_s, u"s_item_code"_s, 1));
    } else {
        ASSERT_TRUE(click(u"dw_2"_s, u"s_ref_form_no"_s));
        ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_ref_form_no"_s));
        type(u"INV-9"_s);
        key(u"Tab"_s);
    }
    ASSERT_NO_FATAL_FAILURE(typeLines(f, false));
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());
    const QString first = code + (f.basic ? u"|||CL|"_s : u"|INV-9|30 days|CL|"_s) + total;
    ASSERT_TRUE(waitForRows(QString::fromUtf16(f.headerSql), {first}));

    // New Form on the posted document; a click in the party code, Tab, a click in the first
    // line's item code, each typed into at once, and F2 while the last value is being typed.
    key(u"F3"_s);
    ASSERT_TRUE(waitForField(dwOf(openedIn), columnOf(openedIn)));
    ASSERT_TRUE(click(u"dw_2"_s, party));
    type(code);
    key(u"Tab"_s);
    ASSERT_TRUE(click(u"dw_1"_s, u"s_item_code"_s, 1));
    ASSERT_NO_FATAL_FAILURE(typeLines(f, true));
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());

    ASSERT_TRUE(waitForRows(QString::fromUtf16(f.headerSql), {first, code + u"|||CL|"_s + total}));
    EXPECT_EQ(rows(QString::fromUtf16(f.linesSql)), texts(f.storedLines) + texts(f.storedLines));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s), texts(f.stock));
    EXPECT_EQ(books(), QStringList());
}

std::string formName(const ::testing::TestParamInfo<EntryForm> &form)
{
    return form.param.name;
}

const EntryForm kForms[] = {inMode(kReceiving, false), inMode(kReceiving, true), inMode(kIssuance, false),
                            inMode(kIssuance, true)};
INSTANTIATE_TEST_SUITE_P(Forms, StockEntryRoad, ::testing::ValuesIn(kForms), formName);

} // namespace
