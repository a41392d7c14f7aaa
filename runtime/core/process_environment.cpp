#include "core/process_environment.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

namespace rt {

void prepareProcessEnvironment()
{
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
}

} // namespace rt
