#pragma once
// The menu of the time-tracking sheet: the main menu with seven commands appended under File,
// which stays hidden, so the commands are offered on the toolbar and in the grid's right-click
// pop-up. Each command triggers its event on the frame, which passes it to the active sheet.
// Post Form is the only command with a tag ("Post Form"), by which the sheet turns it off;
// Save All is the only one without toolbar text.
#include "pallisand/main_menu/a_main_menu.h"

class a_m_time_tracking : public a_main_menu
{
    Q_OBJECT

protected:
    void build() override;
};
