// Where the caret stands when a control gets its rows or the keyboard: in the first field that
// takes typing, never in a hidden control, and a masked field is typed over from its start.
#include "ui/testing/data_window_test_fixture.h"

#include "dw/data_store.h"

#include <QTest>

namespace rt::dwuitest {
namespace {

// A code locked once it holds a value (as a master file's code is), a number shown but never
// typed, and a name.
const QByteArray CodesJson = R"json({
  "name": "d_test_dw_codes", "external": true, "presentation": "grid",
  "columns": [
    { "name": "s_number", "type": "char(10)", "tabOrder": 5, "x": 10, "width": 200,
      "edit": { "style": "edit", "displayOnly": true } },
    { "name": "s_code", "type": "char(10)", "tabOrder": 10, "x": 220, "width": 200,
      "protect": "0\tif(isnull(s_code), 0, 1)" },
    { "name": "s_name", "type": "char(40)", "tabOrder": 20, "x": 430, "width": 400 }
  ]
})json";

class DataWindowFirstField : public DataWindowFixture
{
protected:
    void SetUp() override
    {
        DataWindowFixture::SetUp();
        QString error;
        ASSERT_TRUE(DefinitionRegistry::registerDefinition(CodesJson, &error)) << error.toStdString();
        other = new DataWindow(u"dw_2"_s, &window);
        other->place(0, 2100, 3600, 600);
        ASSERT_TRUE(other->setDataObject(u"d_test_dw_lines"_s));
        other->InsertRow(0);
        other->show();
    }
    void TearDown() override
    {
        delete other;
        DataWindowFixture::TearDown();
        DefinitionRegistry::unregisterDefinition(u"d_test_dw_codes"_s);
    }

    // The keyboard goes from the other control to this one, as when a sheet is shown.
    void focusArrives()
    {
        other->SetFocus();
        QApplication::processEvents();
        dw->SetFocus();
        QApplication::processEvents();
    }

    DataWindow *other = nullptr;
};

// A grid set up before its rows are read, as every sheet's grid is: the rows arrive with their
// codes locked, and the caret goes to the first field it can type in, not the locked code nor
// the number shown before it.
TEST_F(DataWindowFirstField, StoredRowsArriveWithTheCaretInTheirFirstFieldToType)
{
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_codes"_s));
    DataStore read;
    ASSERT_TRUE(read.setDataObject(u"d_test_dw_codes"_s));
    for (const auto &[code, name] : {std::pair{u"C1"_s, u"Hardware"_s}, std::pair{u"C2"_s, u"Paint"_s}}) {
        const int row = read.insertRow(0);
        read.setItem(row, "s_number", u"N"_s + code);
        read.setItem(row, "s_code", code);
        read.setItem(row, "s_name", name);
    }
    ASSERT_EQ(read.copyRows(1, 2, Buffer::Primary, dw->store(), 1, Buffer::Primary), 1);
    EXPECT_EQ(at(), "1:s_name");
    focusArrives();
    ASSERT_EQ(QApplication::focusWidget(), testing::keyTarget(*dw));
    // Typed after the stored name, not over it.
    QTest::keyClicks(QApplication::focusWidget(), u" Ltd"_s);
    EXPECT_EQ(dw->GetText(), u"Hardware Ltd"_s);
}

// A new record whose code the form fills in once the row is current (a drawn number): when the
// keyboard arrives the caret leaves the code it may no longer change for the next field. A
// column a script chose stays chosen.
TEST_F(DataWindowFirstField, AFieldLockedAfterTheRowBecameCurrentGivesWayWhenTheKeyboardArrives)
{
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_codes"_s));
    dw->InsertRow(0);
    ASSERT_EQ(at(), "1:s_code") << "the number takes no typing";
    dw->SetItem(1, "s_code", u"ITM0000001"_s);
    focusArrives();
    EXPECT_EQ(at(), "1:s_name");
    EXPECT_EQ(named("itemfocuschanged").size(), 1u);
    ASSERT_EQ(QApplication::focusWidget(), testing::keyTarget(*dw));
    QTest::keyClicks(QApplication::focusWidget(), u"Saw"_s);
    EXPECT_EQ(dw->GetText(), u"Saw"_s);

    dw->InsertRow(0);
    ASSERT_EQ(dw->ScrollToRow(2), 1);
    ASSERT_EQ(dw->SetColumn(u"s_code"_s), 1);
    dw->SetItem(2, "s_code", u"ITM0000002"_s);
    focusArrives();
    EXPECT_EQ(at(), "2:s_code");
}

