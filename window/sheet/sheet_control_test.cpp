/*
 * Right-presses a field on sheets of several kinds and checks which File commands pop up, where,
 * and which sheet receives the chosen one. The small sheet classes are opened by their registered
 * names, fill their controls with two rows and add a line to the shared g_commands when Save
 * reaches them. ScriptedPopups takes the place of the menu on screen: it records the offer and
 * hands back the entry whose text equals pick. A test therefore sets pick before the press and
 * reads popups and g_commands after it.
 */
#include "window/sheet/sheet_control.h"

#include "testing/data_window_driver.h"
#include "ui/class_registry.h"
#include "ui/menu.h"
#include "ui/menu_popup.h"
#include "window/free_form/a_w_free_form.h"
#include "window/free_form/free_form_control.h"
#include "window/header_detail/a_w_header_detail.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/maintenance/a_w_maintenance.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QAction>
#include <QMenu>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// fill, rightPress and the pointer check all look up s_code by name, so a renamed column must be
// changed there too.
const QByteArray kRowsJson = R"json({
  "name": "d_pop_rows", "external": true, "presentation": "grid",
  "columns": [ { "name": "s_code", "type": "char(10)", "tabOrder": 10, "heading": "Code",
                 "x": 10, "width": 300 } ],
  "bands": { "header": 80, "detail": 80 }
})json";

// Outlives each test, so SetUp empties it; a line left from an earlier test would break the
// comparisons with a one-entry list.
QStringList g_commands;

// Both rows are needed, because rightPress clicks row 2.
void fill(uo_dw &control)
{
    control.setDataObject(u"d_pop_rows"_s);
    control.Resize(1000, 400);
    for (const char *code : {"A", "B"})
        control.SetItem(control.InsertRow(0), u"s_code"_s, rt::Value(code));
}

// One sheet of each kind; each records the Save command it receives under its title.
class w_pop_grid : public a_w_maintenance
{
    Q_OBJECT
public:
    w_pop_grid() { fill(*dw_1); }
    // Overrides the sheet's own save, so the command leaves only this line and stores nothing.
    long ue_update() override
    {
        g_commands << u"grid save"_s;
        return 0;
    }
};
RT_REGISTER_WINDOW(w_pop_grid)

class w_pop_form : public a_w_free_form
{
    Q_OBJECT
public:
    w_pop_form() { fill(*dw_1); }
    long ue_update() override
    {
        g_commands << u"form save"_s;
        return 0;
    }
};
RT_REGISTER_WINDOW(w_pop_form)

class w_pop_doc : public a_w_header_detail
{
    Q_OBJECT
public:
    // The default lets the sheet be built without arguments; the classes below pass another menu
    // name, or a null one to have no menu.
    explicit w_pop_doc(const QString &menuName = QStringLiteral("a_main_menu_header_detail"))
        : a_w_header_detail(menuName)
    {
        fill(*dw_2);
        fill(*dw_1);
    }
    long ue_update() override
    {
        g_commands << u"document save"_s;
        return 0;
    }
};
RT_REGISTER_WINDOW(w_pop_doc)

// A sheet menu that keeps File out of the menu bar, as the report sheets' menu does.
class w_pop_report : public w_pop_doc
{
    Q_OBJECT
public:
    w_pop_report() : w_pop_doc(u"a_main_menu_report"_s) {}
};
RT_REGISTER_WINDOW(w_pop_report)

class w_pop_no_menu : public w_pop_doc
{
    Q_OBJECT
public:
    w_pop_no_menu() : w_pop_doc(QString()) {}
};
RT_REGISTER_WINDOW(w_pop_no_menu)

// Answers pop-ups by the text of an entry and records what they offered and where.
class ScriptedPopups : public rt::PopupDriver
{
public:
    // The driver in place before is kept and put back by the destructor, so no pointer to this
    // object stays behind after the test.
    ScriptedPopups() { m_previous = rt::setPopupDriver(this); }
    ~ScriptedPopups() override { rt::setPopupDriver(m_previous); }

    // Returns at once instead of waiting for a user. A pick that matches no visible entry gives
    // null, as a QMenu does when it is dismissed.
    QAction *exec(QMenu &menu, const QPoint &globalPos) override
    {
        ++calls;
        where = globalPos;
        // One test presses twice, and the second offer must not be mixed with the first.
        offered.clear();
        QAction *chosen = nullptr;
        for (QAction *action : menu.actions()) {
            if (!action->isVisible())
                continue;
            offered << action->text() + (action->isEnabled() ? u""_s : u" (disabled)"_s);
            if (action->text() == pick)
                chosen = action;
        }
        return chosen;
    }

    QString pick;
    QStringList offered;
    QPoint where;
    int calls = 0;

private:
    rt::PopupDriver *m_previous = nullptr;
};

using ControlOf = uo_dw *(*)(rt::Window &sheet);

// The control is found by a function because each sheet class has its own dw_1. Its static_cast is
// unchecked, so sheetClass must name the class that the function casts to.
struct PopupCase
{
    const char *name;
    const char16_t *sheetClass;
    ControlOf control;
    const char16_t *received;
};

void PrintTo(const PopupCase &c, std::ostream *os)
{
    *os << c.name;
}

