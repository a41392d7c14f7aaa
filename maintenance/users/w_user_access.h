#pragma once
// "User Access Codes": the list of access codes (user_access), each with its description and
// the menu code it grants, the tag of a menu entry (a form's class name, or "#hide#" for the
// entries kept hidden). The codes the user sheet hands out are kept here, one grid saved as a
// whole; the sheet of the grid kind gives Insert Row, Delete Row, Save and Close.
#include "window/maintenance/a_w_maintenance.h"

class w_user_access : public a_w_maintenance
{
    Q_OBJECT

public:
    w_user_access();
};
