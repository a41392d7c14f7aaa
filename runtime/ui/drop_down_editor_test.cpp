// The drop-down data window column in the control: its list, literal narrowing, data values.
#include "ui/testing/data_window_test_fixture.h"

#include "dw/expression.h"
#include "ui/data_store_model.h"
#include "ui/drop_down_editor.h"
#include "ui/refusal_correction.h"

#include <QJsonDocument>

namespace rt::dwuitest {
namespace {

using testing::pressKey;
using testing::typeText;

// The drop-down data window lists the child's rows and narrows them by what is typed, taken
// literally: neither % nor _ nor a quote means anything.
class DropDownDataWindow : public DataWindowFixture
{
protected:
    void SetUp() override
    {
        DataWindowFixture::SetUp();
        ASSERT_TRUE(dw->setDataObject(u"d_test_dw_orders"_s)) << dw->lastError().toStdString();
        DataStore *people = dw->GetChild("s_person");
        ASSERT_NE(people, nullptr);
        const std::vector<std::pair<QString, QString>> rows{{u"C1"_s, u"O'Brien 50% Ltd"_s},
                                                            {u"C2"_s, u"O'Brien 500 Ltd"_s},
                                                            {u"C3"_s, u"O'Brien 5 Ltd"_s},
                                                            {u"C4"_s, u"Smith_Jones"_s},
                                                            {u"C5"_s, u"SmithXJones"_s}};
        for (const auto &[id, name] : rows) {
            const int r = people->insertRow(0);
            people->setItem(r, "s_person_id", id);
            people->setItem(r, "s_name", name);
        }
        dw->InsertRow(0);
        raised.clear();
    }

