#include "ui/font_warm_up.h"

#include <QFontDatabase>

namespace rt {

// The font database is shared by every thread and guarded by Qt; a thread that needs it while
// the worker is reading waits for that reading instead of starting its own.
FontWarmUp::FontWarmUp() : m_worker(QThread::create([] { QFontDatabase::families(); }))
{
    m_worker->start();
}

FontWarmUp::~FontWarmUp()
{
    m_worker->wait();
}

} // namespace rt
