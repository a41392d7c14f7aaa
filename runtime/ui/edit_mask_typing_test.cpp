// Keys typed into a masked field of a data window: a date, a time or a figure typed as the
// field shows it, its separators included, reads as the same value as its digits typed alone,
// from an empty field or over the value it holds.
#include "ui/testing/data_window_test_fixture.h"

#include <QLineEdit>

namespace rt::dwuitest {
namespace {

const QByteArray MasksJson = R"json({
  "name": "d_test_dw_masks", "external": true, "presentation": "freeForm",
  "columns": [
    { "name": "dt_date", "type": "date", "tabOrder": 10, "x": 10, "y": 10, "width": 600, "height": 72,
      "edit": { "style": "editMask", "mask": "mm/dd/yyyy" } },
    { "name": "dt_stamp", "type": "datetime", "tabOrder": 20, "x": 10, "y": 100, "width": 600, "height": 72,
      "edit": { "style": "editMask", "mask": "mm/dd/yyyy hh:mm:ss" } },
    { "name": "dt_noon", "type": "datetime", "tabOrder": 30, "x": 10, "y": 190, "width": 600, "height": 72,
      "edit": { "style": "editMask", "mask": "mm/dd/yyyy hh:mm AM/PM" } },
    { "name": "dt_time_in", "type": "datetime", "tabOrder": 40, "x": 10, "y": 280, "width": 600, "height": 72,
      "edit": { "style": "editMask", "mask": "hh:mm" } },
    { "name": "d_amount", "type": "decimal", "tabOrder": 50, "x": 10, "y": 370, "width": 600, "height": 72,
      "edit": { "style": "editMask", "mask": "##,###,###.00" } },
    { "name": "d_markup", "type": "decimal", "tabOrder": 60, "x": 10, "y": 460, "width": 600, "height": 72,
      "edit": { "style": "editMask", "mask": "###,###.00" } }
  ],
  "bands": { "detail": 600 }
})json";

struct Typed
{
    const char *column;
    const char16_t *keys;
    const char16_t *shown;  // what the field shows once they are typed
    const char16_t *stored; // the item's value once the text is accepted
};

void PrintTo(const Typed &t, std::ostream *os)
{
    *os << t.column;
}

class MaskFields : public DataWindowFixture
{
protected:
    void SetUp() override
    {
        DataWindowFixture::SetUp();
        QString error;
        ASSERT_TRUE(DefinitionRegistry::registerDefinition(MasksJson, &error)) << error.toStdString();
        ASSERT_TRUE(dw->setDataObject(u"d_test_dw_masks"_s));
        dw->InsertRow(0);
        // A refused text is told by the test, not by a message box.
        answers["itemerror"] = 1;
        dw->SetFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        DataWindowFixture::TearDown();
        DefinitionRegistry::unregisterDefinition(u"d_test_dw_masks"_s);
    }
};

class MaskTyping : public MaskFields, public ::testing::WithParamInterface<Typed>
{
protected:
    // Types the case's keys into its column once the caret is there (with the field's text
    // selected whole, as a key that reaches the field leaves it), and checks what the field shows
    // and what it stores.
    void typeAndAccept(const Typed &t, bool selected)
    {
        const QString column = QString::fromLatin1(t.column);
        ASSERT_EQ(dw->SetColumn(column), 1);
        auto *edit = qobject_cast<QLineEdit *>(dw->editor());
        ASSERT_NE(edit, nullptr);
        if (selected)
            edit->selectAll();
        QTest::keyClicks(testing::keyTarget(*dw), QString::fromUtf16(t.keys));
        EXPECT_EQ(edit->displayText(), QString::fromUtf16(t.shown));
        EXPECT_EQ(dw->AcceptText(), 1);
        EXPECT_TRUE(named("itemerror").empty()) << "the text typed was refused";
        EXPECT_EQ(dw->store().getItemValue(1, column).toString(), QString::fromUtf16(t.stored));
    }
};

TEST_P(MaskTyping, IntoAnEmptyField)
{
    typeAndAccept(GetParam(), false);
}