// A drawn code left open to change, which fills its field: with the caret after it no key goes
// in, so when the keyboard arrives the caret goes on to the next field; Shift+Tab reaches the
// code, selected, to be typed over. A code with room left keeps the caret.
TEST_F(DataWindowFirstField, ACodeThatFillsItsFieldGivesWayWhenTheKeyboardArrives)
{
    QString error;
    ASSERT_TRUE(DefinitionRegistry::registerDefinition(R"json({
      "name": "d_test_dw_open_code", "external": true, "presentation": "freeForm",
      "columns": [
        { "name": "s_code", "type": "char(10)", "tabOrder": 10, "x": 10, "y": 10, "width": 400,
          "edit": { "style": "edit", "limit": 10 } },
        { "name": "s_name", "type": "char(40)", "tabOrder": 20, "x": 10, "y": 100, "width": 800 }
      ]
    })json",
                                                       &error))
        << error.toStdString();
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_open_code"_s));
    dw->InsertRow(0);
    dw->SetItem(1, "s_code", u"SUP01"_s);
    focusArrives();
    EXPECT_EQ(at(), "1:s_code") << "room left: the first keys go in";

    dw->SetItem(1, "s_code", u"SUP0000001"_s);
    focusArrives();
    EXPECT_EQ(at(), "1:s_name");
    QTest::keyClicks(QApplication::focusWidget(), u"Acme"_s);
    EXPECT_EQ(dw->GetText(), u"Acme"_s);
    testing::pressKey(*dw, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(at(), "1:s_code");
    QTest::keyClicks(QApplication::focusWidget(), u"S9"_s);
    EXPECT_EQ(dw->GetText(), u"S9"_s);
    DefinitionRegistry::unregisterDefinition(u"d_test_dw_open_code"_s);
}

// A control the scripts hid takes no keys; one whose window is not shown yet (a sheet being
// opened) takes the focus as soon as the window is.
TEST_F(DataWindowFirstField, AHiddenControlRefusesTheFocus)
{
    openLines({{u"A1"_s, u"OP"_s}});
    dw->SetFocus();
    QApplication::processEvents();
    other->hide();
    EXPECT_EQ(other->SetFocus(), -1);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), testing::keyTarget(*dw));

    Window opening;
    opening.resize(600, 400);
    auto *control = new DataWindow(u"dw_1"_s, &opening);
    control->place(0, 0, 3000, 1000);
    ASSERT_TRUE(control->setDataObject(u"d_test_dw_lines"_s));
    control->InsertRow(0);
    EXPECT_EQ(control->SetFocus(), 1);
    opening.show();
    QApplication::setActiveWindow(&opening);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opening));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), testing::keyTarget(*control));
}

// A filled date the program puts the caret in takes the digits typed place by place from its
// start; with the caret after its last place it would take none.
TEST_F(DataWindowFirstField, AMaskedDateIsTypedOverFromItsStart)
{
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_form"_s));
    dw->InsertRow(0);
    dw->SetItem(1, "dt_date", Value(QDate(2024, 12, 13)));
    ASSERT_EQ(dw->SetColumn(u"dt_date"_s), 1);
    focusArrives();
    ASSERT_EQ(QApplication::focusWidget(), testing::keyTarget(*dw));
    QTest::keyClicks(QApplication::focusWidget(), u"03"_s);
    EXPECT_EQ(dw->GetText(), u"03/13/2024"_s);
}

} // namespace
} // namespace rt::dwuitest
