#pragma once
// The dialogs an entry form opens (modally, by class name, without a parameter) to add a
// customer, supplier or item while it keys in a document. Each is its master form in full;
// closing it, however it is closed, hands back the code of the record it shows as the message
// object's string parameter: the saved code, a picked one, or the proposal of a record never
// saved. The form code's lock is released as the form releases it, and the supplier and item
// dialogs ask their form's close question first. A right-click on the record shows no menu.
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