    DropDownEditor *editor() const { return qobject_cast<DropDownEditor *>(dw->editor()); }
};

TEST_F(DropDownDataWindow, TypedTextNarrowsTheListLiterally)
{
    ASSERT_NE(editor(), nullptr);
    typeText(*dw, u"O'Brien 50%"_s);
    EXPECT_EQ(editor()->listed(), QStringList{u"O'Brien 50% Ltd"_s});
    typeText(*dw, u"smith_"_s);
    EXPECT_EQ(editor()->listed(), QStringList{u"Smith_Jones"_s});
    typeText(*dw, u"O'Brien 5"_s);
    EXPECT_EQ(editor()->listed().size(), 3);
    EXPECT_EQ(named("dropdown").size(), 1u) << "the list opened once while typing";
}

TEST_F(DropDownDataWindow, StoresTheDataValueOfTheRowShown)
{
    typeText(*dw, u"o'brien 50% ltd"_s);
    EXPECT_EQ(dw->GetText(), u"C1"_s);
    pressKey(*dw, Qt::Key_Tab);
    ASSERT_EQ(named("itemchanged").size(), 1u);
    EXPECT_EQ(named("itemchanged")[0].text(2), u"C1"_s);
    EXPECT_EQ(dw->GetItemString(1, "s_person").toString(), u"C1"_s);
    EXPECT_EQ(dw->model().index(0, 0).data().toString(), u"O'Brien 50% Ltd"_s);

    dw->SetColumn(u"s_person"_s);
    typeText(*dw, u"Smith"_s);
    pressKey(*dw, Qt::Key_Down);
    pressKey(*dw, Qt::Key_Down);
    EXPECT_EQ(at(), "1:s_person") << "arrows move through the list, not the rows";
    pressKey(*dw, Qt::Key_Return);
    EXPECT_EQ(dw->GetText(), u"C5"_s);
    EXPECT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->GetItemString(1, "s_person").toString(), u"C5"_s);
}

TEST_F(DropDownDataWindow, TextMatchingNoRowGoesAsTyped)
{
    typeText(*dw, u"Nobody%"_s);
    EXPECT_TRUE(editor()->listed().isEmpty());
    EXPECT_EQ(dw->GetText(), u"Nobody%"_s);
    answers["itemchanged"] = 1;
    EXPECT_EQ(dw->AcceptText(), -1);
    EXPECT_EQ(named("itemchanged")[0].text(2), u"Nobody%"_s);
    EXPECT_TRUE(dw->GetItemString(1, "s_person").isNull());
}

TEST_F(DropDownDataWindow, TheHighlightedEntryIsTheChildsCurrentRow)
{
    DataStore *people = dw->GetChild("s_person");
    typeText(*dw, u"Smith"_s);
    EXPECT_EQ(people->getRow(), 4);
    pressKey(*dw, Qt::Key_Down);
    EXPECT_EQ(people->getRow(), 5);
    pressKey(*dw, Qt::Key_Up);
    EXPECT_EQ(people->getRow(), 4);
}

// Escape in the open list closes it and gives the field back as it was before the list opened,
// however the list was opened and whatever was typed or chosen in it; the key goes no further
// (a sheet's key map would start closing the sheet on it).
struct EscapeCase
{
    const char *name;
    const char16_t *held;  // the item's value before; null: none
    const char16_t *typed; // typed over the field before the key below
    Qt::Key key;           // then pressed, unless Qt::Key_unknown
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const EscapeCase &c, std::ostream *out)
{
    *out << c.name;
}

class EscapeInTheList : public DropDownDataWindow, public ::testing::WithParamInterface<EscapeCase>
{
};

TEST_P(EscapeInTheList, ClosesTheListAndGivesTheFieldBack)
{
    const EscapeCase &c = GetParam();
    DataStore *people = dw->GetChild("s_person");
    const QString held = c.held ? QString::fromUtf16(c.held) : QString();
    if (c.held) {
        ASSERT_EQ(dw->SetItem(1, "s_person", held), 1);
    }
    const int heldRow = c.held ? people->findValue("s_person_id", Value(held), 1, people->rowCount()) : 0;
    if (heldRow > 0)
        people->setRow(heldRow);
    const int entryBefore = people->getRow();
    const QString shown = editor()->displayText();
    dw->SetFocus();
    raised.clear();
    if (c.typed)
        typeText(*dw, QString::fromUtf16(c.typed));
    if (c.key != Qt::Key_unknown)
        pressKey(*dw, c.key, c.modifiers);
    ASSERT_TRUE(editor()->isListShown());
    ASSERT_NE(editor()->displayText(), shown) << "the field changed while the list was open";

    pressKey(*dw, Qt::Key_Escape);
    EXPECT_FALSE(editor()->isListShown());
    EXPECT_EQ(editor()->displayText(), shown);
    EXPECT_EQ(dw->GetText(), held);
    EXPECT_EQ(people->getRow(), entryBefore) << "the list is on the entry it was on";
    EXPECT_EQ(editor()->listed().size(), 5) << "the whole list again";
    for (const Raised &key : named("ue_key_down"))
        EXPECT_NE(key.arg(0), 27) << "the key map heard the Escape";

    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(at(), "1:d_amount");
    EXPECT_TRUE(named("itemchanged").empty()) << "nothing was chosen";
    EXPECT_EQ(dw->GetItemString(1, "s_person").toString(), held);
}

// clang-format off
const EscapeCase kEscapes[] = {
    {"AfterTyping", u"C3", u"smi", Qt::Key_unknown, Qt::NoModifier},
    {"AfterAltDownOnAnEmptyField", nullptr, nullptr, Qt::Key_Down, Qt::AltModifier},
    {"AfterMovingDownTheList", u"C3", nullptr, Qt::Key_Down, Qt::NoModifier},
    {"AfterTypingThenMoving", u"C1", u"o'", Qt::Key_Down, Qt::NoModifier},
};
// clang-format on

std::string escapeName(const ::testing::TestParamInfo<EscapeCase> &c)
{
    return c.param.name;
}

INSTANTIATE_TEST_SUITE_P(Ways, EscapeInTheList, ::testing::ValuesIn(kEscapes), escapeName);

TEST_F(DropDownDataWindow, EscapeWithTheListClosedIsTheKeyMaps)
{
    dw->SetFocus();
    pressKey(*dw, Qt::Key_Escape);
    ASSERT_FALSE(named("ue_key_down").empty());
    EXPECT_EQ(named("ue_key_down").back().arg(0), 27);
}

// Typing taken back to nothing leaves the field on no entry: nothing can be taken from it.
TEST_F(DropDownDataWindow, AnEmptiedTextIsOnNoEntry)
{
    DataStore *people = dw->GetChild("s_person");
    dw->SetFocus();
    QTest::keyClicks(testing::keyTarget(*dw), u"sm"_s);
    EXPECT_EQ(people->getRow(), 4);
    pressKey(*dw, Qt::Key_Backspace);
    pressKey(*dw, Qt::Key_Backspace);
    EXPECT_EQ(people->getRow(), 0);
    EXPECT_EQ(dw->GetText(), QString());
    EXPECT_EQ(editor()->listed().size(), 5);
}

// A list the scripts narrow: typing raises editchanged with the typed text (not a data value),
// the script filters the child, and moving through what is left does not narrow it further.
const QByteArray ScriptedOrdersJson = R"json({
  "name": "d_test_dw_orders_scripted", "external": true,
  "columns": [
    { "name": "s_person", "type": "char(10)", "tabOrder": 10, "width": 300,
      "edit": { "style": "dropDownDataWindow", "dataWindow": "d_test_dw_people", "dataColumn": "s_person_id",
                "displayColumn": "s_name", "allowEdit": true, "narrowByTyping": false } },
    { "name": "d_amount", "type": "decimal", "tabOrder": 20, "width": 200 }
  ]
})json";

