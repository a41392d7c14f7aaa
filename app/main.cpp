// Ludmox entry point.
#include "core/process_environment.h"
#include "corvane/shell/program_run.h"
#include "ui/application.h"
#include "ui/font_warm_up.h"

int main(int argc, char **argv)
{
    rt::prepareProcessEnvironment();
    rt::Application app(argc, argv);
    const rt::FontWarmUp fonts; // read while the start opens the database, before the first window
    return corvane::runProgram(app);
}
