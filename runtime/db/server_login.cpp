/*
 * Turns connection settings into what the PostgreSQL driver takes, and its refusals into
 * categories. The server name is split into host and port, and DBParm is parsed and written out
 * again with uniform quoting. Both parsers fill their output only on success and otherwise set an
 * error text. Failure messages are sorted by matching their wording.
 */
#include "db/server_login.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace rt::sql {
namespace {

// Pairs in DBParm may be parted by white space, semicolons or any mix of them.
bool isSeparator(QChar c)
{
    return c.isSpace() || c == u';';
}

// Empty text, other characters and numbers too large for int all fail in toInt; 0 and 65536 fail
// the range check. The port is left untouched on failure.
bool validPort(const QString &text, int *port)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0 || value > 65535)
        return false;
    *port = value;
    return true;
}

// Backslashes are doubled first; the other way round, the backslash put before a quote would
// itself be doubled. The value a'b becomes 'a\'b'.
QString quoted(QString value)
{
    value.replace(u'\\', "\\\\"_L1);
    value.replace(u'\'', "\\'"_L1);
    return u'\'' + value + u'\'';
}

} // namespace

// Accepts host, host:port, [address], [address]:port and a bare IPv6 address. Without a port, the
// default of ServerAddress stands; an empty name gives an empty host.
bool parseServerName(const QString &serverName, ServerAddress *out, QString *error)
{
    const QString name = serverName.trimmed();
    ServerAddress address;
    if (name.startsWith(u'[')) {
        const qsizetype close = name.indexOf(u']');
        const QString rest = close < 0 ? QString() : name.mid(close + 1);
        if (close < 0 || (!rest.isEmpty() && !(rest.startsWith(u':') && validPort(rest.mid(1), &address.port)))) {
            *error = u"the server name %1 is not a valid [address]:port"_s.arg(name);
            return false;
        }
        // For [::1]:5433 the bracket closes at index 4, so the host is the 3 characters ::1 and
        // the rest, :5433, gives the port.
        address.host = name.mid(1, close - 1);
    } else {
        // In db1:5433 the colon is at 3, giving host db1 and port 5433. Both :5433 and db1: are
        // refused, for want of a host and of a port.
        const qsizetype colon = name.lastIndexOf(u':');
        // An IPv6 address without brackets has several colons and no port.
        if (colon < 0 || name.count(u':') > 1) {
            address.host = name;
        } else if (colon == 0 || !validPort(name.mid(colon + 1), &address.port)) {
            *error = u"the server name %1 is not host or host:port (the port 1 to 65535)"_s.arg(name);
            return false;
        } else {
            address.host = name.left(colon);
        }
    }
    *out = address;
    return true;
}

QString serverLabel(const QString &serverName)
{
    const QString name = serverName.trimmed();
    return name.isEmpty() ? u"the local server"_s : name;
}