TEST_P(MaskTyping, OverTheValueTheFieldHolds)
{
    const QString column = QString::fromLatin1(GetParam().column);
    const QDate before(2020, 1, 1);
    dw->SetItem(1, column,
                column.startsWith(u"d_"_s) ? Value(*Decimal::parse(u"98765.43"_s))
                : column == u"dt_date"_s   ? Value(before)
                                           : Value(QDateTime(before, QTime(8, 30, 15))));
    typeAndAccept(GetParam(), true);
}

// clang-format off
const Typed kTyped[] = {
    {"dt_date", u"12/17/2026", u"12/17/2026", u"2026-12-17"},
    {"dt_date", u"12172026", u"12/17/2026", u"2026-12-17"},
    {"dt_stamp", u"12/17/2026 10:00:00", u"12/17/2026 10:00:00", u"2026-12-17 10:00:00"},
    {"dt_stamp", u"12172026100000", u"12/17/2026 10:00:00", u"2026-12-17 10:00:00"},
    {"dt_stamp", u"12172026 10:00:00", u"12/17/2026 10:00:00", u"2026-12-17 10:00:00"},
    {"dt_stamp", u"12/17/2026 235959", u"12/17/2026 23:59:59", u"2026-12-17 23:59:59"},
    {"dt_noon", u"12/17/2026 10:00 PM", u"12/17/2026 10:00 PM", u"2026-12-17 22:00:00"},
    {"dt_noon", u"121720261000pm", u"12/17/2026 10:00 PM", u"2026-12-17 22:00:00"},
    {"dt_noon", u"12/17/2026 12:05 am", u"12/17/2026 12:05 AM", u"2026-12-17 00:05:00"},
    {"dt_time_in", u"10:00", u"10:00", u"1900-01-01 10:00:00"},
    {"dt_time_in", u"1000", u"10:00", u"1900-01-01 10:00:00"},
    {"d_amount", u"12,345.50", u"12,345.50", u"12345.5"},
    {"d_amount", u"12345.50", u"12345.50", u"12345.5"},
    {"d_amount", u"-1,234.5", u"-1,234.5", u"-1234.5"},
    {"d_markup", u"1,234.5", u"1,234.5", u"1234.5"},
    {"d_markup", u"1234.5", u"1234.5", u"1234.5"},
};
// clang-format on

std::string typedName(const ::testing::TestParamInfo<Typed> &typed)
{
    return std::string(typed.param.column) + "_" + std::to_string(typed.index);
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskTyping, ::testing::ValuesIn(kTyped), typedName);

// A number field keeps every key typed, a letter among them: the text stays as typed, is refused
// when the field is left (itemerror, with the text), and the item keeps what it held; its digits
// alone are never read as another number.
struct Refused
{
    const char *column;
    const char16_t *keys;
};

void PrintTo(const Refused &r, std::ostream *os)
{
    *os << r.column << " '" << QString::fromUtf16(r.keys).toStdString() << "'";
}

using MaskRefusal = MaskFields;

TEST_F(MaskRefusal, KeepsEveryKeyAndRefusesATextThatIsNoNumber)
{
    const Refused refused[] = {
        {"d_amount", u"1e15"}, {"d_amount", u"2x5"}, {"d_amount", u"1O"},
        {"d_amount", u"2O.5"}, {"d_markup", u"1e3"}, {"d_markup", u"2O0"},
    };
    const Value held(Decimal(7));
    for (const Refused &r : refused) {
        SCOPED_TRACE(::testing::PrintToString(r));
        raised.clear();
        const QString column = QString::fromLatin1(r.column);
        dw->SetItem(1, column, held);
        ASSERT_EQ(dw->SetColumn(column), 1);
        auto *edit = qobject_cast<QLineEdit *>(dw->editor());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(testing::keyTarget(*dw), QString::fromUtf16(r.keys));
        EXPECT_EQ(edit->text(), QString::fromUtf16(r.keys));
        EXPECT_EQ(dw->AcceptText(), -1);
        const std::vector<Raised> errors = named("itemerror");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.front().args.value(2).toString(), QString::fromUtf16(r.keys));
        EXPECT_TRUE(dw->store().getItemValue(1, column).identical(held));
        // Cleared, the field takes the next case.
        edit->clear();
        dw->SetText(QString());
    }
}

} // namespace
} // namespace rt::dwuitest
