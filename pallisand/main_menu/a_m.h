#pragma once
// An empty menu class: no entries; no window names it.
#include "ui/menu.h"

class a_m : public rt::Menu
{
    Q_OBJECT
};