// Reads keyword=value pairs and rebuilds each one quoted: "sslmode=require; application_name='my
// app'" becomes sslmode='require' application_name='my app', followed by the default
// connect_timeout. Empty text yields the timeout alone.
bool serverConnectOptions(const QString &dbParm, QString *options, QString *error)
{
    static const QStringList fromProperties = {u"host"_s,   u"hostaddr"_s, u"port"_s,
                                               u"dbname"_s, u"user"_s,     u"password"_s};
    QStringList pairs;
    bool timeoutGiven = false;
    const QString text = dbParm;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        // Skipping here also absorbs leading, repeated and trailing separators, so the end of the
        // text is found before a keyword is expected.
        while (i < n && isSeparator(text.at(i)))
            ++i;
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        while (i < n && (text.at(i).isLetterOrNumber() || text.at(i) == u'_'))
            ++i;
        const QString keyword = text.mid(keyStart, i - keyStart);
        while (i < n && text.at(i).isSpace())
            ++i;
        if (keyword.isEmpty() || i >= n || text.at(i) != u'=') {
            // Only the keyword is named: what follows could be a secret.
            *error = u"DBParm is not a list of keyword=value pairs (at \"%1\")"_s.arg(keyword.isEmpty()
                                                                                          ? QString(text.at(keyStart))
                                                                                          : keyword);
            return false;
        }
        ++i;
        while (i < n && text.at(i).isSpace())
            ++i;
        QString value;
        if (i < n && text.at(i) == u'\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text.at(i++);
                // A backslash takes the next character literally, so \' does not close the value.
                // As the very last character it is kept as text, and the value then fails as
                // unclosed.
                if (c == u'\\' && i < n) {
                    value += text.at(i++);
                } else if (c == u'\'') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed) {
                *error = u"DBParm: the value of %1 has no closing quote"_s.arg(keyword);
                return false;
            }
        } else {
            // Without quotes the value ends at the first space or semicolon and a backslash has no
            // special meaning. Nothing after the equals sign gives an empty value.
            while (i < n && !isSeparator(text.at(i)))
                value += text.at(i++);
        }
        if (fromProperties.contains(keyword.toLower())) {
            *error = u"DBParm may not set %1: it comes from the ServerName, Database, LogID and "
                     u"LogPass settings"_s.arg(keyword);
            return false;
        }
        // The driver turns every ';' of its options into a space.
        if (value.contains(u';')) {
            *error = u"DBParm: the value of %1 may not contain ';'"_s.arg(keyword);
            return false;
        }
        pairs << keyword + u'=' + quoted(value);
        // Once set it stays set, whatever the case of the keyword, so a timeout given by the user
        // is not followed by the default.
        timeoutGiven = timeoutGiven || keyword.compare("connect_timeout"_L1, Qt::CaseInsensitive) == 0;
    }
    if (!timeoutGiven)
        pairs << u"connect_timeout="_s + quoted(QString::number(DefaultConnectTimeoutSeconds));
    *options = pairs.join(u' ');
    return true;
}

// Works on the English wording of the messages; text that matches none of the patterns, a
// translated one included, becomes Other. The expressions are static, so they are built once.
ServerRefusal serverRefusal(const QString &reason)
{
    constexpr auto ci = QRegularExpression::CaseInsensitiveOption;
    // A user or a database the server does not know, or whose login its rules refuse, is
    // named in quotes; the client's own failures to reach a server are not.
    static const QRegularExpression login(
        u"password authentication failed|authentication failed for user|"
        u"role \"[^\"]*\" does not exist|password is required|fe_sendauth: no password supplied"_s,
        ci);
    // The server's rules, not the password: no line of pg_hba.conf lets this user in from here.
    static const QRegularExpression hostRules(u"no pg_hba\\.conf entry|pg_hba\\.conf rejects"_s, ci);
    static const QRegularExpression noDatabase(u"database \"[^\"]*\" does not exist"_s, ci);
    static const QRegularExpression noAnswer(u"timeout expired"_s, ci);
    static const QRegularExpression noServer(u"No such file or directory|Connection refused|could not translate host "
                                             u"name|Name or service not known|Network is unreachable|No route to "
                                             u"host|could not connect to server|server closed the connection"_s,
                                             ci);
    // The first match wins, so the order decides when a message holds several phrases: one with
    // both "Connection refused" and "timeout expired" is NoAnswer, not NoServer.
    if (hostRules.match(reason).hasMatch())
        return ServerRefusal::HostRules;
    if (login.match(reason).hasMatch())
        return ServerRefusal::Login;
    if (noDatabase.match(reason).hasMatch())
        return ServerRefusal::NoDatabase;
    if (noAnswer.match(reason).hasMatch())
        return ServerRefusal::NoAnswer;
    if (noServer.match(reason).hasMatch())
        return ServerRefusal::NoServer;
    return ServerRefusal::Other;
}

} // namespace rt::sql
