#pragma once
// The application object's start-up and close: the globals and the utility object, the jobs
// of n_runandwait, the check for a newer version in the update folder, and the database (a
// file is created with every installed schema when missing, a server database gets them when
// empty; either is otherwise upgraded).
//
// The updater is the separate program "autoupdate" in the program folder. It is started, not
// waited for, and the application then ends; when it is missing or cannot be started the user
// is told and the program goes on with the version it has.
#include <QString>
#include <functional>
#include <utility>

namespace corvane {

namespace app_start_text {
inline constexpr char16_t updateTitle[] = u"Information";
inline constexpr char16_t updateQuestion[] =
    u"There is a new update available. The System will attempt to copy the files.";
inline constexpr char16_t updaterMissing[] =
    u"The update cannot be installed: the updater %1 is missing. The program starts with the "
    u"version it has.";
inline constexpr char16_t updaterFailed[] =
    u"The update cannot be installed: the updater %1 could not be started (%2). The program "
    u"starts with the version it has.";
inline constexpr char16_t databaseFailed[] = u"The database could not be prepared:\n%1";
inline constexpr char16_t settingsUnreadable[] =
    u"The settings file %1 cannot be read: %2.\nLudmox does not start without it, since it "
    u"names the company's database. Put it right, then start the program again.";
} // namespace app_start_text

class AppStart
{
public:
    // Starts `program` with `folder` as its working folder and does not wait for it; false
    // with a reason when it cannot be started.
    using ProgramStarter = std::function<bool(const QString &program, const QString &folder, QString *error)>;
    static bool startDetached(const QString &program, const QString &folder, QString *error);

    explicit AppStart(ProgramStarter starter = &AppStart::startDetached) : m_start(std::move(starter)) {}

    enum class Outcome {
        OpenSignIn,    // open the sign-in window
        UpdateStarted, // the updater runs; the application ends without a window
        Stop           // app.ini is missing, empty or cannot be read, its dbms names no database
                       // kind the program knows, or the database could not be prepared (the
                       // user has been told)
    };
    // The start-up, in order: the program's icon, app.ini readable and its dbms known, globals,
    // jobs, update check, database.
    Outcome open();

    // Creates gnv_misc and gnv_tooltip and sets the display and tutorial defaults.
    static void setGlobals();

    enum class Update { None, Declined, Started, UpdaterMissing, StartFailed };
    // Compares the versions in the update.ini of app.ini's updatedir and appdir; offers a
    // newer one and starts the updater when the user accepts.
    Update checkForUpdate();

    // The database of app.ini, made ready unless a restore is pending: the restore, as the
    // sign-in window opens, puts the backup in place and upgrades it, and a failed restore must
    // not be followed by a new empty database.
    static bool prepareDatabase(QString *error);

    // The application's close: disconnects sqlca.
    static void close();

    static QString updaterPath();

private:
    ProgramStarter m_start;
};

} // namespace corvane
