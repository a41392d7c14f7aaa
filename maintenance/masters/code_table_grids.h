#pragma once
// The code-table grids the main menu opens: classes, item types, locations, services and
// customer types, and the second location grid that nothing opens.
#include "maintenance/masters/code_table_grid.h"

class w_m_class : public masters::CodeTableGrid
{
    Q_OBJECT
public:
    w_m_class();
    uo_easy_bar *uo_1;
};

// Saves with the single-control save: only the columns its definition requires are tested.
class w_m_item_type : public masters::CodeTableGrid
{
    Q_OBJECT
public:
    w_m_item_type();
    uo_easy_bar *uo_1;
};

class w_m_location : public masters::CodeTableGrid
{
    Q_OBJECT
public:
    w_m_location();
    uo_easy_bar *uo_1;
};

// The same location grid in another size.
class w_mlocation : public masters::CodeTableGrid
{
    Q_OBJECT
public:
    w_mlocation();
    uo_easy_bar *uo_1;
};

// The price of a service is saved whatever it is.
class w_m_services : public masters::CodeTableGrid
{
    Q_OBJECT
public:
    w_m_services();
    uo_easy_bar *uo_easybar;
};

class w_m_customer_type : public masters::CodeTableGrid
{
    Q_OBJECT
public:
    w_m_customer_type();
    uo_easy_bar *uo_1;
};
