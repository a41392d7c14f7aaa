/*
 * Drives the configuration sheet inside a real frame window, against a test database and settings
 * files, with scripted answers in place of a user at the message boxes. The fixture seeds one
 * company row, connects and opens the frame; a test then opens the sheet, acts on it, and compares
 * what is committed, what the ini files hold, the global name and level, and the messages shown.
 * Answers are queued before the action that asks for them, because the message box takes its
 * answer while that action is still running. Parameterised suites cover the stored display mode
 * and the pairing of users with maintenance actions.
 */
#include "corvane/shell/w_configure.h"

#include "core/ini_file.h"
#include "core/units.h"
#include "corvane/shell/database_backup.h"
#include "corvane/shell/database_maintenance.h"
#include "corvane/shell/shell_windows.h"
#include "corvane/shell/testing/shell_window_test_fixture.h"
#include "corvane/shell/w_mdi.h"
#include "gridex/control/uo_dw.h"
#include "testing/data_window_driver.h"
#include "testing/window_snapshot.h"
#include "ui/button_controls.h"
#include "ui/window_open.h"

#include "ui/menu_popup.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

class ConfigureTest : public corvane::testing::ShellWindowTest
{
protected:
    // The order matters: the company row and the signed-in globals exist before the frame opens,
    // so that frame and sheet come up for LUDMOX with the title Acme.
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        run(u"INSERT INTO company (s_company_code, s_company_name, s_address1) "
            u"VALUES ('LUDMOX', 'Acme', 'Main St')"_s);
        // A fatal assertion inside a helper returns only from that helper; this wrapper stops
        // SetUp too, so no window opens on a failed connection.
        ASSERT_NO_FATAL_FAILURE(connectSqlca());
        // Admin is the default user; the rights tests replace the name before they open the sheet.
        gs_user_name = u"Admin"_s;
        gs_company_code = u"LUDMOX"_s;
        ASSERT_EQ(rt::Open(corvane::frameWindow(), u"w_mdi"_s), 1);
        rt::Yield();
        frame = qobject_cast<w_mdi *>(corvane::frameWindow().data());
        ASSERT_NE(frame, nullptr);
        // As on a desktop: the frame is the active window, so a sheet it opens becomes active.
        QApplication::setActiveWindow(frame);
    }

    // Opens the sheet through the frame, then lets pending events run so that it is the active
    // one. The cast gives null if another sheet or none is active, hence the ASSERT_NE in the
    // tests before they use the result.
    w_configure *openConfigure()
    {
        frame->uf_open_window(u"w_configure"_s);
        rt::Yield();
        return qobject_cast<w_configure *>(frame->GetActiveSheet());
    }

    // Reads the column in dw_1's current row. A null column comes back as an empty string, so a
    // caller cannot tell the two apart.
    static QString item(const w_configure &sheet, const char *column)
    {
        const rt::Value v = sheet.dw_1->GetItemString(sheet.dw_1->GetRow(), column);
        return v.isNull() ? QString() : v.toString();
    }

    // Enters the name by keystrokes rather than SetItem, so a test that saves afterwards also
    // covers taking over text still in the edit field.
    static void typeName(w_configure &sheet, const QString &name)
    {
        ASSERT_EQ(sheet.dw_1->SetColumn(u"s_company_name"_s), 1);
        rt::testing::typeText(*sheet.dw_1, name);
    }

    // Becomes null by itself if the frame is destroyed, so a test can still ask whether the window
    // is there.
    QPointer<w_mdi> frame;
};

TEST_F(ConfigureTest, ShowsTheStoredCompanyRowAndKeepsToIt)
{
    // The second row gives SetRow(2) a real target; with one row the call would fail for want of a
    // row and prove nothing about the guard.
    run(u"INSERT INTO company (s_company_code, s_company_name) VALUES ('OTHER', 'Second')"_s);
    w_configure *sheet = openConfigure();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), u"Configure"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(item(*sheet, "s_company_code"), u"LUDMOX"_s);
    EXPECT_EQ(item(*sheet, "s_company_name"), u"Acme"_s);
    EXPECT_EQ(sheet->dw_1->SetRow(2), -1) << "the row guard keeps dw_1 on its row";
    EXPECT_EQ(sheet->dw_1->GetRow(), 1);
    EXPECT_EQ(frame->Title(), u"Acme"_s);

    // A fixed size keeps the saved picture the same from run to run.
    sheet->container()->resize(700, 480);
    EXPECT_TRUE(rt::saveWindowPng(sheet, snapshotPath(u"w_configure.png"_s)));
}

