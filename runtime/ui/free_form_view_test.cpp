// The free-form presentation: objects where the definition puts them, per-row properties of
// the current row, the editor in place of its column, presses naming what was hit.
#include "ui/testing/data_window_test_fixture.h"

#include "core/units.h"
#include "ui/free_form_view.h"

#include <QLabel>
#include <QLineEdit>

namespace rt::dwuitest {
namespace {

// Every test starts with two rows: the first has code A1 and price 1234, the second has code WIDE
// and no price set.
class FreeForm : public DataWindowFixture
{
protected:
    void SetUp() override
    {
        DataWindowFixture::SetUp();
        ASSERT_TRUE(dw->setDataObject(u"d_test_dw_form"_s)) << dw->lastError().toStdString();
        dw->InsertRow(0);
        dw->InsertRow(0);
        dw->SetItem(1, "s_code", u"A1"_s);
        dw->SetItem(1, "d_price", Decimal(1234));
        dw->SetItem(2, "s_code", u"WIDE"_s);
        // The events raised by this preparation are dropped, so the tests can count just their
        // own.
        raised.clear();
    }

    // Converts position and size separately, as the view does, so the expected rectangles are
    // rounded alike. In the calls, "100 +" adds the height of the header band to a detail object's
    // y.
    static QRect pixels(int x, int y, int width, int height)
    {
        return QRect(units::toPixelsX(x), units::toPixelsY(y), units::toPixelsX(width), units::toPixelsY(height));
    }

    QLabel *label(const QString &name) const { return dw->presentation()->findChild<QLabel *>(name); }
};

TEST_F(FreeForm, ObjectsArePlacedByLayoutUnitsWithTheDetailBelowTheHeader)
{
    ASSERT_NE(qobject_cast<FreeFormView *>(dw->presentation()), nullptr);
    ASSERT_NE(label(u"t_title"_s), nullptr);
    EXPECT_EQ(label(u"t_title"_s)->geometry(), pixels(20, 10, 500, 64));
    EXPECT_EQ(label(u"s_code_t"_s)->geometry(), pixels(20, 100 + 20, 330, 64));
    EXPECT_EQ(label(u"s_code_t"_s)->text(), u"Code :"_s);
    EXPECT_EQ(label(u"d_price"_s)->geometry(), pixels(400, 100 + 120, 300, 72));
    EXPECT_EQ(label(u"d_price"_s)->text(), u"1,234.00"_s);
    // s_code is the current column after the set-up, so the editor holds its place and its label
    // is hidden.
    ASSERT_NE(dw->editor(), nullptr);
    EXPECT_EQ(dw->editor()->geometry(), pixels(400, 100 + 20, 300, 72)) << "the editor takes its column's place";
    EXPECT_FALSE(label(u"s_code"_s)->isVisible());
}

TEST_F(FreeForm, PerRowPropertiesFollowTheCurrentRow)
{
    // Going to row 2 moves the price from x 400 to 900 because of the code WIDE; its text is empty
    // as no price was set there.
    ASSERT_EQ(dw->SetRow(2), 1);
    EXPECT_EQ(label(u"d_price"_s)->geometry(), pixels(900, 100 + 120, 300, 72)) << "x is an expression of s_code";
    EXPECT_EQ(label(u"d_price"_s)->text(), QString());
    EXPECT_EQ(dw->GetText(), u"WIDE"_s);
}

TEST_F(FreeForm, PressesNameTheObjectAndTabMovesTheEditor)
{
    ASSERT_TRUE(testing::clickObject(*dw, u"t_title"_s, 0));
    ASSERT_TRUE(testing::clickObject(*dw, u"p_search_s_code"_s, 1));
    ASSERT_TRUE(testing::clickObject(*dw, u"d_price"_s, 1));
    const auto clicks = named("clicked");
    ASSERT_EQ(clicks.size(), 3u);
    // The title lies outside the detail band and reports row 0; the two detail objects report row
    // 1.
    EXPECT_EQ(std::make_pair(clicks[0].arg(2), clicks[0].text(3)), std::make_pair(0LL, u"t_title"_s));
    EXPECT_EQ(std::make_pair(clicks[1].arg(2), clicks[1].text(3)), std::make_pair(1LL, u"p_search_s_code"_s));
    EXPECT_EQ(std::make_pair(clicks[2].arg(2), clicks[2].text(3)), std::make_pair(1LL, u"d_price"_s));
    EXPECT_EQ(dw->GetColumnName(), u"d_price"_s);
    EXPECT_EQ(dw->editor()->geometry(), pixels(400, 100 + 120, 300, 72));
    EXPECT_EQ(label(u"p_search_s_code"_s)->cursor().shape(), Qt::PointingHandCursor);

    testing::typeText(*dw, u"99.5"_s);
    testing::pressKey(*dw, Qt::Key_Tab);
    // The item holds 99.5 as typed, while the label shows it through the column's display format
    // as 99.50.
    EXPECT_EQ(dw->GetItemDecimal(1, "d_price").toString(), u"99.5"_s);
    EXPECT_EQ(dw->GetColumnName(), u"dt_date"_s);
    EXPECT_EQ(label(u"d_price"_s)->text(), u"99.50"_s);
}

TEST_F(FreeForm, MovesNameTheObjectUnderThePointerAndShowItsPointer)
{
    std::vector<QString> objects;
    setScript(dw, "mousemove", [&](const EventArgs &args) -> long {
        objects.push_back(args.value(3).toString());
        EXPECT_EQ(args.value(2).toLongLong(), 1) << "detail objects report the current row";
        return 0;
    });
    QWidget *view = dw->presentation();
    // objectRect answers in the control's coordinates, which mapFrom turns into the view's before
    // the mouse is moved.
    QTest::mouseMove(view, view->mapFrom(dw, dw->objectRect(u"p_search_s_code"_s, 1).center()));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(view, view->mapFrom(dw, dw->objectRect(u"s_code_t"_s, 1).center()));
    QCoreApplication::processEvents();
    EXPECT_NE(view->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(objects, (std::vector<QString>{u"p_search_s_code"_s, u"s_code_t"_s}));
    // The script holds a reference to the local list, and the control outlives this body, so it is
    // taken off before the list goes.
    setScript(dw, "mousemove", {});
}

TEST_F(FreeForm, AnEditMaskColumnReadsTheDateTyped)
{
    ASSERT_EQ(dw->SetColumn(u"dt_date"_s), 1);
    auto *edit = qobject_cast<QLineEdit *>(dw->editor());
    ASSERT_NE(edit, nullptr);
    // Typing starts at the first position of the mask: the eight digits fill the places around the
    // separators, giving 07/04/2024, which is read as the 4th of July.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, u"07042024"_s);
    EXPECT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->GetItemDate(1, "dt_date").toDate(), QDate(2024, 7, 4));
    ASSERT_EQ(named("itemchanged").size(), 1u);
    EXPECT_EQ(named("itemchanged")[0].text(2), u"07/04/2024"_s);
}

} // namespace
} // namespace rt::dwuitest
