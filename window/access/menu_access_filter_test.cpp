#include "window/access/menu_access_filter.h"
#include "core/ini_file.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "testing/test_database.h"
#include "testing/test_server.h"
#include "ui/class_registry.h"
#include "ui/menu.h"
#include "ui/window_open.h"

#include "maintenance/testing/user_rights.h"
#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Third-level entries (bar > group > entry) in this order; see entryStates().
const QStringList kEntries = {u"e_granted"_s, u"e_other"_s, u"e_hide1"_s, u"e_hide2"_s,
                              u"e_sep"_s,     u"e_dash"_s,  u"e_off"_s,   u"e_b"_s};

class m_acl_test : public rt::Menu
{
    Q_OBJECT
protected:
    void build() override
    {
        auto *inventory = addItem(u"m_a"_s);
        auto *group = inventory->addItem(u"g1"_s);
        auto *granted = entry(*group, u"e_granted"_s, u"w_acl_granted"_s);
        entry(*granted, u"e_deep"_s, u"w_acl_deep"_s); // level 4: never filtered
        entry(*group, u"e_other"_s, u"w_acl_other"_s);
        entry(*group, u"e_hide1"_s, u"#hide#"_s);
        entry(*group, u"e_hide2"_s, u"#hide#"_s);
        group->addItem(u"e_sep"_s)->setText(u"-"_s); // a separator line carries no tag
        entry(*group, u"e_dash"_s, u"-"_s)->setEnabled(false);
        auto *off = entry(*group, u"e_off"_s, u"w_acl_off"_s);
        off->setVisible(false);
        off->setEnabled(false);

        auto *hiddenBar = addItem(u"m_b"_s);
        hiddenBar->setVisible(false);
        auto *group2 = entry(*hiddenBar, u"g2"_s, u"w_acl_other"_s); // level 2: never filtered
        entry(*group2, u"e_b"_s, u"w_acl_granted"_s);
    }

private:
    static rt::MenuItem *entry(rt::MenuItem &parent, const QString &name, const QString &tag)
    {
        auto *item = parent.addItem(name);
        item->setText(name);
        item->setTag(tag);
        return item;
    }
};

// Windows two guarded tags open, and one that no menu names.
class w_acl_granted : public rt::Window
{
    Q_OBJECT
public:
    w_acl_granted() { setKind(rt::WindowKind::Popup); }
};
RT_REGISTER_WINDOW(w_acl_granted)

class w_acl_other : public rt::Window
{
    Q_OBJECT
public:
    w_acl_other() { setKind(rt::WindowKind::Popup); }
};
RT_REGISTER_WINDOW(w_acl_other)

class w_acl_free : public rt::Window
{
    Q_OBJECT
public:
    w_acl_free() { setKind(rt::WindowKind::Popup); }
};
RT_REGISTER_WINDOW(w_acl_free)

// V visible and enabled, - hidden and disabled, v visible but disabled, h hidden but enabled.
QString entryStates(const rt::Menu &menu)
{
    QStringList states;
    for (const QString &name : kEntries) {
        const rt::MenuItem *item = menu.findItem(name);
        states << (item->isVisible() ? (item->isEnabled() ? u"V"_s : u"v"_s) : (item->isEnabled() ? u"h"_s : u"-"_s));
    }
    return states.join(u' ');
}

