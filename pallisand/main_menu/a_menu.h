#pragma once
// The topmost menu ancestor: one bar entry, Admin Tools, hidden and disabled, holding
// Configure. No window names it; a_main_menu builds on it.
#include "ui/menu.h"

class a_menu : public rt::Menu
{
    Q_OBJECT

protected:
    void build() override;
};
