#pragma once
// The coded message texts as a grid of the administrator's: code, message and what to do. It
// saves with the blank-check save: the current row needs a code and a message.
#include "maintenance/masters/code_table_grid.h"

class w_messages : public masters::CodeTableGrid
{
    Q_OBJECT
public:
    w_messages();
};
