// GoogleTest entry point shared by every test binary: one QApplication on the offscreen
// platform so widget and event-loop tests run headless.
#include "core/events.h"
#include "core/process_environment.h"
#include "core/programming_fault.h"
#include "ui/application.h"

#include <QMetaObject>
#include <QObject>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    rt::prepareProcessEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    rt::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A misspelt event name fails the test that ran it. Calls that may find nothing use the
    // Optional functions or an rt::OptionalEvents scope.
    rt::setMissingEventReport([](const QObject *target, const QString &name, int argumentCount) {
        ADD_FAILURE() << target->metaObject()->className() << " has no event " << name.toStdString() << " taking "
                      << argumentCount << " argument(s)";
    });
    rt::setProgrammingFaultReport([](const QString &what) {
        ADD_FAILURE() << "programming fault: " << what.toStdString();
    });
    return RUN_ALL_TESTS();
}