// Rights: clerk holds w_acl_granted, #hide# and w_acl_off in C1 and w_acl_other in C2;
// sepuser holds the empty menu code in C1; nobody holds nothing.
class AccessFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        rt::Transaction &t = db.transaction();
        const QList<users_testing::AccessCode> codes = {{u"A1"_s, u"w_acl_granted"_s},
                                                        {u"A2"_s, u"#hide#"_s},
                                                        {u"A3"_s, u"w_acl_other"_s},
                                                        {u"A4"_s, u"w_acl_off"_s},
                                                        {u"A5"_s, u""_s}};
        const QList<users_testing::Grant> grants = {{u"clerk"_s, u"C1"_s, u"A1"_s},
                                                    {u"clerk"_s, u"C1"_s, u"A2"_s},
                                                    {u"clerk"_s, u"C1"_s, u"A4"_s},
                                                    {u"clerk"_s, u"C2"_s, u"A3"_s},
                                                    {u"sepuser"_s, u"C1"_s, u"A5"_s}};
        ASSERT_NO_FATAL_FAILURE(users_testing::writeRights(t, codes, grants));
    }
    void TearDown() override
    {
        rt::ClassRegistry::setOpenGuard({});
        window::clearGuardedClasses();
        sqlca.disconnect();
        gs_user_name.clear();
        gs_company_code.clear();
    }
    QString filtered(const QString &user, const QString &company)
    {
        std::unique_ptr<rt::Menu> menu(rt::Menu::create<m_acl_test>(nullptr));
        window::MenuAccessFilter(db.transaction(), user, company).apply(menu.get());
        EXPECT_FALSE(menu->findItem(u"m_b")->isVisible()) << "a bar entry changed";
        EXPECT_TRUE(menu->findItem(u"g2")->isVisible()) << "a drop-down changed";
        EXPECT_TRUE(menu->findItem(u"e_deep")->isVisible()) << "a fourth-level entry changed";
        return entryStates(*menu);
    }
    // Signs `user` in to `company` on the global transaction, as the sign-in does.
    void signIn(const QString &user, const QString &company)
    {
        rt::testing::pointAt(sqlca, db.path());
        ASSERT_EQ(sqlca.connect(), 0) << qPrintable(sqlca.SQLErrText());
        gs_user_name = user;
        gs_company_code = company;
    }
    static long openByName(const QString &className)
    {
        QPointer<rt::Window> w;
        const long result = rt::Open(w, className);
        if (w)
            w->closeWithoutQuery();
        return result;
    }

    rt::testing::TestDatabase db;
};

struct FilterCase
{
    const char16_t *user;
    const char16_t *company;
    const char16_t *states; // of kEntries, see entryStates()
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.user).toStdString() << '/' << QString::fromUtf16(c.company).toStdString();
}

class AccessFilterTable : public AccessFilterTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(AccessFilterTable, ThirdLevelEntriesFollowTheRights)
{
    const FilterCase &c = GetParam();
    EXPECT_EQ(filtered(QString::fromUtf16(c.user), QString::fromUtf16(c.company)), QString::fromUtf16(c.states));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Users, AccessFilterTable,
    ::testing::Values(
        // As built: everything shown but the entry built hidden; the "-" entry disabled.
        FilterCase{u"Admin", u"C1", u"V V V V V v - V"},
        FilterCase{u"vexa", u"C1", u"V V V V V v - V"},
        // Names compare with case: "admin" is a restricted user without rights.
        FilterCase{u"admin", u"C1", u"- - - - - v - -"},
        // One right shows every entry of its tag, also one built hidden or under a hidden bar.
        FilterCase{u"clerk", u"C1", u"V - V V - v V V"},
        // Another company, other rights.
        FilterCase{u"clerk", u"C2", u"- V - - - v - -"},
        // The separator has no tag: shown only by a right to the empty menu code.
        FilterCase{u"sepuser", u"C1", u"- - - - V v - -"},
        FilterCase{u"nobody", u"C1", u"- - - - - v - -"}));
// clang-format on

TEST_F(AccessFilterTest, DatabaseErrorGrantsNothing)
{
    rt::Transaction unconnected;
    window::MenuAccessFilter filter(unconnected, u"clerk"_s, u"C1"_s);
    EXPECT_EQ(filter.retrieve(u"w_acl_granted"_s), -1);
    std::unique_ptr<rt::Menu> menu(rt::Menu::create<m_acl_test>(nullptr));
    filter.apply(menu.get());
    EXPECT_EQ(entryStates(*menu), u"- - - - - v - -"_s);
}

