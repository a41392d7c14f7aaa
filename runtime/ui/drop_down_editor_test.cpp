// The drop-down data window column in the control: its list, literal narrowing, data values.
#include "ui/data_window_test_fixture.h"

#include "ui/data_store_model.h"
#include "ui/drop_down_editor.h"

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
        const std::vector<std::pair<QString, QString>> rows{
            {u"C1"_s, u"O'Brien 50% Ltd"_s}, {u"C2"_s, u"O'Brien 500 Ltd"_s}, {u"C3"_s, u"O'Brien 5 Ltd"_s},
            {u"C4"_s, u"Smith_Jones"_s},     {u"C5"_s, u"SmithXJones"_s}};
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

} // namespace
} // namespace rt::dwuitest
