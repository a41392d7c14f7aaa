/*
 * Holds the one definition of the shared globals with their values before sign-in; n_tooltip.h is
 * included because destroying gnv_tooltip needs the complete class.
 */
#include "services/app_globals.h"

#include "db/transaction.h"
#include "services/n_tooltip.h"

rt::Transaction sqlca;

QString gs_user_name;
QString gs_company_code;
QString gs_company_name;
QString gs_user_level;
long gl_window_color = 0;
QString gs_back_color;
bool gs_has_animate_window = false;
bool gb_tutorial_on = false;
QString gs_tutorial_index_file;
bool gb_nocost = false;
bool gb_hasreverse = false;
int g_i_post_all = 0;
std::unique_ptr<n_tooltip> gnv_tooltip;
