// Where a window takes its first keys and a field checks what was typed into it, on a real desk:
// each path is typed twice, slowly (a person watching the screen, who waits for each window to
// show what it offers and pauses after every key) and in one stream with no pause at all, and
// both ways store the same rows and leave the focus in the same field.
//
//  - The sign-in window fills in the password it offers once its hash has been checked: keys
//    typed before that wait for it, so Return signs in with it and a password typed over it
//    replaces it.
//  - A master file opens with the caret in the field the first keys go into: the supplier's
//    drawn code, which fills its field, is passed over for the name, as the customer's locked
//    code is.
//  - The code grids of the README's first step save the row typed, not stopped by the new row
//    that Tab out of its last column adds, which stays for the next row typed after the save;
//    New Form on a master file starts the next record in its first field.
//  - An amount is checked when its field is left, not at each key: a place too many is told
//    once, with the field's label and the amount it keeps, and no digit goes astray meanwhile.
#include "roads/entry_road_fixture.h"
#include "services/nv_misc.h"

#include <QDate>
#include <QThread>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

enum class Pace { Slowly, InOneStream };

class WindowFieldsFixture : public roads::EntryRoadFixture
{
protected:
    void SetUp() override
    {
        EntryRoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The administrator still has the first password, hashed as the program hashes it: the
        // sign-in offers it only once the hash check, a good part of a second, has run.
        nv_misc misc(db());
        const QString hash = misc.encrypt(adminPassword());
        ASSERT_FALSE(hash.isEmpty());
        db().execute(u"UPDATE user_master SET s_password = ? WHERE s_user_name = 'ADMIN'"_s, {hash});
        ASSERT_EQ(db().commit(), 0) << qPrintable(db().SQLErrText());
    }

    bool slowly() const { return m_pace == Pace::Slowly; }

    // The keys of a path: "{F2}" a key by its xdotool name, any other step typed as it reads.
    static QStringList keyNames(const QStringList &steps)
    {
        QStringList keys;
        for (const QString &step : steps) {
            if (step.startsWith(u'{') && step.endsWith(u'}')) {
                keys << step.mid(1, step.size() - 2);
                continue;
            }
            for (const QChar c : step)
                keys << (c == u' ' ? u"space"_s : c == u'.' ? u"period"_s : c == u'-' ? u"minus"_s : QString(c));
        }
        return keys;
    }

    // Slowly, a pause after each key; else all of them in one stream.
    void typeKeys(const QStringList &steps)
    {
        const QStringList keys = keyNames(steps);
        QString out;
        if (!slowly()) {
            EXPECT_TRUE(xdesk().xdotool(QStringList{u"key"_s, u"--delay"_s, u"12"_s} + keys, &out)) << qPrintable(out);
            return;
        }
        constexpr int kPauseMs = 350;
        for (const QString &k : keys) {
            EXPECT_TRUE(xdesk().xdotool({u"key"_s, k}, &out)) << qPrintable(out);
            QThread::msleep(kPauseMs);
        }
    }

    // The field holding the focus once the program has settled: window, control, row, column,
    // what the field shows and the message box open, if any.
    QString focusNow()
    {
        QString seen;
        // The same reading twice, half a second apart, with the focus in a window of the
        // program (the window manager may take a moment to give it back after a box).
        waitFor(
            [&](const roads::Desk &d) {
                const QString now = QStringList{d[u"window"_s], d[u"dw"_s],   d[u"row"_s],
                                                d[u"column"_s], d[u"text"_s], d[u"modal"_s]}
                                        .join(u'|');
                const bool same = now == seen && !d[u"window"_s].isEmpty();
                seen = now;
                if (!same)
                    QThread::msleep(500);
                return same;
            },
            u"the focus to settle"_s);
        return seen;
    }

    Pace m_pace = Pace::Slowly;
};

std::string paceName(Pace pace)
{
    return pace == Pace::Slowly ? "Slowly" : "InOneStream";
}

// ---- the sign-in ----

struct SignInPath
{
    const char *name;
    const char16_t *typed; // before Return; nothing: Return alone
    bool signsIn;
};

class SignInTypedAheadRoad : public WindowFieldsFixture,
                             public ::testing::WithParamInterface<std::tuple<SignInPath, Pace>>
{
protected:
    void SetUp() override
    {
        m_pace = std::get<1>(GetParam());
        WindowFieldsFixture::SetUp();
    }
};

