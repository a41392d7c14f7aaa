#pragma once
// The code grids of the payables side: the chart of accounts and the payees of miscellaneous
// payables. Both read their grid once more after the grid ancestor's opening.
#include "maintenance/masters/code_table_grid.h"

// No button bar.
class w_m_accounts_master : public masters::CodeTableGrid
{
    Q_OBJECT
public:
    w_m_accounts_master();
    long ue_open() override;
};

// Insert Row appends an empty row and leaves the cursor where it was.
class w_m_misc_payables_master_file : public masters::CodeTableGrid
{
    Q_OBJECT
public:
    w_m_misc_payables_master_file();
    long ue_open() override;
    long ue_insert() override;
    uo_easy_bar *uo_1;
};
