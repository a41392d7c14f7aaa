#include "corvane/shell/shell_settings.h"

#include "core/ini_file.h"
#include "core/program_folder.h"
#include "db/server_login.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace corvane::settings {

namespace {

const QString appIni = u"app.ini"_s;
const QString settingsIni = u"settings.ini"_s;
const QString system = u"system"_s;
const QString database = u"database"_s;
const QString blank = u" "_s;

QString appValue(const QString &section, const QString &key, const QString &defaultValue)
{
    return rt::profileString(appIni, section, key, defaultValue);
}

bool setAppValue(const QString &section, const QString &key, const QString &value)
{
    return rt::setProfileString(appIni, section, key, value) == 1;
}

} // namespace

QString appIniPath()
{
    return rt::ProgramFolder::resolve(appIni);
}

QString appIniProblem()
{
    QString problem;
    return rt::iniFileState(appIni, &problem) == rt::IniFileState::Unreadable ? problem : QString();
}

QString restoreDb()
{
    return appValue(system, u"restoredb"_s, {});
}

bool setRestoreDb(const QString &value)
{
    return setAppValue(system, u"restoredb"_s, value);
}

bool restoreRequested()
{
    return restoreDb() == "yes"_L1;
}

QString appDir()
{
    return appValue(system, u"appdir"_s, {});
}

QString updateDir()
{
    return appValue(system, u"updatedir"_s, {});
}

QString lastUserName()
{
    return appValue(system, u"lastusername"_s, blank);
}

bool setLastUserName(const QString &value)
{
    return setAppValue(system, u"lastusername"_s, value);
}

QString defaultAdminPassword()
{
    return appValue(system, u"defaultadminpassword"_s, u"quilmo"_s);
}

QString serverName()
{
    return appValue(database, u"servername"_s, blank);
}

bool setServerName(const QString &value)
{
    return setAppValue(database, u"servername"_s, value);
}

QString defaultServerName()
{
    return appValue(database, u"defaultservername"_s, blank);
}

bool usesServer()
{
    return rt::sql::dbmsNamed(appValue(database, u"dbms"_s, blank)) == rt::sql::Dbms::PostgreSQL;
}

QString serverDatabaseName()
{
    return appValue(database, u"database"_s, blank).trimmed();
}

QString databaseLabel()
{
    if (!usesServer())
        return QDir::toNativeSeparators(databasePath());
    return u"the database %1 on the server %2"_s.arg(serverDatabaseName(), rt::sql::serverLabel(serverName()));
}

QString databasePath()
{
    const QString named = appValue(database, u"database"_s, blank).trimmed();
    return rt::ProgramFolder::resolve(named.isEmpty() ? u"ludmox.mdb"_s : named);
}

void configureConnection(rt::Transaction &transaction)
{
    transaction.DBMS = appValue(database, u"dbms"_s, blank);
    transaction.Database = usesServer() ? serverDatabaseName() : databasePath();
    // The default of a missing key, a single blank, stands for "none": the server would take it
    // for a user name or password.
    const auto login = [](const QString &value) { return value == blank ? QString() : value; };
    transaction.LogID = login(appValue(database, u"logid"_s, blank));
    transaction.LogPass = login(appValue(database, u"logpassword"_s, blank));
    transaction.ServerName = serverName();
    transaction.DBParm = appValue(database, u"dbparm"_s, blank);
    transaction.setAutoCommit(false);
}

int folderVersion(const QString &folder)
{
    return rt::profileInt(folder + u"\\update.ini"_s, system, u"version"_s, 0);
}

QString showBasic()
{
    return rt::profileString(settingsIni, u"global"_s, u"showbasic"_s, u"yes"_s);
}

bool setShowBasic(const QString &value)
{
    return rt::setProfileString(settingsIni, u"global"_s, u"showbasic"_s, value) == 1;
}

} // namespace corvane::settings
