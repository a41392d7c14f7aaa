#pragma once
// The connection settings of a PostgreSQL server as the Transaction's properties give them,
// checked and put in the form the QPSQL driver takes.
#include <QString>

namespace rt::sql {

struct ServerAddress
{
    QString host;  // empty: libpq's default (the local socket); a leading '/' is a socket folder
    int port = -1; // -1: libpq's default
};

// ServerName: "host", "host:port", "/socket/folder[:port]", "[ipv6]:port" or blank.
bool parseServerName(const QString &serverName, ServerAddress *out, QString *error);

// How messages name the server: ServerName as given, or "the local server" when blank.
QString serverLabel(const QString &serverName);

// DBParm: libpq keyword=value pairs separated by spaces or ';', a value quoted with '...' when
// it holds spaces (options='-c search_path=a,public'). The keywords the other properties set
// (host, port, dbname, user, password) are refused, so that no setting is silently overridden
// and a password is never kept where it could be shown. Without a connect_timeout of its own
// the connection waits at most DefaultConnectTimeoutSeconds for a server that accepts it and
// never answers (libpq would wait for ever).
inline constexpr int DefaultConnectTimeoutSeconds = 5;
bool serverConnectOptions(const QString &dbParm, QString *options, QString *error);

// Why a server refused a connection, as far as the reason given (the client library's and the
// server's words, in English) tells it: no server where the settings point, one that never
// answered, a user name or password it did not take, a login its rules (pg_hba.conf) refuse from
// this machine whatever the password, no such database there; Other when the words do not tell.
enum class ServerRefusal { NoServer, NoAnswer, Login, HostRules, NoDatabase, Other };
ServerRefusal serverRefusal(const QString &reason);

} // namespace rt::sql