TEST_F(ConfigureTest, SaveCommitsTheRowAndThenRetitlesTheFrame)
{
    w_configure *sheet = openConfigure();
    ASSERT_NE(sheet, nullptr);
    typeName(*sheet, u"Acme Trading"_s);
    // The menu's Save reaches the active sheet through the frame; the typed text is taken.
    rt::triggerEvent(frame, "ue_update");

    EXPECT_FALSE(sqlca.inTransaction());
    // The address is read along with the name to show that the save leaves the untouched column as
    // it was.
    EXPECT_EQ(committed(u"SELECT s_company_name, s_address1 FROM company"_s),
              (QVariantList{u"Acme Trading"_s, u"Main St"_s}));
    EXPECT_EQ(gs_company_name, u"Acme Trading"_s);
    EXPECT_EQ(frame->Title(), u"Acme Trading"_s);
    // The row counts as unmodified once saved, so another save has nothing left to write.
    EXPECT_EQ(sheet->dw_1->store().modifiedCount(), 0);
    EXPECT_EQ(shownTexts(), QStringList());
}

// The row is deleted after the frame has opened but before the sheet loads, so the sheet finds no
// company and offers a new row with its code already filled in.
TEST_F(ConfigureTest, EmptyTableGetsANewLudmoxRowOnSave)
{
    run(u"DELETE FROM company"_s);
    w_configure *sheet = openConfigure();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(item(*sheet, "s_company_code"), u"LUDMOX"_s);
    EXPECT_EQ(item(*sheet, "s_company_name"), QString());
    typeName(*sheet, u"Fresh Start"_s);
    EXPECT_EQ(rt::triggerEvent(sheet, "ue_update"), 1);
    // Exactly two values means exactly one row: a duplicate insert would add another pair to the
    // list.
    EXPECT_EQ(committed(u"SELECT s_company_code, s_company_name FROM company"_s),
              (QVariantList{u"LUDMOX"_s, u"Fresh Start"_s}));
    EXPECT_EQ(frame->Title(), u"Fresh Start"_s);
}

TEST_F(ConfigureTest, FailedSaveLeavesTitleAndNameAndNothingPending)
{
    w_configure *sheet = openConfigure();
    ASSERT_NE(sheet, nullptr);
    // Another program takes the table away, so the save's UPDATE fails.
    run(u"ALTER TABLE company RENAME TO company_kept"_s);
    // Answers the single error message that the failed save brings up.
    user.prompter().answer(1);
    typeName(*sheet, u"Not Saved"_s);
    EXPECT_EQ(rt::triggerEvent(sheet, "ue_update"), -1);

    EXPECT_EQ(shownTexts(), QStringList{u"SYS0000010"_s});
    EXPECT_EQ(gs_company_name, u"Acme"_s);
    EXPECT_EQ(frame->Title(), u"Acme"_s);
    EXPECT_FALSE(sqlca.inTransaction()) << "nothing may wait for a later COMMIT";
    EXPECT_EQ(committed(u"SELECT s_company_name FROM company_kept"_s), QVariantList{u"Acme"_s});
    EXPECT_EQ(item(*sheet, "s_company_name"), u"Not Saved"_s) << "the typed name stays";
    // Still marked modified, so the next save tries the same change again.
    EXPECT_EQ(sheet->dw_1->store().modifiedCount(), 1);
    EXPECT_EQ(user.problems(), QString());
}

struct ModeCase
{
    // Null leaves the key out of the file, while an empty string writes the key with no value. The
    // cases expect different results: a missing key selects basic, an empty one does not.
    const char *stored; // null: no key
    bool basicSelected;
};

