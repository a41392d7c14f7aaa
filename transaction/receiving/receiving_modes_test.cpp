/*
 * Checks the receiving form's two independent settings: whether its entry columns can be edited,
 * and whether it shows the basic or the advanced layout. The helpers turn column attributes,
 * object visibility and control positions into short strings, so one comparison covers a whole
 * state and a failure shows which part differs. The tests switch one setting and read the strings
 * again, and the layout test also confirms that switching to basic mode leaves the entry state as
 * it was.
 */
#include "transaction/receiving/testing/receiving_test_fixture.h"

#include "core/units.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"

namespace receivingtest {
namespace {

// Kept apart from the form's own list, so a name dropped there fails here. The tests expect one
// digit for each of these 16 names; a change in their number must also be made in the repeated(16)
// calls.
const QStringList kSecondary = {
    u"s_ref_form_no"_s,   u"t_ref_form_no"_s,   u"s_address_1"_s,   u"s_address_2"_s,   u"s_terms"_s,   u"t_terms"_s,
    u"s_location_name"_s, u"t_location_name"_s, u"dt_due_date"_s,   u"t_due_date"_s,    u"s_remarks"_s, u"t_remarks"_s,
    u"s_prepared_by"_s,   u"t_prepared_by"_s,   u"s_approved_by"_s, u"t_approved_by"_s,
};
// Header objects that must stay visible in basic mode, among them the two picture buttons beside
// the supplier code.
const QStringList kAlwaysShown = {
    u"dt_date"_s,         u"s_supplier_code"_s, u"p_search_s_supplier_code"_s, u"p_search_new_supplier_code"_s,
    u"s_supplier_name"_s, u"d_total_amount"_s};

class ReceivingModes : public ReceivingFixture
{
protected:
    // protect / background.color / edit.displayonly of each entry column, "-" where not read.
    QStringList entryState()
    {
        QStringList out;
        // Gives one entry such as "s_supplier_code 0/16777215/no". Display-only is read just for
        // the supplier and item codes, the two columns for which uf_enable_form writes it.
        const auto describe = [&](const uo_dw &c, const QString &column, bool displayOnly) {
            out << column + u' ' + c.Describe(column + u".protect"_s) + u'/'
                       + c.Describe(column + u".background.color"_s) + u'/'
                       + (displayOnly ? c.Describe(column + u".edit.displayonly"_s) : u"-"_s);
        };
        for (const QString &column :
             {u"dt_date"_s, u"s_supplier_code"_s, u"s_ref_form_no"_s, u"s_terms"_s, u"dt_due_date"_s, u"s_remarks"_s})
            describe(*sheet->dw_2, column, column == u"s_supplier_code");
        for (const QString &column : {u"s_item_code"_s, u"d_qty"_s, u"d_unit_cost"_s})
            describe(*sheet->dw_1, column, column == u"s_item_code");
        return out;
    }
    // One digit per object in the order given, so "1101" would mean that the third is hidden.
    QString visibility(const QStringList &objects)
    {
        QString out;
        for (const QString &o : objects)
            out += sheet->dw_2->Describe(o + u".visible"_s);
        return out;
    }
    // A vertical position as the screen can show it: layout units come back through pixels.
    static int shown(int units) { return rt::units::toUnitsY(rt::units::toPixelsY(units)); }
    // The five positions go through shown() because the controls report them after the same
    // rounding. The lines' height is passed as it was read from the control, so it must not be
    // converted again.
    static QString expected(int header, int window, int bar, int box, int lines, int tall)
    {
        return u"header %1, window %2, bar %3, box %4, lines %5 tall %6"_s.arg(shown(header))
            .arg(shown(window))
            .arg(shown(bar))
            .arg(shown(box))
            .arg(shown(lines))
            .arg(tall);
    }
    QString layout()
    {
        return u"header %1, window %2, bar %3, box %4, lines %5 tall %6"_s.arg(sheet->dw_2->Height())
            .arg(sheet->Height())
            .arg(sheet->p_2->Y())
            .arg(sheet->gb_1->Y())
            .arg(sheet->dw_1->Y())
            .arg(sheet->dw_1->Height());
    }
};

TEST_F(ReceivingModes, TheEntryColumnsAreEditableOrProtectedTogether)
{
    // uf_enable_form reads this colour when it runs, so a value unlike the editable 16777215 shows
    // which of the two was written.
    gs_back_color = u"12632256"_s;
    open();
    const QStringList editable = {u"dt_date 0/16777215/-"_s,       u"s_supplier_code 0/16777215/no"_s,
                                  u"s_ref_form_no 0/16777215/-"_s, u"s_terms 0/16777215/-"_s,
                                  u"dt_due_date 0/16777215/-"_s,   u"s_remarks 0/16777215/-"_s,
                                  u"s_item_code 0/16777215/no"_s,  u"d_qty 0/16777215/-"_s,
                                  u"d_unit_cost 0/16777215/-"_s};
    EXPECT_EQ(entryState(), editable);

    // Hidden on purpose: uf_enable_form ends by showing both controls, which the visibility check
    // below relies on.
    sheet->dw_1->hide();
    sheet->uf_enable_form(false);
    // The item code keeps its definition's protect and is locked by display-only alone.
    EXPECT_EQ(entryState(),
              (QStringList{u"dt_date 1/12632256/-"_s, u"s_supplier_code 1/12632256/yes"_s,
                           u"s_ref_form_no 1/12632256/-"_s, u"s_terms 1/12632256/-"_s, u"dt_due_date 1/12632256/-"_s,
                           u"s_remarks 1/12632256/-"_s, u"s_item_code 0/12632256/yes"_s, u"d_qty 1/12632256/-"_s,
                           u"d_unit_cost 1/12632256/-"_s}));
    EXPECT_TRUE(sheet->dw_1->isVisible() && sheet->dw_2->isVisible());

    sheet->uf_enable_form(true);
    EXPECT_EQ(entryState(), editable);
}

TEST_F(ReceivingModes, BasicModeHidesTheSecondaryFieldsAndMovesTheLinesUp)
{
    open();
    const int linesHeight = sheet->dw_1->Height();
    EXPECT_EQ(layout(), expected(544, 1716, 680, 748, 768, linesHeight));
    EXPECT_EQ(visibility(kSecondary), u"1"_s.repeated(16));

    // The form is protected first, so a switch to basic mode that made the columns editable again
    // would be noticed. From the state it opens in, that would go unseen.
    const QStringList before = [&] {
        sheet->uf_enable_form(false);
        return entryState();
    }();
    // The second round asks for basic mode again while the form is already in it, which must
    // change nothing: the positions are set outright, not moved by a difference.
    for (int twice = 0; twice < 2; ++twice) {
        frame->ue_hide_show_more_fields();
        if (twice == 1)
            sheet->ue_change_to_basic_mode();
        EXPECT_TRUE(sheet->i_b_basic);
        EXPECT_EQ(visibility(kSecondary), u"0"_s.repeated(16));
        EXPECT_EQ(visibility(kAlwaysShown), u"1"_s.repeated(kAlwaysShown.size()));
        // In basic mode the box is 70 below the bar: 386 + 70 = 456, and the lines start at 476.
        // They move up but keep their height.
        EXPECT_EQ(layout(), expected(236, 1500, 386, 456, 476, linesHeight));
        EXPECT_EQ(entryState(), before) << "the modes leave the entry state alone";

        frame->ue_hide_show_more_fields();
        EXPECT_FALSE(sheet->i_b_basic);
        EXPECT_EQ(visibility(kSecondary), u"1"_s.repeated(16));
        EXPECT_EQ(layout(), expected(544, 1716, 680, 748, 768, linesHeight));
    }
}

TEST_F(ReceivingModes, ABasicUserOpensTheFormInBasicMode)
{
    // The level has to be set before open(), because the form is expected to be in basic mode as
    // soon as it has opened, with no command given.
    gs_user_level = u"basic"_s;
    open();
    EXPECT_TRUE(sheet->i_b_basic);
    EXPECT_EQ(visibility(kSecondary), u"0"_s.repeated(16));
    EXPECT_EQ(sheet->Height(), shown(1500));
}

} // namespace
} // namespace receivingtest
