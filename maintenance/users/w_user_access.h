#pragma once
// "User Access Codes": the list of access codes (user_access), each with its description and
// the menu code it grants, the tag of a menu entry (a form's class name, or "#hide#" for the
// entries kept hidden). The codes the user sheet hands out are kept here, one grid saved as a
// whole; the sheet of the grid kind gives Insert Row, Delete Row, Save and Close. A code that
// users hold is never deleted: were it, a code added later under its name would grant them
// whatever that one grants.
#include "maintenance/masters/code_table_grid.h"

class w_user_access : public masters::CodeTableGrid
{
    Q_OBJECT

public:
    w_user_access();
};
