/*
 * Reads and writes the program's settings in app.ini and settings.ini, and turns the [database]
 * section into a connection, a label for messages and advice after a refused connection. The
 * getters ask the rt profile functions on each call and supply the default for a missing key; no
 * value is kept here. usesServer() decides how the database key is read: as a name on the server,
 * or else as the path of a file. refusedConnectionText() joins the database's reason with
 * connectionAdvice(), which quotes the settings in use without the password.
 */
#include "corvane/shell/shell_settings.h"

#include "core/ini_file.h"
#include "core/program_folder.h"
#include "db/server_login.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace corvane::settings {

namespace {

const QString appIni = u"app.ini"_s;
const QString settingsIni = u"settings.ini"_s;
const QString system = u"system"_s;
const QString database = u"database"_s;
// The default for keys where blank means "not set". Callers have to trim it away or compare with
// it, as it is not an empty string.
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
    switch (rt::iniFileState(appIni, &problem)) {
    case rt::IniFileState::Readable: return {};
    case rt::IniFileState::Missing: return u"it is not there"_s;
    case rt::IniFileState::Empty: return u"it holds no settings"_s;
    // The one state whose text comes from iniFileState() itself, through `problem`.
    case rt::IniFileState::Unreadable: break;
    }
    return problem;
}

QString dbmsProblem()
{
    const QString dbms = appValue(database, u"dbms"_s, blank).trimmed();
    // The empty entry lets a missing or blank key pass, as that means the database file. The whole
    // word is compared without regard to case: postgresql passes, Postgres is refused.
    for (const QString &known : {QString(), u"SQLite"_s, u"PostgreSQL"_s}) {
        if (dbms.compare(known, Qt::CaseInsensitive) == 0)
            return {};
    }
    return u"The setting dbms=%1 in [database] of %2 names no database the program works with: it takes "
           u"SQLite (the database file named by database, the same when dbms is blank) or PostgreSQL (a "
           u"server, see README.md).\nLudmox does not start on it, so that no other database is made in place "
           u"of the company's. Put it right, then start the program again."_s.arg(
               dbms, QDir::toNativeSeparators(appIniPath()));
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
    // Compared exactly, so "Yes" or "YES" in the file requests nothing.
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
    // With no name stored this is a single blank, so isEmpty() alone does not tell that there is
    // none.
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
    // A blank name falls back to ludmox.mdb. Either name goes through the program folder, not
    // through the directory the program was started from.
    const QString named = appValue(database, u"database"_s, blank).trimmed();
    return rt::ProgramFolder::resolve(named.isEmpty() ? u"ludmox.mdb"_s : named);
}

// Only fills in the fields and does not connect. ServerDump relies on this when it configures a
// Transaction just to read the login from it.
void configureConnection(rt::Transaction &transaction)
{
    transaction.DBMS = appValue(database, u"dbms"_s, blank);
    transaction.Database = usesServer() ? serverDatabaseName() : databasePath();
    // The default of a missing key, a single blank, stands for "none": the server would take it
    // for a user name or password.
    const auto login = [](const QString &value) { return value == blank ? QString() : value; };
    // Only the single blank counts as none. Any other value goes on unchanged, with its leading
    // and trailing blanks, since they may belong to a password.
    transaction.LogID = login(appValue(database, u"logid"_s, blank));
    transaction.LogPass = login(appValue(database, u"logpassword"_s, blank));
    transaction.ServerName = serverName();
    transaction.DBParm = appValue(database, u"dbparm"_s, blank);
    transaction.setAutoCommit(false);
}

