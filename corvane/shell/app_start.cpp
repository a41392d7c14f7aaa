#include "corvane/shell/app_start.h"

#include "core/program_folder.h"
#include "corvane/shell/database_backup.h"
#include "corvane/shell/database_file.h"
#include "corvane/shell/server_database.h"
#include "corvane/shell/shell_settings.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "services/n_tooltip.h"
#include "services/nv_misc.h"
#include "ui/prompter.h"
#include "ui/window.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr long windowColor = 14408667; // RGB(219,219,219)

QString text(const char16_t *t)
{
    return QString::fromUtf16(t);
}

} // namespace

bool AppStart::startDetached(const QString &program, const QString &folder, QString *error)
{
    if (QProcess::startDetached(program, {}, folder))
        return true;
    *error = u"the system did not start it"_s;
    return false;
}

AppStart::Outcome AppStart::open()
{
    // The boxes shown before any window (the update offer, a restore's outcome at sign-in)
    // and those of windows without an icon carry the program's icon, not the system's.
    rt::setProgramIcon(u"graph9.ico"_s);
    // Without its settings (app.ini missing, empty or unreadable) or with a database kind it
    // does not know, the program would start on another database file (an empty one, made
    // anew) and the company's data would look lost, or a shop on a server sell into that file.
    if (const QString problem = settings::appIniProblem(); !problem.isEmpty()) {
        rt::MessageBox(
            u"Ludmox"_s,
            text(app_start_text::settingsUnreadable).arg(QDir::toNativeSeparators(settings::appIniPath()), problem),
            rt::MessageIcon::StopSign);
        return Outcome::Stop;
    }
    if (const QString problem = settings::dbmsProblem(); !problem.isEmpty()) {
        rt::MessageBox(u"Ludmox"_s, problem, rt::MessageIcon::StopSign);
        return Outcome::Stop;
    }
    setGlobals();
    DatabaseBackup::registerJobs();
    if (checkForUpdate() == Update::Started)
        return Outcome::UpdateStarted;
    QString error;
    if (!prepareDatabase(&error)) {
        rt::MessageBox(u"Ludmox"_s, text(app_start_text::databaseFailed).arg(error), rt::MessageIcon::StopSign);
        return Outcome::Stop;
    }
    return Outcome::OpenSignIn;
}

void AppStart::setGlobals()
{
    gnv_misc = std::make_unique<nv_misc>(sqlca);
    gnv_tooltip = std::make_unique<n_tooltip>();
    gl_window_color = windowColor;
    gs_has_animate_window = true;
    gb_tutorial_on = false;
}

AppStart::Update AppStart::checkForUpdate()
{
    const int updateVersion = settings::folderVersion(settings::updateDir());
    const int localVersion = settings::folderVersion(settings::appDir());
    if (updateVersion <= localVersion)
        return Update::None;
    if (rt::MessageBox(text(app_start_text::updateTitle), text(app_start_text::updateQuestion),
                       rt::MessageIcon::Information, rt::MessageButtons::OKCancel)
        != 1)
        return Update::Declined;

    const QString updater = updaterPath();
    const QString shown = QDir::toNativeSeparators(updater);
    if (!QFileInfo(updater).isFile()) {
        rt::MessageBox(text(app_start_text::updateTitle), text(app_start_text::updaterMissing).arg(shown),
                       rt::MessageIcon::Exclamation);
        return Update::UpdaterMissing;
    }
    QString error;
    if (!m_start(updater, rt::ProgramFolder::path(), &error)) {
        rt::MessageBox(text(app_start_text::updateTitle), text(app_start_text::updaterFailed).arg(shown, error),
                       rt::MessageIcon::Exclamation);
        return Update::StartFailed;
    }
    return Update::Started;
}

bool AppStart::prepareDatabase(QString *error)
{
    if (settings::restoreRequested())
        return true;
    if (settings::usesServer())
        return ServerDatabase::prepare(error);
    return DatabaseFile(settings::databasePath()).prepare(error);
}

void AppStart::close()
{
    if (sqlca.isConnected())
        sqlca.disconnect();
}

QString AppStart::updaterPath()
{
    return rt::ProgramFolder::resolve(u"autoupdate"_s);
}

} // namespace corvane
