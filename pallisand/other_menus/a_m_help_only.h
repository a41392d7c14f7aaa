#pragma once
// The password-change sheet's menu: one command under the hidden File, System Tutorial, which
// shows the tutorial topic (the same as Help > Tutorial) from the toolbar and the pop-up.
#include "pallisand/main_menu/a_main_menu.h"

class a_m_help_only : public a_main_menu
{
    Q_OBJECT

protected:
    void build() override;
};