TEST_P(SignInTypedAheadRoad, ReturnSignsInWithTheOfferedPasswordAndATypedOneReplacesIt)
{
    const SignInPath path = std::get<0>(GetParam());
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_password"_s));
    // Watching the screen, the user waits for the password the window offers.
    if (slowly()) {
        ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"text"_s] == adminPassword(); },
                            u"the first administrator password offered"_s));
    }
    const QString typed = QString::fromUtf16(path.typed);
    typeKeys((typed.isEmpty() ? QStringList() : QStringList{typed}) + QStringList{u"{Return}"_s});

    if (path.signsIn) {
        ASSERT_TRUE(waitFor(
            [](const roads::Desk &d) {
                return !d[u"sheet"_s].isEmpty() && !d[u"window"_s].isEmpty() && d[u"window"_s] != u"w_login_user";
            },
            u"the frame with the focus"_s, 30000));
        EXPECT_EQ(desk()[u"modals"_s].toStdString(), "0") << "no refusal was shown";
        return;
    }
    QString title;
    ASSERT_TRUE(answer(u"Return"_s, &title));
    EXPECT_EQ(title.toStdString(), "Sorry..");
    EXPECT_EQ(focusNow().toStdString(), u"w_login_user|dw_1|1|s_password|%1|"_s.arg(typed).toStdString())
        << "the password typed is kept, the offered one is gone";
}

// clang-format off
const SignInPath kSignInPaths[] = {
    {"ReturnAlone", u"", true},
    {"TheOfferedPasswordTypedOverIt", u"road-adm1", true},
    {"AnotherPasswordTypedOverIt", u"road-adm2", false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Paths, SignInTypedAheadRoad,
                         ::testing::Combine(::testing::ValuesIn(kSignInPaths),
                                            ::testing::Values(Pace::Slowly, Pace::InOneStream)),
                         [](const ::testing::TestParamInfo<std::tuple<SignInPath, Pace>> &p) {
                             return std::string(std::get<0>(p.param).name) + paceName(std::get<1>(p.param));
                         });

// The other paths, each typed both ways.
class WindowFieldsRoad : public WindowFieldsFixture, public ::testing::WithParamInterface<Pace>
{
protected:
    void SetUp() override
    {
        m_pace = GetParam();
        WindowFieldsFixture::SetUp();
    }
};

// ---- a master file typed into as it opens ----

TEST_P(WindowFieldsRoad, ASupplierTypedAsItsSheetOpens)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(chooseFromMenu(u"alt+i Inventory, m Maintenance, Supplier Master File"_s));
    if (slowly()) {
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_supplier_name"_s, 1));
    }
    typeKeys({u"Birch Supply"_s, u"{Tab}"_s, u"9 Oak Rd"_s, u"{F2}"_s});

    ASSERT_TRUE(waitForRows(u"SELECT s_supplier_code, s_supplier_name, s_address_1 FROM supplier"
                            u" WHERE s_supplier_code <> 'S001'"_s,
                            {u"SUP0000001|Birch Supply|9 Oak Rd"_s}));
    EXPECT_EQ(focusNow().toStdString(), "w_m_supplier|dw_1|1|s_address_1|9 Oak Rd|");
    // Saved: Escape closes it without a question.
    typeKeys({u"{Escape}"_s});
    ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"sheet"_s] != u"w_m_supplier"; },
                        u"the supplier sheet closed"_s));
    EXPECT_EQ(desk()[u"modals"_s].toStdString(), "0");
}

// ---- the code grids of the README's first step ----

// Customer Type, Item Type and Class as the README says, two rows each: Insert Row by the menu's
// keys, the code, Tab, the name, and Tab on out of the last column, which adds the next row; F2
// saves the row typed and leaves the new one, untouched, with the caret in its code; the next
// code and name typed there are the second row, and F2 saves it. The first row keeps its name,
// no refusal comes, and the grid closes on Escape with nothing left to save.
TEST_P(WindowFieldsRoad, TheReadmesCodeGridsEachSaveTwoRowsTypedWithF2Between)
{
    struct Grid
    {
        const char16_t *entry;
        const char16_t *sheet;
        const char16_t *codeColumn;
        const char16_t *stored; // the table's rows, code|name
    };
    const Grid grids[] = {
        {u"Customer Type", u"w_m_customer_type", u"s_customer_type_code",
         u"SELECT s_customer_type_code, s_customer_type_name FROM customer_type ORDER BY 1"},
        {u"Item Type", u"w_m_item_type", u"s_type_code", u"SELECT s_type_code, s_type_name FROM item_type ORDER BY 1"},
        {u"Class", u"w_m_class", u"s_class_code", u"SELECT s_class_code, s_class_name FROM class ORDER BY 1"},
    };
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    for (const Grid &g : grids) {
        const QString sheet = QString::fromUtf16(g.sheet);
        const QString codeColumn = QString::fromUtf16(g.codeColumn);
        SCOPED_TRACE(sheet.toStdString());
        ASSERT_TRUE(chooseFromMenu(u"alt+i Inventory, m Maintenance, "_s + QString::fromUtf16(g.entry)));
        ASSERT_TRUE(waitForSheet(sheet));
        ASSERT_TRUE(menuKey(u"alt+f"_s, u"File"_s, u"Insert Row"_s));
        typeKeys({u"{Return}"_s});
        if (slowly()) {
            ASSERT_TRUE(waitForField(u"dw_1"_s, codeColumn, 1));
        }
        typeKeys({u"RET"_s, u"{Tab}"_s, u"Retail"_s, u"{Tab}"_s, u"{F2}"_s, u"WHO"_s, u"{Tab}"_s, u"Wholesale"_s,
                  u"{Tab}"_s, u"{F2}"_s});

        ASSERT_TRUE(waitForRows(QString::fromUtf16(g.stored), {u"RET|Retail"_s, u"WHO|Wholesale"_s}));
        EXPECT_EQ(focusNow().toStdString(), (sheet + u"|dw_1|3|"_s + codeColumn + u"||"_s).toStdString())
            << "the caret in the new row's code, no refusal on screen";
        EXPECT_EQ(desk()[u"modals"_s].toStdString(), "0") << "no refusal was shown";
        typeKeys({u"{Escape}"_s});
        ASSERT_TRUE(waitFor([&](const roads::Desk &d) { return d[u"sheet"_s] != sheet; }, sheet + u" closed"_s));
        EXPECT_EQ(desk()[u"modals"_s].toStdString(), "0") << "closed without a question";
    }
}

