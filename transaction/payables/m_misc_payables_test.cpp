// The payables sheet's menu: twelve commands under a hidden File, reaching the active sheet
// through the frame, switched by each sheet on its own menu, and offered by the right-click
// pop-up of the header and the account lines.
#include "transaction/payables/m_misc_payables.h"
#include "transaction/payables/testing/payables_test_fixture.h"

#include "ui/menu_popup.h"

#include <QAction>
#include <QMenu>

namespace payablestest {
namespace {

// One expected command. The caption serves for the text, the tag and the micro help alike, which
// the menu test compares separately.
struct Command
{
    const char *name;
    const char *caption;
    const char *picture;
};

// clang-format off
const Command kCommands[] = {
    {"m_new_form", "New Form", "ScriptYes!"},
    {"m_insertrow", "Insert Row", "Insert5!"},
    {"m_deleterow", "Delete Row", "DeleteRow!"},
    {"m_insertexplanation", "Insert Explanation", "Custom072!"},
    {"m_deleteexplanation", "Delete Explanation", "Custom094!"},
    {"m_deleteform", "Delete Form", "Clear!"},
    {"m_save", "Save", "Save!"},
    {"m_postform", "Post Form", "Layer!"},
    {"m_browse", "Browse", "Preview!"},
    {"m_print", "Print", "Print!"},
    {"m_exit", "Exit", "Exit!"},
    {"m_unlockform", "Unlock Form", "CreateForeignKey!"},
};
// clang-format on

// Records what a pop-up offers and chooses nothing.
class RecordedPopups : public rt::PopupDriver
{
public:
    // Takes over as pop-up driver for as long as the object lives and remembers the previous one,
    // which the destructor puts back, so that later tests aren't left with a pointer to a dead
    // recorder.
    RecordedPopups() { m_previous = rt::setPopupDriver(this); }
    ~RecordedPopups() override { rt::setPopupDriver(m_previous); }
    QAction *exec(QMenu &menu, const QPoint &) override
    {
        // shown counts every pop-up, whereas offered is cleared each time and holds the last one
        // only.
        ++shown;
        offered.clear();
        for (QAction *action : menu.actions()) {
            if (action->isVisible())
                offered << action->text();
        }
        // Null means that no entry was picked, so no command runs after the pop-up.
        return nullptr;
    }
    int shown = 0;
    QStringList offered;

private:
    rt::PopupDriver *m_previous = nullptr;
};

class PayablesMenu : public PayablesFixture
{
protected:
    // Looks the command up in the menu of the given window, so two open sheets can be told apart.
    // The tests use the result unchecked; the name must exist in that menu.
    rt::MenuItem *command(rt::Window &window, const char *name)
    {
        return window.menu()->findItem(QString::fromLatin1(name));
    }
};

TEST_F(PayablesMenu, TwelveCommandsUnderAHiddenFile)
{
    open();
    rt::Menu *menu = sheet->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->inherits("a_main_menu"));
    EXPECT_EQ(QString::fromLatin1(menu->metaObject()->className()), u"m_misc_payables"_s);
    rt::MenuItem *file = menu->item(2);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->objectName(), u"m_file"_s);
    EXPECT_FALSE(file->isVisible());
    EXPECT_FALSE(file->isEnabled());
    // An ASSERT, since the loop below takes items by position and would run past the end of a
    // shorter list.
    ASSERT_EQ(file->items().size(), std::size(kCommands));
    for (size_t i = 0; i < std::size(kCommands); ++i) {
        const Command &c = kCommands[i];
        SCOPED_TRACE(c.name);
        rt::MenuItem *item = file->items().at(qsizetype(i));
        EXPECT_EQ(item->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(item->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(item->tag(), QString::fromLatin1(c.caption));
        EXPECT_EQ(item->microHelp(), QString::fromLatin1(c.caption));
        EXPECT_EQ(item->toolbarItemName(), QString::fromLatin1(c.picture));
        EXPECT_EQ(item->toolbarItemText(), QString());
        EXPECT_EQ(item->isToolbarItemDown(), QByteArray(c.name) == "m_deleterow");
    }
}

TEST_F(PayablesMenu, CommandsReachTheActiveSheetThroughTheFrame)
{
    open();
    // A new document starts with one pay line and one account line, so each insert gives 2 and the
    // delete after it brings back 1.
    command(*sheet, "m_insertexplanation")->clicked();
    EXPECT_EQ(sheet->dw_3->RowCount(), 2);
    command(*sheet, "m_deleteexplanation")->clicked();
    EXPECT_EQ(sheet->dw_3->RowCount(), 1);
    command(*sheet, "m_insertrow")->clicked();
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
    command(*sheet, "m_deleterow")->clicked();
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
    // Print has no answer on this sheet.
    command(*sheet, "m_print")->clicked();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList());
    // Queued before the click, because the question about unlocking is asked while the command
    // runs.
    user.prompter().answer(1);
    command(*sheet, "m_unlockform")->clicked();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000015"_s});
    command(*sheet, "m_exit")->clicked();
    rt::Yield();
    // Qt holds back deferred deletes until control returns to the event loop that asked for them;
    // sending them by hand destroys the closed sheet now, so the pointer can be checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PayablesMenu, EachSheetSwitchesItsOwnCommandsAndOnlyTheActiveOneActs)
{
    storeDocument(u"MPE0000002"_s, u"CL"_s, {{u"5010"_s, u"10"_s}});
    // Each sheet is kept in a pointer of its own, as both are needed side by side below.
    QPointer<w_misc_payables_entry> first = open();
    QPointer<w_misc_payables_entry> second = open();
    ASSERT_NE(first, second);
    second->ue_retrieve(u"MPE0000002"_s);
    rt::Yield();
    // Loading a posted document switches Insert Explanation off on the second sheet only; the
    // first still shows its new document and keeps the command on.
    EXPECT_FALSE(command(*second, "m_insertexplanation")->isEnabled());
    EXPECT_TRUE(command(*first, "m_insertexplanation")->isEnabled());
    EXPECT_TRUE(command(*second, "m_exit")->isVisible()) << "Exit is never switched";
    EXPECT_TRUE(command(*second, "m_unlockform")->isEnabled()) << "nor is Unlock Form";

    // The frame passes the command to the sheet in front only.
    EXPECT_EQ(frame->GetActiveSheet(), second.data());
    // Goes to the second sheet, which refuses as its document is posted; the first stays at its
    // starting line. Once brought to the front, the first takes the same call and goes from 1 to
    // 2.
    frame->ue_action_1();
    EXPECT_EQ(first->dw_3->RowCount(), 1);
    EXPECT_EQ(second->dw_3->RowCount(), 0) << "a posted document takes no pay line";
    first->bringToTop();
    rt::Yield();
    ASSERT_EQ(frame->GetActiveSheet(), first.data());
    frame->ue_action_1();
    EXPECT_EQ(first->dw_3->RowCount(), 2);
}

TEST_F(PayablesMenu, TheRightClickPopUpOffersTheVisibleCommands)
{
    // Must exist before the first right click, so that the pop-up reaches this recorder instead of
    // the usual driver.
    RecordedPopups popups;
    open();
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"s_terms"_s, 1, Qt::RightButton));
    // Nine of the twelve: Delete Form, Post Form and Print are missing because they aren't visible
    // on a new document, and exec() records visible entries only.
    EXPECT_EQ(popups.offered,
              (QStringList{u"New Form"_s, u"Insert Row"_s, u"Delete Row"_s, u"Insert Explanation"_s,
                           u"Delete Explanation"_s, u"Save"_s, u"Browse"_s, u"Exit"_s, u"Unlock Form"_s}));
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"s_account_code"_s, 1, Qt::RightButton));
    EXPECT_EQ(popups.shown, 2);
    // The pay lines have no pop-up.
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_3, u"c_pay_type"_s, 1, Qt::RightButton));
    // Still 2, one from the header and one from the account lines, so the click on the pay line
    // opened nothing.
    EXPECT_EQ(popups.shown, 2);
}

} // namespace
} // namespace payablestest
