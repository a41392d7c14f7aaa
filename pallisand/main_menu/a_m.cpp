/*
 * Registers the entry-less menu class for creation by its name.
 */
#include "pallisand/main_menu/a_m.h"

#include "ui/class_registry.h"

RT_REGISTER_MENU(a_m)