// clang-format off
const PopupCase kPopupCases[] = {
    {"GridSheet", u"w_pop_grid", [](rt::Window &s) -> uo_dw * { return static_cast<w_pop_grid &>(s).dw_1; },
     u"grid save"},
    {"FreeFormSheet", u"w_pop_form", [](rt::Window &s) -> uo_dw * { return static_cast<w_pop_form &>(s).dw_1; },
     u"form save"},
    {"DocumentHeader", u"w_pop_doc", [](rt::Window &s) -> uo_dw * { return static_cast<w_pop_doc &>(s).dw_2; },
     u"document save"},
    {"DocumentLines", u"w_pop_doc", [](rt::Window &s) -> uo_dw * { return static_cast<w_pop_doc &>(s).dw_1; },
     u"document save"},
};
// clang-format on

class SheetPopup : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        g_commands.clear();
        define(kRowsJson);
    }
    // The captions under the sheet menu's File item that are shown.
    static QStringList fileCommands(rt::Window &sheet)
    {
        // Spelled as ScriptedPopups::exec spells its offer, the disabled suffix included, so that
        // the two lists compare whole; a change to one must be made in the other.
        QStringList captions;
        for (const rt::MenuItem *entry : sheet.menu()->item(2)->items()) {
            if (entry->isVisible())
                captions << entry->plainCaption() + (entry->isEnabled() ? u""_s : u" (disabled)"_s);
        }
        return captions;
    }
    bool rightPress(uo_dw &control) { return rt::testing::clickObject(control, u"s_code"_s, 2, Qt::RightButton); }

    // Built with the fixture, before SetUp runs, and destroyed after TearDown, so it answers the
    // pop-ups for the whole test.
    ScriptedPopups popups;
};

class SheetPopupKinds : public SheetPopup, public ::testing::WithParamInterface<PopupCase>
{
};

TEST_P(SheetPopupKinds, ARightPressPopsTheFileCommandsAtThePointer)
{
    const PopupCase &c = GetParam();
    rt::Window *sheet = openSheet<rt::Window>(QString::fromUtf16(c.sheetClass));
    ASSERT_NE(sheet, nullptr);
    uo_dw *control = c.control(*sheet);
    popups.pick = u"Save"_s;
    ASSERT_TRUE(rightPress(*control));
    ASSERT_EQ(popups.calls, 1);
    // objectRect is relative to the control while the driver gets screen coordinates, hence the
    // mapping. The row here must be the one rightPress clicks.
    EXPECT_EQ(popups.where, control->mapToGlobal(control->objectRect(u"s_code"_s, 2).center()));
    EXPECT_EQ(popups.offered, fileCommands(*sheet));
    // Two empty lists would also be equal; a known entry shows that something was offered.
    EXPECT_TRUE(popups.offered.contains(u"Close"_s));
    EXPECT_EQ(g_commands, QStringList{QString::fromUtf16(c.received)})
        << "the chosen command reaches the sheet through the frame";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SheetPopupKinds, ::testing::ValuesIn(kPopupCases),
                         [](const auto &param) { return std::string(param.param.name); });

TEST_F(SheetPopup, TheCommandGoesToTheSheetThatWasPressed)
{
    auto *back = openSheet<w_pop_grid>(u"w_pop_grid"_s);
    auto *front = openSheet<w_pop_doc>(u"w_pop_doc"_s);
    // The sheet pressed next must not be the active one already, or the test would pass without
    // the press activating it.
    ASSERT_EQ(frame->GetActiveSheet(), front);
    popups.pick = u"Save"_s;
    ASSERT_TRUE(rightPress(*back->dw_1));
    EXPECT_EQ(frame->GetActiveSheet(), back);
    EXPECT_EQ(g_commands, QStringList{u"grid save"_s});
}

TEST_F(SheetPopup, CommandsShowAsTheSheetSwitchedThemAlsoWithFileOutOfTheBar)
{
    auto *doc = openSheet<w_pop_doc>(u"w_pop_report"_s);
    ASSERT_NE(doc, nullptr);
    rt::MenuItem *file = doc->menu()->item(2);
    ASSERT_FALSE(file->isVisible());
    ASSERT_GT(file->itemCount(), 0);
    const rt::MenuItem *first = file->item(1);
    // Switched off before the press, since the offer is recorded while the pop-up runs.
    file->item(1)->setEnabled(false);
    ASSERT_TRUE(rightPress(*doc->dw_1));
    // Menu items count from 1 and the list from 0, so item(1) is compared with value(0). value
    // also gives an empty string, not a crash, when nothing was offered.
    EXPECT_EQ(popups.offered.value(0), first->plainCaption() + u" (disabled)"_s);
    EXPECT_EQ(popups.offered, fileCommands(*doc));

    auto *posted = openSheet<w_pop_doc>(u"w_pop_doc"_s);
    posted->uf_set_document_state(a_w_header_detail::DocumentState::Posted);
    ASSERT_TRUE(rightPress(*posted->dw_2));
    EXPECT_FALSE(popups.offered.contains(u"Save"_s)) << "a hidden command is not offered";
    // Save would be missing from an empty offer too; Print shows that the list was filled.
    EXPECT_TRUE(popups.offered.contains(u"Print"_s));
}

TEST_F(SheetPopup, ASheetWithoutAMenuGetsNoPopup)
{
    auto *doc = openSheet<w_pop_doc>(u"w_pop_no_menu"_s);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(rightPress(*doc->dw_1));
    // popUpSheetCommands returns -1 before it reaches the driver.
    EXPECT_EQ(popups.calls, 0);
}

} // namespace

#include "sheet_control_test.moc"
