#pragma once
// The delivery form opened as a clerk opens it, with helpers that read its commands and
// column attributes.
#include "transaction/deliveries/testing/deliveries_test_fixture.h"

#include "core/events.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "testing/data_window_driver.h"
#include "testing/qt_printers.h"
#include "transaction/deliveries/w_supplier_delivery.h"
#include "ui/menu.h"
#include "window/header_detail/header_detail_controls.h"

#include <QPointer>

namespace deliverytest {

// The sheet menu's switched commands in each state of a delivery.
inline const QString kNewFormCommands =
    u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:off, Save:on, Post Form:off, Browse:on, "
    u"Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;
inline const QString kLockedCommands =
    u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, Post Form:off, Browse:on, "
    u"Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;
inline const QString kOpenCommands =
    u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:on, Save:on, Post Form:on, Browse:on, "
    u"Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;
inline const QString kClosedCommands =
    u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, Post Form:off, Browse:on, "
    u"Print:on, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;

// Every switched column white and open for entry; the supplier is locked by display-only alone
// and the order number by protect alone. The cursor stands on the supplier code.
inline const QString kEditable = QStringList{u"dt_date:0/no/16777215"_s,       u"s_supplier_code:0/no/*"_s,
                                             u"s_ref_form_no:0/no/16777215"_s, u"s_ref_po_no:0/no/16777215"_s,
                                             u"s_remarks:0/no/16777215"_s,     u"d_dr_qty:0/no/16777215"_s,
                                             u"d_unit_cost:0/no/16777215"_s}
                                     .join(u", "_s);
inline const QString kReadOnly = QStringList{u"dt_date:1/no/14408667"_s,       u"s_supplier_code:0/yes/*"_s,
                                             u"s_ref_form_no:1/no/14408667"_s, u"s_ref_po_no:1/no/14408667"_s,
                                             u"s_remarks:1/no/14408667"_s,     u"d_dr_qty:1/no/14408667"_s,
                                             u"d_unit_cost:1/no/14408667"_s}
                                     .join(u", "_s);

class DeliveryFormFixture : public DeliveryDataFixture
{
protected:
    void SetUp() override
    {
        DeliveryDataFixture::SetUp();
        gs_back_color = u"14408667"_s;
    }
    void TearDown() override
    {
        sheet.clear();
        DeliveryDataFixture::TearDown();
        gs_back_color.clear();
    }

    // Opens the form from the frame, as the menu does, and lets its posted events run.
    w_supplier_delivery *open()
    {
        sheet = openSheet<w_supplier_delivery>(u"w_supplier_delivery"_s);
        rt::Yield();
        return sheet;
    }

    // Types `text` into the column of the row and leaves the field with Tab, as a clerk does.
    void type(uo_dw &control, int row, const QString &column, const QString &text)
    {
        control.SetFocus();
        control.SetRow(row);
        control.SetColumn(column);
        rt::testing::typeText(control, text);
        rt::testing::pressKey(control, Qt::Key_Tab);
        rt::Yield();
    }

    // The delivery filled as picking an order fills it: the order number and supplier in the
    // header, and per line item, ordered, delivered and unit cost (null where "null").
    void picked(const QString &order, const QList<QStringList> &lines, const QString &supplier = u"S001"_s)
    {
        const auto put = [](uo_dw &c, int row, const QString &column, const QString &v) {
            if (v == u"null")
                c.SetItem(row, column, rt::Value());
            else
                c.SetItem(row, column, v);
        };
        sheet->dw_2->SetItem(1, u"s_supplier_code"_s, supplier);
        sheet->dw_2->SetItem(1, u"s_ref_po_no"_s, order);
        sheet->dw_1->Reset();
        for (const QStringList &l : lines) {
            const int row = sheet->dw_1->InsertRow(0);
            sheet->dw_1->SetItem(row, u"s_tran_no"_s, sheet->dw_2->GetItemString(1, u"s_tran_no"_s));
            sheet->dw_1->SetItem(row, u"s_item_code"_s, l[0]);
            put(*sheet->dw_1, row, u"d_qty"_s, l[1]);
            put(*sheet->dw_1, row, u"d_dr_qty"_s, l[2]);
            put(*sheet->dw_1, row, u"d_unit_cost"_s, l[3]);
        }
    }

    // The entry attributes of the columns the form switches, as "column:lock/colour".
    // The header's current column wears the cursor's highlight instead of its own colour: "*".
    QString entryAttributes()
    {
        const QString current = sheet->dw_2->GetColumnName();
        QStringList out;
        const auto read = [&](uo_dw &control, const QString &column) {
            const bool highlighted = &control == sheet->dw_2 && column == current;
            out << column + u':' + control.Describe(column + u".protect"_s) + u'/'
                       + control.Describe(column + u".edit.displayonly"_s) + u'/'
                       + (highlighted ? u"*"_s : control.Describe(column + u".background.color"_s));
        };
        for (const QString &c :
             {u"dt_date"_s, u"s_supplier_code"_s, u"s_ref_form_no"_s, u"s_ref_po_no"_s, u"s_remarks"_s})
            read(*sheet->dw_2, c);
        for (const QString &c : {u"d_dr_qty"_s, u"d_unit_cost"_s})
            read(*sheet->dw_1, c);
        return out.join(u", "_s);
    }

    QString lock()
    {
        return value(u"SELECT c_locked || '|' || s_user_name FROM transaction_parameter WHERE s_form_name = 'SDR'"_s);
    }
    void lockedBy(const QString &holder)
    {
        exec({u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = '%1' WHERE s_form_name = 'SDR'"_s.arg(
            holder)});
    }

    QString header(const QString &column) { return text(*sheet->dw_2, 1, column); }
    static QString text(const uo_dw &control, int row, const QString &column)
    {
        const rt::Value v = control.GetItemString(row, column);
        return v.isNull() ? u"null"_s : v.toString();
    }

    QPointer<w_supplier_delivery> sheet;
};

} // namespace deliverytest
