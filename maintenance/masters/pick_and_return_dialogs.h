#pragma once
// The dialogs an entry form opens (modally, by class name, without a parameter) to add a
// customer, supplier or item while it keys in a document. Each is its master form in full;
// closing it, however it is closed, hands back as the message object's string parameter the
// code of the record it shows when that record is stored (the code its save gave it, or a
// picked record's), and "" when it shows a record that was never saved or none at all. The
// form code's lock is released as the form releases it, and the supplier and item dialogs ask
// their form's close question first. A right-click on the record shows no menu.
#include "maintenance/masters/w_m_customer.h"
#include "maintenance/masters/w_m_item_master.h"
#include "maintenance/masters/w_m_supplier.h"

class w_m_customer_with_return : public w_m_customer
{
    Q_OBJECT

public:
    w_m_customer_with_return();

    long close_() override;
    using rt::Window::resize;
    // The record keeps its designed size.
    long resize(long sizetype, long newwidth, long newheight) override;
};

class w_m_supplier_with_return : public w_m_supplier
{
    Q_OBJECT

public:
    w_m_supplier_with_return();

    long close_() override;
};

class w_m_item_master_with_return : public w_m_item_master
{
    Q_OBJECT

public:
    w_m_item_master_with_return();

    long close_() override;
};