class ConfigureMode : public ConfigureTest, public ::testing::WithParamInterface<ModeCase>
{
};

// The case YES expects the advanced button, so the comparison with the stored "yes" is
// case-sensitive.
TEST_P(ConfigureMode, ButtonsShowTheStoredModeWithoutTouchingTheLevel)
{
    if (const char *stored = GetParam().stored) {
        ASSERT_EQ(rt::setProfileString(u"settings.ini"_s, u"global"_s, u"showbasic"_s, QString::fromLatin1(stored)), 1);
    }
    // A value that neither mode button writes, so any assignment made while the sheet opens would
    // show.
    gs_user_level = u"untouched"_s;
    w_configure *sheet = openConfigure();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rb_1->isChecked(), GetParam().basicSelected);
    EXPECT_EQ(sheet->rb_2->isChecked(), !GetParam().basicSelected);
    EXPECT_EQ(gs_user_level, u"untouched"_s);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, ConfigureMode,
                         ::testing::Values(ModeCase{nullptr, true}, ModeCase{"yes", true},
                                           ModeCase{"YES", false}, ModeCase{"no", false},
                                           ModeCase{"", false}));
// clang-format on

TEST_F(ConfigureTest, TheSecondOfTwoSavesOfTheNameIsRefusedAndShowsTheStoredName)
{
    // The sheet has read Acme by now, so the UPDATE below leaves it holding an outdated original
    // value, and its save must not overwrite Acme Holdings.
    w_configure *sheet = openConfigure();
    ASSERT_NE(sheet, nullptr);
    // Another administrator renames the company after this sheet read it.
    run(u"UPDATE company SET s_company_name = 'Acme Holdings' WHERE s_company_code = 'LUDMOX'"_s);
    user.prompter().answer(1);
    typeName(*sheet, u"Acme Trading"_s);
    EXPECT_EQ(rt::triggerEvent(sheet, "ue_update"), -1);

    EXPECT_EQ(shownTexts(), QStringList{u"SYS0000010"_s});
    EXPECT_EQ(committed(u"SELECT s_company_name FROM company"_s), QVariantList{u"Acme Holdings"_s});
    EXPECT_EQ(item(*sheet, "s_company_name"), u"Acme Holdings"_s) << "the sheet shows what is stored";
    EXPECT_EQ(sheet->dw_1->store().modifiedCount(), 0);
    EXPECT_FALSE(sqlca.inTransaction());

    // The name is typed again because the refused save replaced the first attempt with the stored
    // one. The sheet now starts from Acme Holdings, so this save finds the row as it expects.
    typeName(*sheet, u"Acme Trading"_s);
    EXPECT_EQ(rt::triggerEvent(sheet, "ue_update"), 1) << "saving again over the stored name goes through";
    EXPECT_EQ(committed(u"SELECT s_company_name FROM company"_s), QVariantList{u"Acme Trading"_s});
}

// No save follows the clicks: the setting and the level must already have changed when click()
// returns.
TEST_F(ConfigureTest, ModeButtonsWriteTheSettingAndTheLevelAtOnce)
{
    w_configure *sheet = openConfigure();
    ASSERT_NE(sheet, nullptr);
    sheet->rb_2->click();
    EXPECT_EQ(rt::profileString(u"settings.ini"_s, u"global"_s, u"showbasic"_s, {}), u"no"_s);
    EXPECT_EQ(gs_user_level, u"adv"_s);
    sheet->rb_1->click();
    EXPECT_EQ(rt::profileString(u"settings.ini"_s, u"global"_s, u"showbasic"_s, {}), u"yes"_s);
    EXPECT_EQ(gs_user_level, u"basic"_s);
}

