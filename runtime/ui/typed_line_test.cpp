// Text typed or pasted into a one-line field is read one way: blanks around it dropped, a line
// break (or a tab) refused in a code and made a blank in any other text, a password kept as
// typed; the field's limit counted on the text as it is kept, a longer one refused, never cut.
#include "ui/testing/data_window_test_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>

namespace rt::dwuitest {
namespace {

using testing::pressKey;
using testing::typeText;

inline const QByteArray PersonJson = R"json({
  "name": "d_test_typed_person", "external": true, "presentation": "freeForm",
  "columns": [
    { "name": "s_type", "type": "char(10)", "tabOrder": 10, "codeOf": "t_type.s_type", "x": 400, "y": 20,
      "width": 300, "height": 72 },
    { "name": "s_name", "type": "char(40)", "tabOrder": 20, "x": 400, "y": 120, "width": 600, "height": 72 },
    { "name": "s_secret", "type": "char(20)", "tabOrder": 30, "x": 400, "y": 220, "width": 300, "height": 72,
      "edit": { "style": "edit", "password": true } },
    { "name": "s_last", "type": "char(10)", "tabOrder": 40, "x": 400, "y": 320, "width": 300, "height": 72 }
  ]
})json";

struct TypedCase
{
    const char *label;
    const char *column;
    QString text;
    bool pasted;
    // The item the text becomes; "refused" when it stays in its field, told, and the item keeps
    // what it held (null).
    const char *kept;
};

const TypedCase Cases[] = {
    {"blanks around a code are dropped", "s_type", u"  ret  "_s, false, "ret"},
    {"blanks around a name are dropped", "s_name", u" eve "_s, false, "eve"},
    {"blanks inside a name stay", "s_name", u" Eve  Ray "_s, false, "Eve  Ray"},
    {"blanks alone are nothing", "s_name", u"   "_s, false, "null"},
    {"a password is kept as typed", "s_secret", u" pw "_s, false, " pw "},
    {"pasted blanks around a code are dropped", "s_type", u"\tret \n"_s, true, "ret"},
    {"a line break pasted into a code is refused", "s_type", u"ret\nwh2"_s, true, "refused"},
    {"a pasted line break in a name is a blank", "s_name", u"12 Main St \r\n Springfield"_s, true,
     "12 Main St Springfield"},
    {"each line break of a name is one blank", "s_name", u"a\n\nb\u2028c"_s, true, "a b c"},
    {"a tab pasted into a code is refused", "s_type", u"AB\tC"_s, true, "refused"},
    {"a tab pasted into a name is a blank", "s_name", u"AB\tC"_s, true, "AB C"},
    // A field's limit counts the text as it is kept: the blanks around a code do not cut it.
    {"a full code typed with blanks around it fits", "s_type", u" itm0000001 "_s, false, "itm0000001"},
    {"a full code pasted with a blank before it fits", "s_type", u" cus0000001"_s, true, "cus0000001"},
    {"a name as long as its field fits", "s_name", QString(40, u'n'), false,
     "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
    // Longer than its field, a text is refused as it is left, never cut without a word.
    {"a name longer than its field is refused", "s_name", QString(62, u'n'), false, "refused"},
    {"a name pasted longer than its field is refused", "s_name", QString(41, u'n'), true, "refused"},
    {"a code longer than its field is refused", "s_type", u"itm00000011"_s, false, "refused"},
    {"a password longer than its field is refused", "s_secret", QString(21, u'p'), false, "refused"},
};

class PersonForm : public DataWindowFixture
{
protected:
    void SetUp() override
    {
        DataWindowFixture::SetUp();
        QString error;
        ASSERT_TRUE(DefinitionRegistry::registerDefinition(PersonJson, &error)) << error.toStdString();
        ASSERT_TRUE(dw->setDataObject(u"d_test_typed_person"_s)) << dw->lastError().toStdString();
        dw->InsertRow(0);
        raised.clear();
        answers["itemerror"] = 1; // refused, told by the control's owner
    }
    void TearDown() override
    {
        DataWindowFixture::TearDown();
        DefinitionRegistry::unregisterDefinition(u"d_test_typed_person"_s);
    }
};

class TypedLine : public PersonForm, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P(TypedLine, IsReadOneWay)
{
    const TypedCase &c = GetParam();
    const QString column = QString::fromLatin1(c.column);
    ASSERT_EQ(dw->SetColumn(column), 1);
    dw->SetFocus();
    QApplication::processEvents();
    if (c.pasted) {
        QGuiApplication::clipboard()->setText(c.text);
        pressKey(*dw, Qt::Key_V, Qt::ControlModifier);
    } else {
        typeText(*dw, c.text);
    }
    ASSERT_EQ(dw->GetText(), c.text) << "the field shows what was typed or pasted";
    pressKey(*dw, Qt::Key_Tab);

    const Value item = dw->GetItemString(1, column);
    if (std::string(c.kept) != "refused") {
        EXPECT_EQ(item.isNull() ? "null" : item.toString().toStdString(), c.kept);
        EXPECT_TRUE(named("itemerror").empty());
        EXPECT_NE(dw->GetColumnName(), column) << "the field was left";
        return;
    }
    EXPECT_TRUE(item.isNull()) << item.toString().toStdString();
    ASSERT_EQ(named("itemerror").size(), 1u) << "told";
    EXPECT_EQ(named("itemerror")[0].text(1), column);
    EXPECT_EQ(named("itemchanged").size(), 0u) << "no script hears of it";
    EXPECT_EQ(dw->GetColumnName(), column) << "the caret stays in the field";
    EXPECT_EQ(dw->GetText(), c.text) << "with its text";
}

INSTANTIATE_TEST_SUITE_P(Fields, TypedLine, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TypedCase> &c) {
                             QString name = QString::fromLatin1(c.param.label);
                             name.replace(QRegularExpression(u"[^A-Za-z0-9]+"_s), u"_"_s);
                             return name.toStdString();
                         });

// The scripts hear the text as it is kept, so a lookup finds the code typed with blanks.
TEST_F(PersonForm, TheScriptsHearATypedCodeAsItIsKept)
{
    dw->SetFocus();
    QApplication::processEvents();
    typeText(*dw, u" wh2 "_s);
    pressKey(*dw, Qt::Key_Tab);
    ASSERT_EQ(named("itemchanged").size(), 1u);
    EXPECT_EQ(named("itemchanged")[0].text(2), u"wh2"_s);
    EXPECT_EQ(dw->GetItemString(1, "s_type").toString(), u"wh2"_s);
}

} // namespace
} // namespace rt::dwuitest
