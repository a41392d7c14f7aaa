#pragma once
// The master rows an entry form reads by a code typed or picked (pick::lookUp takes these
// readers). The code is bound, never pasted into the statement. sqlCode: 0 found, 100 not
// found, -1 database error; the values stay empty (the costs null) unless the row is found.
#include "core/value.h"

#include <QString>

namespace pick {

struct Supplier
{
    int sqlCode = 0;
    QString name, address1, address2, telNo;
};
Supplier findSupplier(const QString &code);

struct Item
{
    int sqlCode = 0;
    QString code, name, unit; // the code as stored
    rt::Value sellingPrice, unitCost;
};
Item findItem(const QString &code);

struct Customer
{
    int sqlCode = 0;
    QString name;
};
Customer findCustomer(const QString &code);

} // namespace pick