class ScriptNarrowedDropDown : public DropDownDataWindow
{
protected:
    // The definitions of the column and of its list, registered for the test.
    virtual std::vector<QByteArray> definitions() const { return {ScriptedOrdersJson}; }
    virtual QString ordersDefinition() const { return u"d_test_dw_orders_scripted"_s; }

    void SetUp() override
    {
        DropDownDataWindow::SetUp();
        QString error;
        for (const QByteArray &json : definitions())
            ASSERT_TRUE(DefinitionRegistry::registerDefinition(json, &error)) << error.toStdString();
        ASSERT_TRUE(dw->setDataObject(ordersDefinition())) << dw->lastError().toStdString();
        people = dw->GetChild("s_person");
        for (const auto &[id, name] : std::vector<std::pair<QString, QString>>{{u"C1"_s, u"Ann Bolt"_s},
                                                                               {u"C2"_s, u"Bob Bolton"_s},
                                                                               {u"C3"_s, u"Cy Nut"_s},
                                                                               {u"C4"_s, u"Bolt Ltd"_s}}) {
            const int r = people->insertRow(0);
            people->setItem(r, "s_person_id", id);
            people->setItem(r, "s_name", name);
        }
        setScript(dw, "editchanged", [this](const EventArgs &args) -> long {
            raised.push_back({"editchanged", args});
            const QString typed = args.value(2).toString().trimmed();
            people->setFilter(typed.isEmpty()
                                  ? QString()
                                  : u"upper(s_name) like "_s
                                        + quoteLiteral(u"%"_s + escapeLikePattern(typed.toUpper()) + u"%"_s));
            people->filter();
            return 0;
        });
        dw->InsertRow(0);
        raised.clear();
    }
    void TearDown() override
    {
        DropDownDataWindow::TearDown();
        for (const QByteArray &json : definitions())
            DefinitionRegistry::unregisterDefinition(QJsonDocument::fromJson(json)[u"name"_s].toString());
    }

    DataStore *people = nullptr;
};

TEST_F(ScriptNarrowedDropDown, TheScriptsFilterIsWhatTheListShows)
{
    typeText(*dw, u"bolt"_s);
    ASSERT_EQ(named("editchanged").size(), 4u);
    EXPECT_EQ(named("editchanged").back().text(2), u"bolt"_s);
    EXPECT_EQ(editor()->listed(), (QStringList{u"Ann Bolt"_s, u"Bob Bolton"_s, u"Bolt Ltd"_s}))
        << "names containing the text, not only those starting with it";
    EXPECT_EQ(people->getRow(), 3) << "the entry the typed text begins is highlighted";

    pressKey(*dw, Qt::Key_Up);
    pressKey(*dw, Qt::Key_Up);
    EXPECT_EQ(people->getRow(), 1);
    EXPECT_EQ(editor()->listed().size(), 3) << "choosing in the list narrows nothing";
    EXPECT_EQ(named("editchanged").size(), 4u);
    pressKey(*dw, Qt::Key_Tab);
    ASSERT_EQ(named("itemchanged").size(), 1u);
    EXPECT_EQ(named("itemchanged")[0].text(2), u"C1"_s);
}

// The cashier's line: an emptied text is on no entry, and Escape gives the line back the entry
// it held, the scripts narrowing the list to the text given back.
TEST_F(ScriptNarrowedDropDown, AnEmptiedTextIsOnNoEntry)
{
    dw->SetFocus();
    QTest::keyClicks(testing::keyTarget(*dw), u"bo"_s);
    EXPECT_EQ(people->getRow(), 2);
    pressKey(*dw, Qt::Key_Backspace);
    pressKey(*dw, Qt::Key_Backspace);
    EXPECT_EQ(editor()->listed().size(), 4);
    EXPECT_EQ(people->getRow(), 0) << "no entry for the scripts to pick";
}

