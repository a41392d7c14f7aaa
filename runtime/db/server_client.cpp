/*
 * Opens libpq at run time and fills a table of function pointers, which callers then use in place
 * of linked functions. The work is done on the first call of serverClient, and its outcome, good
 * or bad, is kept for the life of the process.
 */
#include "db/server_client.h"

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace rt::sql {
namespace {

// Outcome of the single attempt: functions is complete only when ok is true, otherwise why holds
// the reason.
struct Loaded
{
    ServerClient functions;
    bool ok = false;
    QString why;
};

// F is deduced from the member being filled, so each symbol is cast to the signature libpq's own
// header declares. The reason is written only on failure.
template <typename F>
bool take(void *library, const char *name, F &to, QString &why)
{
    to = reinterpret_cast<F>(dlsym(library, name));
    if (!to)
        why = u"the server's client library has no %1"_s.arg(QLatin1StringView(name));
    return to != nullptr;
}

Loaded load()
{
    Loaded loaded;
    // The soname the driver itself is built against; never closed, as the driver keeps it too.
    void *library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    // dlerror may return null, and its text is copied at once because a later dl call can
    // overwrite it.
    if (!library) {
        const char *error = dlerror();
        loaded.why = u"cannot load the server's client library: %1"_s.arg(QString::fromLocal8Bit(error ? error : ""));
        return loaded;
    }
    ServerClient &f = loaded.functions;
    // The chain stops at the first missing symbol, so the reason names that one and later pointers
    // stay null.
    loaded.ok =
        take(library, "PQsendQuery", f.sendQuery, loaded.why) && take(library, "PQgetResult", f.getResult, loaded.why)
        && take(library, "PQresultStatus", f.resultStatus, loaded.why)
        && take(library, "PQcmdTuples", f.cmdTuples, loaded.why)
        && take(library, "PQresultErrorMessage", f.resultErrorMessage, loaded.why)
        && take(library, "PQresultErrorField", f.resultErrorField, loaded.why)
        && take(library, "PQerrorMessage", f.errorMessage, loaded.why) && take(library, "PQclear", f.clear, loaded.why)
        && take(library, "PQntuples", f.ntuples, loaded.why) && take(library, "PQftype", f.ftype, loaded.why)
        && take(library, "PQgetisnull", f.getisnull, loaded.why) && take(library, "PQgetvalue", f.getvalue, loaded.why)
        && take(library, "PQgetlength", f.getlength, loaded.why)
        && take(library, "PQexecPrepared", f.execPrepared, loaded.why)
        && take(library, "PQexecParams", f.execParams, loaded.why)
        && take(library, "PQdescribePrepared", f.describePrepared, loaded.why)
        && take(library, "PQnfields", f.nfields, loaded.why) && take(library, "PQfname", f.fname, loaded.why)
        && take(library, "PQconsumeInput", f.consumeInput, loaded.why)
        && take(library, "PQisBusy", f.isBusy, loaded.why) && take(library, "PQsocket", f.socket, loaded.why)
        && take(library, "PQgetCancel", f.getCancel, loaded.why) && take(library, "PQcancel", f.cancel, loaded.why)
        && take(library, "PQfreeCancel", f.freeCancel, loaded.why);
    return loaded;
}

} // namespace

const ServerClient *serverClient(QString *why)
{
    // C++ initialises a local static once, even with several threads calling. A failed load is
    // therefore not tried again.
    static const Loaded loaded = load();
    if (!loaded.ok && why)
        *why = loaded.why;
    return loaded.ok ? &loaded.functions : nullptr;
}

} // namespace rt::sql
