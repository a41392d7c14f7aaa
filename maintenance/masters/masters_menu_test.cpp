/*
 * Each row of kEntries becomes one test that clicks a main menu item and checks the sheet it
 * brings up. The test puts a_main_menu on the fixture's frame, triggers the item's clicked event
 * and yields before it looks at the active sheet. The sheet's class and its menu's class must
 * match the row, and the click must not have asked the user anything.
 */
#include "maintenance/masters/testing/master_sheet_test_fixture.h"
#include "ui/menu.h"
#include "ui/menu_item.h"

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    const char *item;
    // Listed because it does not follow from the item: m_itemtype opens w_m_item_type, but
    // m_internetrentals opens w_auto_time_tracking.
    const char *window;
    const char *sheetMenu;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Entry's namespace;
// otherwise a failure prints the struct's raw bytes.
void PrintTo(const Entry &e, std::ostream *os)
{
    *os << e.item;
}

// clang-format off
const Entry kEntries[] = {
    {"m_itemtype", "w_m_item_type", "a_main_menu_maintenance"},
    {"m_class", "w_m_class", "a_main_menu_maintenance"},
    {"m_location", "w_m_location", "a_main_menu_maintenance"},
    {"m_itemmaster_file", "w_m_item_master", "a_main_menu_freeform"},
    {"m_services", "w_m_services", "a_main_menu_maintenance"},
    {"m_customertype", "w_m_customer_type", "a_main_menu_maintenance"},
    {"m_suppliermasterfile", "w_m_supplier", "a_main_menu_freeform"},
    {"m_internetrentals", "w_auto_time_tracking", "a_m_maintenance_disabled"},
    {"m_customermasterfile", "w_m_customer", "a_main_menu_freeform"},
    {"m_messages", "w_messages", "a_main_menu_maintenance"},
    {"m_useracces", "w_user_access", "a_main_menu_maintenance"},
    {"m_accounts_master_file", "w_m_accounts_master", "a_main_menu_maintenance"},
    {"m_misc_payables_master_file", "w_m_misc_payables_master_file", "a_main_menu_maintenance"},
};
// clang-format on

class MasterMenuEntry : public masters::testing::MasterSheetTest, public ::testing::WithParamInterface<Entry>
{
};

// Hidden entries act too once the access filter shows them.
TEST_P(MasterMenuEntry, OpensItsSheetWithItsSheetMenu)
{
    frame->setMenu(rt::Menu::create(u"a_main_menu"_s, frame));
    rt::MenuItem *item = frame->menu()->findItem(QString::fromLatin1(GetParam().item));
    ASSERT_NE(item, nullptr);
    rt::triggerEvent(item, "clicked");
    rt::Yield();
    rt::Window *sheet = frame->GetActiveSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->className(), QString::fromLatin1(GetParam().window));
    EXPECT_TRUE(sheet->isSheet());
    ASSERT_NE(sheet->menu(), nullptr);
    EXPECT_EQ(QString::fromLatin1(sheet->menu()->metaObject()->className()), QString::fromLatin1(GetParam().sheetMenu));
    EXPECT_TRUE(user.prompter().asked().isEmpty());
}

// The item names the test, as in .../m_class, so items must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Masters, MasterMenuEntry, ::testing::ValuesIn(kEntries),
                         [](const auto &param) { return std::string(param.param.item); });

} // namespace