TEST_F(ConfigureTest, ResetAnsweredNoDoesNothing)
{
    w_configure *sheet = openConfigure();
    ASSERT_NE(sheet, nullptr);
    // The second button, No, at the confirmation.
    user.prompter().answer(2);
    sheet->cb_1->click();
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(committed(u"SELECT count(*) FROM company"_s).value(0).toInt(), 1);
    EXPECT_EQ(sheet->dw_2->RowCount(), 0);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(ConfigureTest, BackupThenRestoreRequestThatQuitsGoesThroughTheFramesExitQuestion)
{
    w_configure *sheet = openConfigure();
    ASSERT_NE(sheet, nullptr);
    // The backup comes first so that the restore request below has something to restore.
    user.prompter().answer(1); // "Backup Successful!"
    sheet->cb_2->click();
    EXPECT_TRUE(QFileInfo::exists(corvane::DatabaseBackup::backupPath()));
    EXPECT_TRUE(sqlca.isConnected());

    user.prompter().answer(1); // quit now?
    user.prompter().answer(2); // leave the system? no
    sheet->cb_3->click();
    rt::Yield();
    // The request stays recorded although the user then declined to leave, so the two answers are
    // independent of each other.
    EXPECT_EQ(rt::profileString(u"app.ini"_s, u"system"_s, u"restoredb"_s, {}), u"yes"_s);
    EXPECT_EQ(shownTexts().last(), u"SYS0100001"_s);
    EXPECT_TRUE(rt::IsValid(frame));
    EXPECT_EQ(user.problems(), QString());
}

// Plays the user at a pop-up menu: notes what it offers and where, and picks one entry.
class PickFromPopup : public rt::PopupDriver
{
public:
    // Takes over pop-up menus for the lifetime of the object and hands back the previous driver at
    // the end, so it must be constructed before the click that opens the menu and outlive it.
    explicit PickFromPopup(QString pick) : m_pick(std::move(pick)) { m_previous = rt::setPopupDriver(this); }
    ~PickFromPopup() override { rt::setPopupDriver(m_previous); }

    // Stands in for showing the menu. Hidden entries and separators are skipped, as a user could
    // not pick them; if no text matches, the null result equals dismissing the menu.
    QAction *exec(QMenu &menu, const QPoint &globalPos) override
    {
        at = globalPos;
        QAction *chosen = nullptr;
        for (QAction *action : menu.actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            offered << action->text();
            if (action->text() == m_pick)
                chosen = action;
        }
        return chosen;
    }

    QStringList offered;
    QPoint at;

private:
    QString m_pick;
    rt::PopupDriver *m_previous;
};

TEST_F(ConfigureTest, RightClickSaveSavesThisSheetEvenWhenAnotherWasActive)
{
    w_configure *sheet = openConfigure();
    ASSERT_NE(sheet, nullptr);
    // Leaves an unsaved change in the sheet before another one takes over as active.
    ASSERT_EQ(sheet->dw_1->SetItem(1, "s_company_name", rt::Value(u"From The Pop-up"_s)), 1);
    frame->uf_open_window(u"w_form_explorer"_s);
    rt::Yield();
    // Without this the test would prove little: Save goes to the active sheet, so the right click
    // has to make this sheet active first.
    ASSERT_NE(frame->GetActiveSheet(), sheet);

    PickFromPopup popup(u"Save"_s);
    const QRect field = sheet->dw_1->objectRect(u"s_company_name"_s, 1);
    ASSERT_FALSE(field.isEmpty());
    QTest::mouseClick(sheet->dw_1->presentation(), Qt::RightButton, {}, field.center());
    rt::Yield();

    EXPECT_EQ(popup.offered, (QStringList{u"Save"_s, u"Close"_s}));
    // The menu is expected 10 units right of and 200 units below the click. The offsets are window
    // units, not pixels, so the click is converted to units, shifted, and converted back.
    const QPoint expected = sheet->mapToGlobal(
        QPoint(rt::units::toPixelsX(sheet->dw_1->X() + rt::units::toUnitsX(field.center().x()) + 10),
               rt::units::toPixelsY(sheet->dw_1->Y() + rt::units::toUnitsY(field.center().y()) + 200)));
    EXPECT_EQ(popup.at, expected);
    EXPECT_EQ(committed(u"SELECT s_company_name FROM company"_s), QVariantList{u"From The Pop-up"_s});
    EXPECT_EQ(frame->Title(), u"From The Pop-up"_s);
}

// Who may empty or replace the database. The all-access user is the one app.ini names; the
// clerk's codes (in the signed-in company) even name the configuration sheet, and still give
// no right to it.
struct MaintenanceUser
{
    // Becomes part of the test's name, so it must be unique and consist of letters and digits.
    const char *label;
    const char16_t *name;
    bool mayEmptyOrReplace;
};

// Lets the shared test body pick the effects to expect for each action.
enum class MaintenanceAction { Backup, RestoreRequest, Reset };

// Each action is reached the way a script would reach it, past its button: Backup and
// Restore through their buttons' clicked events, Delete Now through the sheet's ue_reset_db.
struct MaintenanceCase
{
    const char *label;
    MaintenanceAction action;
    // Returns the event's result; the test checks it for Reset alone.
    std::function<long(w_configure &)> reach;
    QList<int> answersWhenPermitted; // the scripted user's answers, in order
    QStringList shownWhenPermitted;
    // Also decides permission: with null here, as for Backup, even a user who may not empty or
    // replace the database is expected to succeed.
    const char16_t *refusal; // null: refused to nobody
};

// The name boss holds its right only through the allaccessuser key that the fixture writes; walkin
// has no rows in user_detail at all.
const QList<MaintenanceUser> kMaintenanceUsers = {
    {"Admin", u"Admin", true},
    {"AllAccessUserOfAppIni", u"boss", true},
    {"ClerkWithAccessCodes", u"clerk", false},
    {"ClerkWithoutAccessCodes", u"walkin", false},
};

// Puts the message title in front of the text, the form in which shownTexts() lists these boxes.
QString ludmoxText(const char16_t *text)
{
    return u"Ludmox: "_s + QString::fromUtf16(text);
}

const QList<MaintenanceCase> kMaintenanceActions = {
    {"Backup",
     MaintenanceAction::Backup,
     [](w_configure &sheet) { return rt::triggerEvent(sheet.cb_2, "clicked"); },
     {1},
     {ludmoxText(corvane::maintenance_text::backupDone)},
     nullptr},
    {"RestoreRequest",
     MaintenanceAction::RestoreRequest,
     [](w_configure &sheet) { return rt::triggerEvent(sheet.cb_3, "clicked"); },
     {2}, // quit now? no
     {ludmoxText(corvane::maintenance_text::restoreQuestion)},
     corvane::maintenance_text::restoreNotPermitted},
    {"Reset",
     MaintenanceAction::Reset,
     [](w_configure &sheet) { return rt::triggerEvent(&sheet, "ue_reset_db"); },
     {1, 1}, // sure? yes; then the success message
     {ludmoxText(corvane::maintenance_text::resetQuestion), ludmoxText(corvane::maintenance_text::resetDone)},
     corvane::maintenance_text::resetNotPermitted},
};

// GoogleTest finds this by argument type and prints the label in place of the struct's raw bytes.
void PrintTo(const MaintenanceUser &u, std::ostream *out)
{
    *out << u.label;
}
void PrintTo(const MaintenanceCase &c, std::ostream *out)
{
    *out << c.label;
}

class ConfigureMaintenanceRights : public ConfigureTest,
                                   public ::testing::WithParamInterface<std::tuple<MaintenanceUser, MaintenanceCase>>
{
protected:
    void SetUp() override
    {
        ConfigureTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be checked
        // before going on.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"system"_s, u"allaccessuser"_s, u"boss"_s), 1);
        // A known starting value, so the test can tell a recorded request (yes) from an untouched
        // setting (no).
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"system"_s, u"restoredb"_s, u"no"_s), 1);
        run(u"INSERT INTO user_access (s_access_code, s_short_description, s_menu_code) "
            u"VALUES ('SALESRPT', 'Sales report', 'w_sales_report1'), "
            u"('CONFIG', 'Configure', 'w_configure'), ('COMPANY', 'Company', 'w_company')"_s);
        run(u"INSERT INTO user_detail (s_user_name, s_company_code, s_access_code) "
            u"VALUES ('clerk', 'LUDMOX', 'SALESRPT'), ('clerk', 'LUDMOX', 'CONFIG'), "
            u"('clerk', 'LUDMOX', 'COMPANY')"_s);
        // The one row whose disappearance shows that a reset ran.
        run(u"INSERT INTO form_register (s_form_name, s_registered_tran_no, c_register_type, "
            u"i_no) VALUES ('SAL', 'SAL0000001', 'PR', 1)"_s);
        ASSERT_TRUE(QDir(db.folder()).mkpath(u"sql"_s));
        QFile script(QDir(db.folder()).filePath(u"sql/deleteall.txt"_s));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // A single statement, hence the one row expected in dw_2 after a reset. It leaves the
        // company table alone, so the name Acme must survive every case.
        script.write("DELETE FROM form_register;");
        script.close();
        // A sound backup is there, so a restore request can only be refused for the user.
        QString error;
        ASSERT_TRUE(corvane::DatabaseBackup::backup(&error)) << qPrintable(error);
    }
};

