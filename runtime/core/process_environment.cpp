#include "core/process_environment.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

#ifdef __GLIBC__
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rt {

namespace {

#ifdef __GLIBC__
// The heap grows by 64 MB at a time, in pages the system may make large: a big shop's item
// list makes a hundred thousand texts, and faulting in their memory a small page at a time
// cost more than reading the rows. One fault now clears a large page instead. The pages are
// only promised until used; where the system has no large pages the hint does nothing.
void growHeapInLargePages()
{
    constexpr int Step = 64 << 20;
    mallopt(M_TOP_PAD, Step);
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    void *probe = std::malloc(1 << 20); // more than the heap has left: it grows by the step
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(probe) + page - 1) & ~(page - 1);
    // Only when the probe came from the end of the heap just grown, not from a mapping.
    if (probe && after > before && from < after && after - from <= uintptr_t(Step) * 2)
        madvise(reinterpret_cast<void *>(from), after - from, MADV_HUGEPAGE);
    std::free(probe);
}
#endif

} // namespace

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
    growHeapInLargePages();
#endif
}

} // namespace rt
