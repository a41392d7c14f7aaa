#include "core/process_environment.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace rt {

void prepareProcessEnvironment()
{
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
#ifdef __GLIBC__
    // A big shop's lists read hundreds of thousands of values into blocks of megabytes. Left
    // to itself the C library maps such blocks afresh and unmaps them when freed, and faulting
    // in fresh pages costs more than reading the rows: kept in the heap, they are reused.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

} // namespace rt
