#pragma once
// The shell's keys of app.ini, settings.ini and update.ini, each with the default its readers
// use, so that every reader of a key agrees on it. Values are read without the blanks around
// them (rt::profileString): a key left blank reads as "", a missing one as its default, which
// for most keys is one blank standing for none; writes report failure with false.
#include <QString>

namespace rt {
class Transaction;
}

namespace corvane::settings {

// app.ini in the program folder.
QString appIniPath();
// Why app.ini cannot be used: it is missing, holds no setting, or is there but cannot be read
// (rt::iniFileState); "" when it can be read. Every key of such a file would take its default,
// the database file's name included, so the program must not start with it.
QString appIniProblem();

// Why [database] dbms names no kind of database the program works with: "" when it is blank
// (the SQLite file), SQLite or PostgreSQL, in any case; otherwise the message, naming the
// setting, app.ini and the values it takes. Read as the SQLite file, a mistyped server setting
// would make a new, empty database.
QString dbmsProblem();

// Restore request for the next start (carried out as the sign-in window opens): only exactly
// "yes" counts.
QString restoreDb(); // [system] restoredb, default ""
bool setRestoreDb(const QString &value);
bool restoreRequested();

QString appDir();       // [system] appdir, default ""
QString updateDir();    // [system] updatedir, default ""
QString lastUserName(); // [system] lastusername, default " "
bool setLastUserName(const QString &value);

// The first password of the ADMIN account, and the one whose presence pre-fills the sign-in:
// [system] defaultadminpassword, default "quilmo".
QString defaultAdminPassword();

QString serverName(); // [database] servername, default " "
bool setServerName(const QString &value);
QString defaultServerName(); // [database] defaultservername, default " "

// Whether [database] dbms names a PostgreSQL server (as the runtime reads it); otherwise the
// database is the SQLite file databasePath().
bool usesServer();

// The database file: [database] database resolved against the program folder; a blank value
// names the program's own "ludmox.mdb".
QString databasePath();

// On a server, the database's name: [database] database as written, trimmed.
QString serverDatabaseName();

// How messages name the database: "the database NAME on the server SERVER", or the file.
QString databaseLabel();

// Sets the connection values of the transaction from [database] (each default " "; a logid or
// logpassword left blank or missing is none), the
// database as databasePath() (the server's: serverDatabaseName()), and AutoCommit off. Does
// not connect.
void configureConnection(rt::Transaction &transaction);

// What to do when the server that [database] names refused the connection for `reason` (the
// transaction's message), one sentence a line: the settings the connection was made with, by
// key and value (logpassword only said to be set or blank, and no value in dbparm of a key
// about a password), what to put right for the reason given, and to start again. "" when the
// database is the SQLite file.
QString connectionAdvice(const QString &reason);
// `reason` ended by a full stop and followed, after a blank line, by connectionAdvice(reason);
// `reason` as it is for the SQLite file.
QString refusedConnectionText(const QString &reason);

// The version in the update.ini of a folder as app.ini names it: the folder text followed by
// "\update.ini" ([system] version, default 0).
int folderVersion(const QString &folder);

// settings.ini [global] showbasic, default "yes": only "yes" selects the basic display mode.
QString showBasic();
bool setShowBasic(const QString &value);

} // namespace corvane::settings
