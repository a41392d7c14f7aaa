/*
 * Checks that the delivery form's basic and advanced layouts show, hide and place the right
 * objects, and that switching between them leaves entered values and a posted delivery's locked
 * state alone. Each test sets the global user level before opening the form, because the opening
 * mode follows from it, then toggles through the form's own event. Visibility and positions are
 * each folded into one string, so a single comparison covers a whole layout.
 */
#include "transaction/deliveries/testing/delivery_form_test_fixture.h"

#include "core/units.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"

namespace deliverytest {
namespace {

// Repeated here because the form's own list sits in an unnamed namespace; a field dropped from
// that list then fails the test.
const QStringList kSecondary = {
    u"s_address_1"_s,   u"s_address_2"_s,   u"s_tel_no"_s,      u"s_location_code"_s, u"s_remarks"_s,
    u"s_ref_form_no"_s, u"s_prepared_by"_s, u"s_approved_by"_s, u"lbl_location"_s,    u"lbl_remarks"_s,
    u"lbl_form_no"_s,   u"lbl_prepared"_s,  u"lbl_approved"_s,
};
// The total and its label belong here: basic mode moves them but never hides them.
const QStringList kAlwaysShown = {u"s_tran_no"_s,
                                  u"dt_date"_s,
                                  u"compute_1"_s,
                                  u"s_supplier_code"_s,
                                  u"s_supplier_name"_s,
                                  u"s_ref_po_no"_s,
                                  u"p_search_s_ref_po_no"_s,
                                  u"d_total_amount"_s,
                                  u"lbl_amount"_s};

class DeliveryModes : public DeliveryFormFixture
{
protected:
    void TearDown() override
    {
        // The level is a global that outlives the fixture, so it would otherwise carry over into
        // the next test.
        gs_user_level.clear();
        DeliveryFormFixture::TearDown();
    }
    // Gives one flag per object in list order, so the 13 secondary fields read as 13 zeros when
    // hidden, and the place of a wrong digit names the object.
    QString visibility(const QStringList &objects)
    {
        QString out;
        for (const QString &o : objects)
            out += sheet->dw_2->Describe(o + u".visible"_s);
        return out;
    }
    // A vertical position as the screen can show it: layout units come back through pixels.
    static int shown(int units) { return rt::units::toUnitsY(rt::units::toPixelsY(units)); }
    // The total stays unrounded because it is compared with the y text the header describes, while
    // the other four are read from controls and pass through pixels.
    static QString expected(int total, int header, int bar, int box, int lines)
    {
        return u"total %1/%1, header %2, bar %3, box %4, lines %5"_s.arg(total)
            .arg(shown(header))
            .arg(shown(bar))
            .arg(shown(box))
            .arg(shown(lines));
    }
    // The wording must match expected() exactly, since the two strings are compared whole.
    QString layout()
    {
        return u"total %1/%2, header %3, bar %4, box %5, lines %6"_s
            .arg(sheet->dw_2->Describe(u"d_total_amount.y"_s), sheet->dw_2->Describe(u"lbl_amount.y"_s))
            .arg(sheet->dw_2->Height())
            .arg(sheet->p_2->Y())
            .arg(sheet->gb_1->Y())
            .arg(sheet->dw_1->Y());
    }
};

TEST_F(DeliveryModes, ABasicUserOpensTheShortLayoutAndTheToggleRestoresTheStoredOne)
{
    gs_user_level = u"basic"_s;
    open();
    EXPECT_TRUE(sheet->i_b_basic);
    EXPECT_EQ(visibility(kSecondary), QString(kSecondary.size(), u'0'));
    EXPECT_EQ(visibility(kAlwaysShown), QString(kAlwaysShown.size(), u'1'));
    EXPECT_EQ(layout(), expected(180, 296, 392, 450, 510));
    // Hidden columns still hold what the new form set.
    EXPECT_EQ(header(u"s_prepared_by"_s), u"Admin"_s);

    // The user makes the sheet shorter; advanced mode gives the stored height back.
    const int width = sheet->Width();
    // 1200 differs from 1572, so the height check below passes only if the switch sets the height
    // itself.
    sheet->setHeight(1200);
    sheet->ue_hide_show_more_fields();
    EXPECT_FALSE(sheet->i_b_basic);
    EXPECT_EQ(visibility(kSecondary), QString(kSecondary.size(), u'1'));
    EXPECT_EQ(layout(), expected(260, 584, 652, 712, 768));
    EXPECT_EQ(sheet->Height(), shown(1572));
    EXPECT_EQ(sheet->Width(), width);
}

TEST_F(DeliveryModes, TheToggleWorksTheSameOnAPostedDeliveryAndLeavesItsState)
{
    gs_user_level = u"adv"_s;
    storeDelivery(u"SDR0000007"_s, u"CL"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"4"_s, u"2.5"_s}});
    open();
    EXPECT_FALSE(sheet->i_b_basic);
    EXPECT_EQ(layout(), expected(260, 584, 652, 712, 768));
    sheet->ue_retrieve(u"SDR0000007"_s);
    // Read after the retrieve, so the comparison below covers the toggle alone.
    const int height = sheet->Height();
    sheet->ue_hide_show_more_fields();
    EXPECT_EQ(layout(), expected(180, 296, 392, 450, 510));
    EXPECT_EQ(sheet->Height(), height) << "basic mode leaves the sheet's size alone";
    EXPECT_EQ(commandStates(*sheet), kClosedCommands);
    EXPECT_EQ(entryAttributes(), kReadOnly);
    sheet->ue_hide_show_more_fields();
    EXPECT_EQ(layout(), expected(260, 584, 652, 712, 768));
    EXPECT_EQ(commandStates(*sheet), kClosedCommands);
}

} // namespace
} // namespace deliverytest