TEST_F(ScriptNarrowedDropDown, EscapeGivesTheLineBackItsEntry)
{
    ASSERT_EQ(dw->SetItem(1, "s_person", u"C3"_s), 1);
    ASSERT_EQ(editor()->displayText(), u"Cy Nut"_s);
    dw->SetFocus();
    typeText(*dw, u"bolt"_s);
    ASSERT_TRUE(editor()->isListShown());
    ASSERT_EQ(editor()->listed().size(), 3);
    raised.clear();
    pressKey(*dw, Qt::Key_Escape);
    EXPECT_EQ(editor()->displayText(), u"Cy Nut"_s);
    EXPECT_EQ(dw->GetText(), u"C3"_s);
    ASSERT_FALSE(named("editchanged").empty());
    EXPECT_EQ(named("editchanged").back().text(2), u"Cy Nut"_s) << "the scripts hear of the text given back";
    EXPECT_EQ(editor()->listed(), QStringList{u"Cy Nut"_s});
    EXPECT_EQ(people->getItemString(people->getRow(), "s_person_id").toString(), u"C3"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_TRUE(named("itemchanged").empty());
    EXPECT_EQ(dw->GetItemString(1, "s_person").toString(), u"C3"_s);
}

TEST_F(ScriptNarrowedDropDown, TypedTextMatchingAWholeNameStillReportsTheText)
{
    typeText(*dw, u"Cy Nut"_s);
    EXPECT_EQ(named("editchanged").back().text(2), u"Cy Nut"_s);
    EXPECT_EQ(editor()->listed(), QStringList{u"Cy Nut"_s});
    EXPECT_EQ(dw->GetText(), u"C3"_s);
}

// The same list showing its names through a code table: the entry highlighted is the first
// whose shown text begins with what was typed, not the first whose stored name does.
const QByteArray ShownPeopleJson = R"json({
  "name": "d_test_dw_people_shown", "external": true,
  "columns": [ { "name": "s_person_id", "type": "char(10)" },
               { "name": "s_name", "type": "char(40)",
                 "edit": { "style": "edit", "codeTable": [ { "display": "Bolt, Ann", "data": "Ann Bolt" } ] } } ]
})json";

class ScriptNarrowedShownDropDown : public ScriptNarrowedDropDown
{
protected:
    std::vector<QByteArray> definitions() const override
    {
        QByteArray orders = ScriptedOrdersJson;
        orders.replace("d_test_dw_orders_scripted", "d_test_dw_orders_shown")
            .replace("\"d_test_dw_people\"", "\"d_test_dw_people_shown\"");
        return {ShownPeopleJson, orders};
    }
    QString ordersDefinition() const override { return u"d_test_dw_orders_shown"_s; }
};

TEST_F(ScriptNarrowedShownDropDown, TheEntryHighlightedBeginsWithTheTypedTextAsShown)
{
    typeText(*dw, u"bolt"_s);
    EXPECT_EQ(editor()->listed(), (QStringList{u"Bolt, Ann"_s, u"Bob Bolton"_s, u"Bolt Ltd"_s}));
    EXPECT_EQ(people->getRow(), 1) << "\"Bolt, Ann\" is shown first, though stored as \"Ann Bolt\"";
}

// A drop-down that allows no editing takes typing all the same: what is typed without a pause
// picks the first entry whose name, else whose code, starts with it, as if chosen from the list;
// a data window's list shows what begins no entry as typed, and refuses it as the field is left.
const QByteArray FixedOrdersJson = R"json({
  "name": "d_test_dw_orders_fixed", "external": true,
  "columns": [
    { "name": "s_person", "type": "char(10)", "tabOrder": 10, "width": 300,
      "edit": { "style": "dropDownDataWindow", "dataWindow": "d_test_dw_people", "dataColumn": "s_person_id",
                "displayColumn": "s_name" } },
    { "name": "s_size", "type": "char(1)", "tabOrder": 20, "width": 200,
      "edit": { "style": "dropDownList", "codeTable": [ { "display": "Small", "data": "S" },
                { "display": "Medium", "data": "M" }, { "display": "Extra large", "data": "L" } ] } },
    { "name": "d_amount", "type": "decimal", "tabOrder": 30, "width": 200 }
  ]
})json";

