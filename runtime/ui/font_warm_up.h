#pragma once
// Reads the system's font list on a worker thread while the program goes on with its start
// (settings, the database): the first text a window lays out would otherwise wait for the
// whole font configuration to be read. Made once the application object exists; its end waits
// for the worker, so it must end before the application object does.
#include <QThread>
#include <memory>

namespace rt {

class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

private:
    std::unique_ptr<QThread> m_worker;
};

} // namespace rt
