// Each numbered master file opens, and starts a new record on F3, with the caret in the name:
// the drawn code is locked (customers, items) or fills its field (suppliers, whose code stays
// open to change), so the first keys typed there would go nowhere.
#include "core/events.h"
#include "maintenance/masters/testing/master_sheet_test_fixture.h"
#include "testing/data_window_driver.h"
#include "window/free_form/a_w_free_form.h"
#include "window/free_form/free_form_control.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <utility>

namespace {

using namespace Qt::StringLiterals;

struct NumberedMasterCase
{
    const char *className;
    const char16_t *code;
    const char16_t *name;
    bool codeOpen; // the drawn code may be typed over
};

void PrintTo(const NumberedMasterCase &c, std::ostream *os)
{
    *os << c.className;
}

class NumberedMasterFirstField : public masters::testing::MasterSheetTest,
                                 public ::testing::WithParamInterface<NumberedMasterCase>
{
protected:
    // The caret in `column` of the sheet's record, in an edit control drawing it.
    ::testing::AssertionResult caretIn(const QString &column)
    {
        QApplication::processEvents();
        rt::Yield();
        if (dw->GetColumnName() != column)
            return ::testing::AssertionFailure() << "the caret is in " << qPrintable(dw->GetColumnName());
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!edit || edit != rt::testing::keyTarget(*dw))
            return ::testing::AssertionFailure() << "the keys go to no edit control of the record";
        if (!edit->isVisible() || edit->cursorPosition() != edit->text().size())
            return ::testing::AssertionFailure() << "no caret after the text of the field";
        return ::testing::AssertionSuccess();
    }

    uo_dw *dw = nullptr;
};

TEST_P(NumberedMasterFirstField, TheNameTakesTheFirstKeysWhenTheSheetOpensAndAfterF3)
{
    const NumberedMasterCase c = GetParam();
    const QString name = QString::fromUtf16(c.name);
    auto *sheet = openSheet<a_w_free_form>(QString::fromLatin1(c.className));
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(frame);
    dw = sheet->dw_1;
    ASSERT_TRUE(caretIn(name));
    QTest::keyClicks(QApplication::focusWidget(), u"Acme"_s);
    EXPECT_EQ(dw->GetText(), u"Acme"_s);

    rt::testing::pressKey(*dw, Qt::Key_F3);
    ASSERT_TRUE(caretIn(name));
    QTest::keyClicks(QApplication::focusWidget(), u"Birch"_s);
    EXPECT_EQ(dw->GetText(), u"Birch"_s);

    // A code left open to change is one Shift+Tab away, selected, to be typed over.
    if (c.codeOpen) {
        rt::testing::pressKey(*dw, Qt::Key_Backtab, Qt::ShiftModifier);
        rt::Yield();
        EXPECT_EQ(dw->GetColumnName(), QString::fromUtf16(c.code));
        auto *edit = qobject_cast<QLineEdit *>(rt::testing::keyTarget(*dw));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->selectedText(), dw->GetItemString(1, QString::fromUtf16(c.code)).toString());
    }
}

// A new record is typed from its first field, however New Form is given and wherever the caret
// was on the record before: the menu's New Form and its tool bar button (both the frame's
// ue_insert), F3, and the event by name as a dialog's own menu triggers it.
TEST_P(NumberedMasterFirstField, NewFormPutsTheCaretInTheNewRecordsName)
{
    const NumberedMasterCase c = GetParam();
    const QString name = QString::fromUtf16(c.name);
    auto *sheet = openSheet<a_w_free_form>(QString::fromLatin1(c.className));
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(frame);
    dw = sheet->dw_1;
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"New Form", [this] { frame->ue_insert(); }},
        {"F3", [this] { rt::testing::pressKey(*dw, Qt::Key_F3); }},
        {"ue_insert by name", [sheet] { rt::triggerEvent(sheet, "ue_insert"); }},
    };
    for (const auto &[command, give] : commands) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(caretIn(name));
        QTest::keyClicks(QApplication::focusWidget(), u"Acme"_s);
        rt::testing::pressKey(*dw, Qt::Key_Tab);
        rt::testing::pressKey(*dw, Qt::Key_Tab);
        rt::Yield();
        ASSERT_NE(dw->GetColumnName(), name) << "the caret left the name";
        give();
        ASSERT_TRUE(caretIn(name));
        EXPECT_TRUE(dw->GetItemString(1, name).isNull()) << "a new record";
    }
}

// clang-format off
const NumberedMasterCase kNumberedMasters[] = {
    {"w_m_customer", u"s_customer_code", u"s_customer_name", false},
    {"w_m_supplier", u"s_supplier_code", u"s_supplier_name", true},
    {"w_m_item_master", u"s_item_code", u"s_item_name", false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sheets, NumberedMasterFirstField, ::testing::ValuesIn(kNumberedMasters),
                         [](const ::testing::TestParamInfo<NumberedMasterCase> &c) {
                             return std::string(c.param.className);
                         });

} // namespace
