// Ludmox entry point: picks the program folder, runs the application's start-up (update
// check, database file) and shows the main window.
#include "core/process_environment.h"
#include "core/program_folder.h"
#include "corvane/shell/app_start.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    rt::prepareProcessEnvironment();
    QApplication app(argc, argv);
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
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Ludmox"));
    frame.resize(1024, 700);
    frame.show();
    const int result = QApplication::exec();
    corvane::AppStart::close();
    return result;
}
