// Ludmox entry point: picks the program folder, runs the application's start-up (update
// check, database file) and opens the sign-in window, which opens the frame.
#include "core/process_environment.h"
#include "core/program_folder.h"
#include "corvane/shell/app_start.h"
#include "corvane/shell/shell_windows.h"
#include "ui/app_lifetime.h"
#include "ui/application.h"
#include "ui/window_open.h"

int main(int argc, char **argv)
{
    rt::prepareProcessEnvironment();
    rt::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ludmox"));
    rt::ProgramFolder::initFromEnvironmentOr();

    corvane::AppStart start;
    switch (start.open()) {
    case corvane::AppStart::Outcome::UpdateStarted:
        return 0;
    case corvane::AppStart::Outcome::Stop:
        return 1;
    case corvane::AppStart::Outcome::OpenSignIn:
        break;
    }
    rt::endWithLastWindow(app);
    if (rt::Open(corvane::signInWindow(), QStringLiteral("w_login_user")) != 1)
        return 1;
    const int result = QApplication::exec();
    corvane::AppStart::close();
    return result;
}
