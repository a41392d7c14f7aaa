// Ludmox entry point.
#include "core/process_environment.h"
#include "corvane/shell/program_run.h"
#include "ui/application.h"

int main(int argc, char **argv)
{
    rt::prepareProcessEnvironment();
    rt::Application app(argc, argv);
    return corvane::runProgram(app);
}