TEST_P(ConfigureMaintenanceRights, OnlyAdminAndTheAllAccessUserMayEmptyOrReplaceTheDatabase)
{
    const auto &[who, action] = GetParam();
    // Set before the sheet opens, because the enabled state of its buttons is checked as soon as
    // it is up.
    gs_user_name = QString::fromUtf16(who.name);
    w_configure *sheet = openConfigure();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->cb_2->isEnabled()) << "Backup is for everyone";
    EXPECT_EQ(sheet->cb_3->isEnabled(), who.mayEmptyOrReplace);
    EXPECT_EQ(sheet->cb_1->isEnabled(), who.mayEmptyOrReplace);

    // For clerk and Backup the first half is false but there is no refusal text, so the action
    // counts as permitted; for clerk and Reset both halves are false.
    const bool permitted = who.mayEmptyOrReplace || !action.refusal;
    if (permitted) {
        for (int answer : action.answersWhenPermitted)
            user.prompter().answer(answer);
    } else {
        user.prompter().answer(1);
    }
    // Works even where the button is disabled, so a refusal here comes from the action's own check
    // and not from the greyed button.
    const long result = action.reach(*sheet);
    rt::Yield();

    EXPECT_EQ(shownTexts(), permitted ? action.shownWhenPermitted : QStringList{ludmoxText(action.refusal)});
    if (!permitted) {
        ASSERT_FALSE(user.prompter().asked().isEmpty());
        EXPECT_TRUE(rt::refuses(user.prompter().asked().constLast())) << "no key typed ahead answers the refusal";
    }
    if (action.action == MaintenanceAction::Reset) {
        EXPECT_EQ(result, permitted ? 1 : -1);
    }
    // True only for a permitted Reset: Admin with Reset leaves 0 rows in form_register and 1 in
    // dw_2, while clerk with Reset leaves 1 and 0.
    const bool emptied = permitted && action.action == MaintenanceAction::Reset;
    EXPECT_EQ(committed(u"SELECT count(*) FROM form_register"_s).value(0).toInt(), emptied ? 0 : 1);
    EXPECT_EQ(committed(u"SELECT s_company_name FROM company"_s), QVariantList{u"Acme"_s});
    const bool requested = permitted && action.action == MaintenanceAction::RestoreRequest;
    EXPECT_EQ(rt::profileString(u"app.ini"_s, u"system"_s, u"restoredb"_s, {}), requested ? u"yes"_s : u"no"_s);
    EXPECT_EQ(sheet->dw_2->RowCount(), emptied ? 1 : 0);
    EXPECT_TRUE(rt::IsValid(frame));
    EXPECT_EQ(user.problems(), QString());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    UsersAndActions, ConfigureMaintenanceRights,
    ::testing::Combine(::testing::ValuesIn(kMaintenanceUsers),
                       ::testing::ValuesIn(kMaintenanceActions)),
    [](const ::testing::TestParamInfo<ConfigureMaintenanceRights::ParamType> &row) {
        // Gives names such as Admin_Backup; four users and three actions make twelve tests. The
        // first label is turned into a std::string because two C strings cannot be joined with +.
        return std::string(std::get<0>(row.param).label) + "_" + std::get<1>(row.param).label;
    });
// clang-format on

} // namespace
