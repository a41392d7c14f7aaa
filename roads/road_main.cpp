// The program as the keyboard roads drive it: the shipped program with a desk probe that
// tells the road where the focus is (LUDMOX_ROAD_PROBE names the file) and, for forms the menu
// does not offer, the sheet to open once the frame is up (LUDMOX_ROAD_OPEN).
#include "core/process_environment.h"
#include "corvane/shell/program_run.h"
#include "roads/desk_probe.h"
#include "ui/application.h"

int main(int argc, char **argv)
{
    rt::prepareProcessEnvironment();
    rt::Application app(argc, argv);
    roads::DeskProbe probe(qEnvironmentVariable("LUDMOX_ROAD_PROBE"), qEnvironmentVariable("LUDMOX_ROAD_OPEN"));
    return corvane::runProgram(app);
}