TEST_F(AccessFilterTest, RetrieveCountsTheGrantingRights)
{
    window::MenuAccessFilter clerk(db.transaction(), u"clerk"_s, u"C1"_s);
    EXPECT_EQ(clerk.retrieve(u"w_acl_granted"_s), 1);
    EXPECT_EQ(clerk.retrieve(u"w_acl_other"_s), 0);
    EXPECT_EQ(clerk.retrieve(QString()), 0);
}

struct SettingCase
{
    const char *appIni; // null: no app.ini at all
    const char16_t *user;
    bool unrestricted;
};

void PrintTo(const SettingCase &c, std::ostream *os)
{
    *os << (c.appIni ? c.appIni : "(no app.ini)") << " user " << QString::fromUtf16(c.user).toStdString();
}

class AllAccessSetting : public ::testing::TestWithParam<SettingCase>
{
protected:
    rt::testing::TestDatabase db; // its folder is the program folder
};

TEST_P(AllAccessSetting, NamesTheUserWhoSeesTheWholeMenu)
{
    const SettingCase &c = GetParam();
    if (c.appIni) {
        QFile f(db.folder() + u"/app.ini"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.appIni);
    }
    EXPECT_EQ(window::isUnrestrictedUser(QString::fromUtf16(c.user)), c.unrestricted)
        << (c.appIni ? c.appIni : "(no app.ini)");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Settings, AllAccessSetting,
    ::testing::Values(SettingCase{nullptr, u"vexa", true},
                      SettingCase{nullptr, u"Vexa", false},
                      SettingCase{nullptr, u"Admin", true},
                      SettingCase{"[system]\nallaccessuser=boss\n", u"boss", true},
                      SettingCase{"[system]\nallaccessuser=boss\n", u"vexa", false},
                      SettingCase{"[system]\nallaccessuser=boss\n", u"Admin", true},
                      // An empty setting names nobody, not the user without a name.
                      SettingCase{"[system]\nallaccessuser=\n", u"", false},
                      SettingCase{"[system]\nallaccessuser=\n", u"vexa", false}));
// clang-format on

TEST_F(AccessFilterTest, GuardOpensAGuardedClassOnlyWhenGranted)
{
    signIn(u"clerk"_s, u"C1"_s);
    std::unique_ptr<rt::Menu> menu(rt::Menu::create<m_acl_test>(nullptr));
    window::applyMenuAccess(menu.get());
    EXPECT_TRUE(window::guardedClasses().contains(u"w_acl_other"_s));
    EXPECT_FALSE(window::guardedClasses().contains(u"w_acl_deep"_s));

    EXPECT_EQ(openByName(u"w_acl_granted"_s), 1);
    EXPECT_EQ(openByName(u"w_acl_other"_s), -1);
    EXPECT_EQ(openByName(u"W_ACL_OTHER"_s), -1);
    EXPECT_EQ(openByName(u"w_acl_free"_s), 1) << "a class no menu entry names is not guarded";

    // The guard reads the signed-in company at each open.
    gs_company_code = u"C2"_s;
    EXPECT_EQ(openByName(u"w_acl_other"_s), 1);
    EXPECT_EQ(openByName(u"w_acl_granted"_s), -1);
}

TEST_F(AccessFilterTest, GuardLetsAdminAndTheAllAccessUserOpenEverything)
{
    for (const QString &user : {u"Admin"_s, u"vexa"_s}) {
        signIn(user, u"C1"_s);
        std::unique_ptr<rt::Menu> menu(rt::Menu::create<m_acl_test>(nullptr));
        window::applyMenuAccess(menu.get());
        EXPECT_EQ(openByName(u"w_acl_granted"_s), 1) << qPrintable(user);
        EXPECT_EQ(openByName(u"w_acl_other"_s), 1) << qPrintable(user);
        sqlca.disconnect();
    }
}

} // namespace

#include "menu_access_filter_test.moc"