QString connectionAdvice(const QString &reason)
{
    // A database file has no server settings to put right; the empty answer makes
    // refusedConnectionText() return the reason as it came.
    if (!usesServer())
        return {};
    // Gives logid=anna for a set key and logid=(blank) for a missing or blank one, so the reader
    // sees that the key was looked at.
    const auto shown = [](const QString &key) {
        const QString value = appValue(database, key, blank).trimmed();
        return key + u'=' + (value.isEmpty() ? u"(blank)"_s : value);
    };
    // DBParm takes no password, but an SSL key's passphrase may stand there.
    static const QRegularExpression secret(u"(\\w*pass\\w*)\\s*=\\s*('(\\\\.|[^'\\\\])*'|\\S+)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    // sslpassword='a b' connect_timeout=5 is shown as sslpassword=(not shown) connect_timeout=5.
    // The pattern tries the quoted form first; matching up to the next blank alone would leave the
    // rest of a quoted value on the screen.
    QString parameters = shown(u"dbparm"_s);
    parameters.replace(secret, u"\\1=(not shown)"_s);
    const bool passwordSet = !appValue(database, u"logpassword"_s, blank).trimmed().isEmpty();
    QStringList lines;
    lines << u"The connection was made with these settings of [database] in %1: %2, %3, %4 and %5."_s.arg(
        QDir::toNativeSeparators(appIniPath()), shown(u"servername"_s), shown(u"database"_s), shown(u"logid"_s),
        parameters);
    lines << (passwordSet ? u"The logpassword there is set; it is not shown."_s : u"The logpassword there is blank."_s);
    // The kind of refusal is worked out from the text of `reason`, so pass the database's message
    // as it came, before any advice is added. There is no default branch, so a compiler can point
    // out a new kind that has no advice yet.
    switch (rt::sql::serverRefusal(reason)) {
    case rt::sql::ServerRefusal::NoServer:
        lines << u"Start the PostgreSQL server, or set servername to the host or socket folder it runs on, with "
                 u":port when its port is not 5432."_s;
        break;
    case rt::sql::ServerRefusal::NoAnswer:
        lines << u"Nothing there answered in time as a PostgreSQL server would: set servername to the server's "
                 u"host and port, or give a slow server longer with connect_timeout=SECONDS in dbparm."_s;
        break;
    case rt::sql::ServerRefusal::Login:
        lines << u"Set logid and logpassword to a user of the server and its password; the server's administrator "
                 u"makes the user and lets it connect to this database (see README.md)."_s;
        break;
    case rt::sql::ServerRefusal::HostRules:
        lines << u"The server's rules refuse this user from this machine, whatever the password: no line of its "
                 u"pg_hba.conf lets logid connect to this database from here. Ask the server's administrator to add "
                 u"one and reload the server (see README.md)."_s;
        break;
    case rt::sql::ServerRefusal::NoDatabase:
        lines << u"Set database to the name of the program's database on that server; the server's administrator "
                 u"creates it (see README.md)."_s;
        break;
    case rt::sql::ServerRefusal::Other:
        lines << u"Put right the setting the reason above points to, or ask the server's administrator about it."_s;
        break;
    }
    lines << u"Then start the program again."_s;
    return lines.join(u'\n');
}

QString refusedConnectionText(const QString &reason)
{
    const QString advice = connectionAdvice(reason);
    if (advice.isEmpty())
        return reason;
    QString cause = reason.trimmed();
    // The emptiness test must stay first, as back() needs at least one character. "timeout
    // expired" gets a full stop, while a reason that already ends in one, or in ! or ?, is left
    // alone.
    if (!cause.isEmpty() && !QStringView(u".!?").contains(cause.back()))
        cause += u'.';
    return cause + u"\n\n"_s + advice;
}

int folderVersion(const QString &folder)
{
    // The version is read from the update.ini inside `folder`, not from app.ini; 0 stands for a
    // version that is not given.
    return rt::profileInt(folder + u"\\update.ini"_s, system, u"version"_s, 0);
}

QString showBasic()
{
    // Kept in settings.ini, apart from the connection settings. A missing key counts as yes, and
    // the text itself is returned, not a bool.
    return rt::profileString(settingsIni, u"global"_s, u"showbasic"_s, u"yes"_s);
}

bool setShowBasic(const QString &value)
{
    return rt::setProfileString(settingsIni, u"global"_s, u"showbasic"_s, value) == 1;
}

} // namespace corvane::settings
