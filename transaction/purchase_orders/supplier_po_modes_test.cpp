// The purchase order's basic and advanced layouts, and a sheet that keeps its controls where
// they are when the user resizes it.
#include "transaction/purchase_orders/testing/supplier_po_test_fixture.h"

#include "core/units.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"

namespace purchaseorderstest {
namespace {

// Each sheet is flattened into one string of positions, heights and a count of visible fields,
// which is compared with figures written out here or with an earlier snapshot. The tests change
// the mode through the frame's toggle or by calling the sheet's events directly, then read the
// controls back. The same comparison therefore covers toggling, repeated calls, a second sheet and
// a resize, while field values and widths are checked separately.
const QStringList kSecondary = {
    u"s_address_1"_s,   u"s_address_2"_s,   u"s_tel_no"_s,      u"s_terms"_s,       u"s_terms_t"_s,
    u"s_remarks"_s,     u"s_remarks_t"_s,   u"dt_due_date"_s,   u"dt_due_date_t"_s, u"s_ref_form_no_t"_s,
    u"s_ref_form_no"_s, u"s_prepared_by"_s, u"s_approved_by"_s, u"prepared_by_t"_s, u"approved_by_t"_s,
};

class PurchaseOrderModes : public PurchaseOrderFixture
{
protected:
    // The layout as "window height; dw_2 height; p_2 y; gb_1 y/height; dw_1 y/height; total y;
    // shown secondary objects".
    QString layout(w_supplier_po &form)
    {
        int shown = 0;
        for (const QString &name : kSecondary)
            shown += form.dw_2->Describe(name + u".visible"_s) == u"1"_s ? 1 : 0;
        // The label's and the amount's y are passed in one call, filling %8 and %9 together.
        // Widths are not part of the string, so a test that cares about them must read them
        // itself.
        return u"%1;%2;%3;%4/%5;%6/%7;%8,%9;%10"_s.arg(form.Height())
            .arg(form.dw_2->Height())
            .arg(form.p_2->Y())
            .arg(form.gb_1->Y())
            .arg(form.gb_1->Height())
            .arg(form.dw_1->Y())
            .arg(form.dw_1->Height())
            .arg(form.dw_2->Describe(u"d_total_amount_t.y"_s), form.dw_2->Describe(u"d_total_amount.y"_s))
            .arg(shown);
    }
    // The layout set in layout units, as the form reads it back (whole pixels in between).
    static QString expected(int window, int header, int bar, int boxY, int boxHeight, int linesY, int linesHeight,
                            int totalY, int shown)
    {
        // Window and control sizes lose precision when stored as whole pixels, so the expected
        // figures take the same round trip. totalY skips it because it is set with Modify and read
        // back with Describe; it fills both %8 places, so label and amount must agree.
        const auto y = [](int units) { return rt::units::toUnitsY(rt::units::toPixelsY(units)); };
        return u"%1;%2;%3;%4/%5;%6/%7;%8,%8;%9"_s.arg(y(window))
            .arg(y(header))
            .arg(y(bar))
            .arg(y(boxY))
            .arg(y(boxHeight))
            .arg(y(linesY))
            .arg(y(linesHeight))
            .arg(totalY)
            .arg(shown);
    }
    // The 15 is the full length of kSecondary: every listed object is visible.
    QString asBuilt() { return expected(1688, 608, 676, 740, 732, 800, 648, 180, 15); }
};

TEST_F(PurchaseOrderModes, BasicModeShortensTheHeaderAndAdvancedModeRestoresTheForm)
{
    open();
    EXPECT_FALSE(sheet->i_b_basic);
    EXPECT_EQ(layout(*sheet), asBuilt());

    frame->ue_hide_show_more_fields();
    EXPECT_TRUE(sheet->i_b_basic);
    const QString basic = layout(*sheet);
    // The 732 and 648 are the as-built heights, since basic mode moves the box and the lines
    // without resizing them.
    EXPECT_EQ(basic, expected(1348, 220, 290, 340, 732, 390, 648, 100, 0));
    sheet->ue_change_to_basic_mode();
    EXPECT_EQ(layout(*sheet), basic) << "twice is once";

    frame->ue_hide_show_more_fields();
    EXPECT_FALSE(sheet->i_b_basic);
    EXPECT_EQ(layout(*sheet), asBuilt());
}

TEST_F(PurchaseOrderModes, ABasicUserStartsInBasicModeAndEachSheetKeepsItsOwn)
{
    // The level is changed again before the second sheet opens, which shows that the first keeps
    // the mode it started with.
    gs_user_level = u"basic"_s;
    open();
    QPointer<w_supplier_po> first = sheet;
    EXPECT_TRUE(first->i_b_basic);
    gs_user_level = u"adv"_s;
    QPointer<w_supplier_po> second = openSheet<w_supplier_po>(u"w_supplier_po"_s);
    rt::Yield();
    EXPECT_FALSE(second->i_b_basic);

    frame->ue_hide_show_more_fields(); // the active sheet: the second
    EXPECT_TRUE(second->i_b_basic);
    EXPECT_TRUE(first->i_b_basic);
    second->closeWithoutQuery();
}

TEST_F(PurchaseOrderModes, HiddenFieldsKeepTheirValuesAndAreSaved)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}});
    type(*sheet->dw_2, 1, u"s_remarks"_s, u"fragile"_s);
    sheet->ue_change_to_basic_mode();
    // The first answer acknowledges the new order number; the second declines posting, so the
    // order is stored but stays open.
    user.prompter().answer(1);
    user.prompter().answer(2);
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(value(u"SELECT s_remarks FROM supplier_po_entry_hdr"_s), u"fragile"_s);
    EXPECT_TRUE(sheet->i_b_basic) << "a save keeps the mode";
}

TEST_F(PurchaseOrderModes, ResizingTheSheetMovesNoControl)
{
    open();
    const QString before = layout(*sheet);
    // Taken before the resize, because layout() would not notice a changed width.
    const QString widths = u"%1,%2"_s.arg(sheet->dw_1->Width()).arg(sheet->gb_1->Width());
    sheet->Resize(2800, 1200);
    rt::Yield();
    const int width = sheet->Width();
    EXPECT_EQ(sheet->dw_1->Height(), rt::units::toUnitsY(rt::units::toPixelsY(648)));
    EXPECT_EQ(u"%1,%2"_s.arg(sheet->dw_1->Width()).arg(sheet->gb_1->Width()), widths);
    EXPECT_EQ(sheet->gb_1->Height(), rt::units::toUnitsY(rt::units::toPixelsY(732)));

    // Basic mode sets the height to 1348, replacing the user's 1200, but never touches the width.
    sheet->ue_change_to_basic_mode();
    EXPECT_EQ(sheet->Height(), rt::units::toUnitsY(rt::units::toPixelsY(1348)));
    EXPECT_EQ(sheet->Width(), width) << "the width the user left";
    sheet->ue_change_to_advanced_mode();
    EXPECT_EQ(sheet->Height(), rt::units::toUnitsY(rt::units::toPixelsY(1688)));
    EXPECT_EQ(layout(*sheet), before);
}

} // namespace
} // namespace purchaseorderstest
