// GoogleTest entry point shared by every test binary: one QApplication on the offscreen
// platform so widget and event-loop tests run headless.
#include "core/events.h"
#include "core/process_environment.h"
#include "core/programming_fault.h"
#include "ui/application.h"

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Ends the process, naming the test, when one test runs longer than LUDMOX_TEST_TIME_LIMIT
// seconds. ctest sets it where a process runs many tests (a share of a library's): ctest's own
// time limit would end the process too, but without saying which test did not finish.
class TestTimeLimit : public ::testing::EmptyTestEventListener
{
public:
    explicit TestTimeLimit(int seconds) : m_limit(seconds), m_watch([this] { watch(); }) {}

    ~TestTimeLimit() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_watch.join();
    }

    void OnTestStart(const ::testing::TestInfo &test) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_running = std::string(test.test_suite_name()) + "." + test.name();
            m_started = std::chrono::steady_clock::now();
            ++m_test;
        }
        m_changed.notify_all();
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        std::lock_guard lock(m_mutex);
        m_running.clear();
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_done) {
            if (m_running.empty()) {
                m_changed.wait(lock);
                continue;
            }
            const unsigned long test = m_test;
            const auto deadline = m_started + m_limit;
            if (m_changed.wait_until(lock, deadline, [&] { return m_done || m_test != test || m_running.empty(); }))
                continue;
            std::fflush(stdout);
            std::fprintf(stderr, "[  FAILED  ] %s did not finish within %lld seconds\n", m_running.c_str(),
                         static_cast<long long>(m_limit.count()));
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

    const std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_running;
    unsigned long m_test = 0;
    std::chrono::steady_clock::time_point m_started;
    bool m_done = false;
    std::thread m_watch;
};

} // namespace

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
    if (const int limit = qEnvironmentVariableIntValue("LUDMOX_TEST_TIME_LIMIT"); limit > 0)
        ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimeLimit(limit));
    return RUN_ALL_TESTS();
}
