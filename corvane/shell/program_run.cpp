#include "corvane/shell/program_run.h"

#include "core/ini_file.h"
#include "core/program_folder.h"
#include "corvane/shell/app_start.h"
#include "corvane/shell/shell_windows.h"
#include "ui/app_lifetime.h"
#include "ui/window_open.h"

#include <QApplication>

namespace corvane {

int runProgram(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Ludmox"));
    rt::ProgramFolder::initFromEnvironmentOr();

    {
        // Up to the sign-in window the start reads app.ini for each of its settings: from the
        // disk once, then from memory.
        const rt::IniReadCache settingsRead;
        AppStart start;
        switch (start.open()) {
        case AppStart::Outcome::UpdateStarted: return 0;
        case AppStart::Outcome::Stop: return 1;
        case AppStart::Outcome::OpenSignIn: break;
        }
        rt::endWithLastWindow(app);
        if (rt::Open(signInWindow(), QStringLiteral("w_login_user")) != 1)
            return 1;
    }
    const int result = QApplication::exec();
    AppStart::close();
    return result;
}

} // namespace corvane