struct TypedPick
{
    const char *name;
    const char *column;
    const char16_t *typed;
    const char16_t *picked; // the data value the column holds after Tab; null: still empty
    bool refused = false;   // told, the text kept in the field, the caret there, nothing held
};

void PrintTo(const TypedPick &pick, std::ostream *out)
{
    *out << pick.name;
}

class FixedDropDown : public DropDownDataWindow, public ::testing::WithParamInterface<TypedPick>
{
protected:
    void SetUp() override
    {
        DropDownDataWindow::SetUp();
        QString error;
        ASSERT_TRUE(DefinitionRegistry::registerDefinition(FixedOrdersJson, &error)) << error.toStdString();
        ASSERT_TRUE(dw->setDataObject(u"d_test_dw_orders_fixed"_s)) << dw->lastError().toStdString();
        DataStore *people = dw->GetChild("s_person");
        for (const auto &[id, name] : std::vector<std::pair<QString, QString>>{{u"C1"_s, u"Ann Bolt"_s},
                                                                               {u"C2"_s, u"Bob Bolton"_s},
                                                                               {u"X9"_s, u"Cy Nut"_s},
                                                                               {u"C4"_s, u"Bolt Ltd"_s}}) {
            const int r = people->insertRow(0);
            people->setItem(r, "s_person_id", id);
            people->setItem(r, "s_name", name);
        }
        dw->InsertRow(0);
        raised.clear();
        answers["itemerror"] = 1; // refused, told by the control's owner
    }
    void TearDown() override
    {
        DropDownDataWindow::TearDown();
        DefinitionRegistry::unregisterDefinition(u"d_test_dw_orders_fixed"_s);
    }

    // One key typed at `ms` on the window system's clock.
    void typeAt(const QString &text, ulong ms)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, text.at(0).toUpper().unicode(), Qt::NoModifier, text);
            key.setTimestamp(ms);
            QApplication::sendEvent(target, &key);
        }
    }
};

TEST_P(FixedDropDown, TypingPicksAsTheListWould)
{
    const TypedPick &pick = GetParam();
    ASSERT_EQ(dw->SetColumn(QString::fromLatin1(pick.column)), 1);
    dw->SetFocus();
    typeText(*dw, QString::fromUtf16(pick.typed));
    pressKey(*dw, Qt::Key_Tab);
    const Value held = dw->GetItemString(1, QString::fromLatin1(pick.column));
    if (pick.refused) {
        EXPECT_EQ(at(), "1:" + std::string(pick.column)) << "the caret stays on what was typed";
        EXPECT_EQ(dw->GetText(), QString::fromUtf16(pick.typed)) << "the text is kept";
        EXPECT_TRUE(held.isNull()) << held.toString().toStdString();
        ASSERT_EQ(named("itemerror").size(), 1u) << "told, naming the field";
        EXPECT_EQ(named("itemerror")[0].text(1), QString::fromLatin1(pick.column));
        EXPECT_TRUE(named("itemchanged").empty());
        return;
    }
    EXPECT_EQ(at(), pick.column == std::string("s_person") ? "1:s_size" : "1:d_amount") << "Tab is not lost";
    if (!pick.picked) {
        EXPECT_TRUE(held.isNull()) << held.toString().toStdString();
        EXPECT_TRUE(named("itemchanged").empty());
        return;
    }
    EXPECT_EQ(held.toString(), QString::fromUtf16(pick.picked));
    ASSERT_EQ(named("itemchanged").size(), 1u);
    EXPECT_EQ(named("itemchanged")[0].text(2), QString::fromUtf16(pick.picked));
}

// clang-format off
const TypedPick kPicks[] = {
    {"FirstNameStartingWithIt", "s_person", u"bol", u"C4"},
    {"EveryCharacterNarrowsThePick", "s_person", u"bob", u"C2"},
    {"CodeWhenNoNameStartsWithIt", "s_person", u"x", u"X9"},
    {"TextMatchingNothingIsRefused", "s_person", u"zz", nullptr, true},
    {"TextGoingPastEveryEntryIsRefused", "s_person", u"cyq", nullptr, true},
    {"ListEntryByName", "s_size", u"ext", u"L"},
    {"ListEntryByCode", "s_size", u"l", u"L"},
    {"ListNothingForTextMatchingNothing", "s_size", u"q", nullptr},
};
// clang-format on