// ---- New Form on a master file ----

// A customer's name, Tab over its type, an address, then New Form: the new record is typed from
// its name, wherever the caret was on the last one.
TEST_P(WindowFieldsRoad, NewFormOnACustomerStartsTheNextOneInItsName)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(chooseFromMenu(u"alt+i Inventory, m Maintenance, Customer Master File"_s));
    if (slowly()) {
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_customer_name"_s, 1));
    }
    typeKeys({u"Acme Hardware"_s, u"{Tab}"_s, u"{Tab}"_s, u"1 Main St"_s});
    if (slowly()) {
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_address_1"_s, 1));
    }
    ASSERT_TRUE(click(u"toolbar:New Form"_s));
    if (slowly()) {
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_customer_name"_s, 1));
    }
    typeKeys({u"Birch Supply"_s});
    EXPECT_EQ(focusNow().toStdString(), "w_m_customer|dw_1|1|s_customer_name|Birch Supply|");
    EXPECT_EQ(cellText(u"dw_1:1:s_address_1"_s).toStdString(), "") << "the new record's address is empty";
}

// ---- an amount checked when its field is left ----

TEST_P(WindowFieldsRoad, AnAmountWithAPlaceTooManyIsToldOnceItsFieldIsLeft)
{
    exec({u"INSERT INTO services (s_service_code, s_description, d_amount) VALUES ('SV1', 'Repair', 50)"_s});
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    key(u"ctrl+3"_s);
    if (slowly()) {
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_service_code"_s, 1));
    }
    typeKeys({u"SV1"_s, u"{Tab}"_s, u"0800"_s, u"{Tab}"_s, u"0930"_s, u"{Tab}"_s, u"1.0003"_s, u"{Tab}"_s});

    QString title;
    ASSERT_TRUE(answer(u"Return"_s, &title));
    EXPECT_EQ(title.toStdString(), "Invalid Value");
    EXPECT_EQ(desk()[u"modals"_s].toStdString(), "1") << "told once, when the field was left, never while typing";
    // The field keeps the caret and what was typed; the Tab that left it is spent.
    EXPECT_EQ(focusNow().toStdString(), "w_time_tracking|dw_1|1|d_amount|1.0003|");
    // Left as it is, it stops the save, told again: nothing is saved with the amount before it.
    typeKeys({u"{F2}"_s});
    ASSERT_TRUE(answer(u"Return"_s, &title));
    EXPECT_EQ(title.toStdString(), "Invalid Value");
    EXPECT_EQ(focusNow().toStdString(), "w_time_tracking|dw_1|1|d_amount|1.0003|");
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM service_time_tracking_entry"_s), QStringList{u"0"_s});
    // The correction typed next replaces it, and the save goes on with it.
    typeKeys({u"1.5"_s, u"{F2}"_s});
    ASSERT_TRUE(waitForModalForm(u"w_sales_services_entry"_s));
    ASSERT_TRUE(waitForRows(u"SELECT s_service_code, d_amount, c_status FROM service_time_tracking_entry"_s,
                            {u"SV1|1.5|SV"_s}));
    const QStringList times = rows(u"SELECT dt_time_in, dt_time_out FROM service_time_tracking_entry"_s);
    ASSERT_EQ(times.size(), 1);
    EXPECT_TRUE(times[0].section(u'|', 0, 0).contains(u"08:00"_s) && times[0].section(u'|', 1).contains(u"09:30"_s))
        << qPrintable(times[0]);
}

INSTANTIATE_TEST_SUITE_P(Paces, WindowFieldsRoad, ::testing::Values(Pace::Slowly, Pace::InOneStream),
                         [](const ::testing::TestParamInfo<Pace> &pace) { return paceName(pace.param); });

} // namespace
