#pragma once
// The application globals that the libraries below the application shell read. The
// application object sets them (at start, at sign-in and when the frame opens); they are
// declared here so that the utility library, the data window control and the ancestor
// windows do not depend on the shell.
#include <QString>
#include <memory>

namespace rt {
class Transaction;
}
class n_tooltip;

// The application's one transaction object: connected by the sign-in, AutoCommit off.
extern rt::Transaction sqlca;

// The user name as typed at sign-in: the holder recorded when a form code's lock is taken.
extern QString gs_user_name;
// The company the user signed in to, and its name (the title of untitled windows).
extern QString gs_company_code;
extern QString gs_company_name;
// "basic" or "adv": the display mode the document forms open in.
extern QString gs_user_level;
// Window background as a BGR colour number; 0 until the application sets it.
extern long gl_window_color;
// The frame's background colour as decimal text, "" until the frame opens.
extern QString gs_back_color;
// Header/detail sheets start their window timer when this is true.
extern bool gs_has_animate_window;
// Tutorial state some forms read and advance while gb_tutorial_on is true.
extern bool gb_tutorial_on;
extern QString gs_tutorial_index_file;

// Rights of the signed-in user, set by the sign-in from the access codes NOCOST and HASREVERSE.
extern bool gb_nocost;
extern bool gb_hasreverse;
// Set by the time-tracking form while it posts every saved entry of the day.
extern int g_i_post_all;
// The application's tool-tip helper, created at start.
extern std::unique_ptr<n_tooltip> gnv_tooltip;