std::string pickName(const ::testing::TestParamInfo<TypedPick> &pick)
{
    return pick.param.name;
}

INSTANTIATE_TEST_SUITE_P(Picks, FixedDropDown, ::testing::ValuesIn(kPicks), pickName);

// The same on a list of a code table: Escape in its open list closes it, the entry stays as it
// was, and nothing else hears the key.
TEST_F(FixedDropDown, EscapeInAnOpenCodeTableListClosesItOnly)
{
    ASSERT_EQ(dw->SetItem(1, "s_size", u"M"_s), 1);
    ASSERT_EQ(dw->SetColumn(u"s_size"_s), 1);
    dw->SetFocus();
    raised.clear();
    pressKey(*dw, Qt::Key_Down, Qt::AltModifier);
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "Alt+Down opens the list";
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Down);
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(dw->GetText(), u"M"_s);
    for (const Raised &key : named("ue_key_down"))
        EXPECT_NE(key.arg(0), 27) << "the key map heard the Escape";
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_TRUE(named("itemchanged").empty());
    EXPECT_EQ(dw->GetItemString(1, "s_size").toString(), u"M"_s);
}

// Text that begins no entry is typed on, whatever the pause, so slow typing makes the same
// text as quick typing; Backspace takes from it; once refused (selected whole) a key starts
// again and picks, or, naming nothing, replaces the refused text.
TEST_F(FixedDropDown, TextNamingNoEntryIsTypedOnAndCorrectedWhereItWasRefused)
{
    dw->SetFocus();
    typeAt(u"z"_s, 1000);
    typeAt(u"z"_s, 5000);
    typeAt(u"q"_s, 9000);
    EXPECT_EQ(dw->GetText(), u"zzq"_s);
    pressKey(*dw, Qt::Key_Backspace);
    EXPECT_EQ(dw->GetText(), u"zz"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(at(), "1:s_person");
    EXPECT_EQ(named("itemerror").size(), 1u);
    ASSERT_TRUE(selectWholeText(QApplication::focusWidget())) << "given back selected, as after a refusal";
    typeAt(u"q"_s, 9050);
    EXPECT_EQ(dw->GetText(), u"q"_s) << "typed over the refused text, not after it";
    ASSERT_TRUE(selectWholeText(QApplication::focusWidget()));
    typeAt(u"b"_s, 9100);
    EXPECT_EQ(dw->GetText(), u"C2"_s) << "typed over the refused text: Bob Bolton";
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(at(), "1:s_size");
    EXPECT_EQ(dw->GetItemString(1, "s_person").toString(), u"C2"_s);
}

// Blanks typed around a code are dropped, as in any field that takes a code: a blank before the
// text starts nothing, one after it names what the text names.
TEST_F(FixedDropDown, BlanksAroundTheTypedTextAreDropped)
{
    const struct
    {
        const char16_t *typed;
        const char16_t *picked;
    } cases[] = {{u" bob", u"C2"}, {u"  x", u"X9"}, {u"x9 ", u"X9"}, {u" ", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        ASSERT_EQ(dw->SetItem(1, "s_person", rt::Value()), 1);
        ASSERT_EQ(dw->SetColumn(u"s_person"_s), 1);
        dw->SetFocus();
        ulong at = 20000 + 10000 * ulong(&c - cases);
        for (const QChar ch : QString::fromUtf16(c.typed))
            typeAt(QString(ch), at += 10);
        pressKey(*dw, Qt::Key_Tab);
        EXPECT_TRUE(named("itemerror").empty()) << "not refused";
        const Value held = dw->GetItemString(1, "s_person");
        if (c.picked)
            EXPECT_EQ(held.toString(), QString::fromUtf16(c.picked));
        else
            EXPECT_TRUE(held.isNull()) << held.toString().toStdString();
        raised.clear();
    }
}

TEST_F(FixedDropDown, APauseStartsANewPrefix)
{
    dw->SetFocus();
    typeAt(u"b"_s, 1000);
    typeAt(u"o"_s, 1100);
    EXPECT_EQ(dw->GetText(), u"C2"_s) << "\"bo\" typed without a pause";
    typeAt(u"c"_s, 5000);
    EXPECT_EQ(dw->GetText(), u"X9"_s) << "\"c\" after a pause starts again: Cy Nut";
    typeAt(u"a"_s, 9000);
    EXPECT_EQ(dw->GetText(), u"C1"_s);
}

} // namespace
} // namespace rt::dwuitest
