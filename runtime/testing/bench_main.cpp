// Google Benchmark entry point shared by every benchmark binary: a QApplication on the
// offscreen platform, since SQL driver plugins, fonts and widgets need one.
#include "core/process_environment.h"
#include "ui/application.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    rt::prepareProcessEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    rt::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
