#pragma once
// The server's client library, taken from the process when a server connection needs it rather
// than linked into the program: linked, it and the libraries it draws in (security, directory
// and encryption libraries) load and bind at every start, server or not. A connection to the
// server has loaded it already through the database driver, so taking it then costs nothing.
#include <QString>
#include <libpq-fe.h>

namespace rt::sql {

struct ServerClient
{
    decltype(&PQsendQuery) sendQuery = nullptr;
    decltype(&PQgetResult) getResult = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQcmdTuples) cmdTuples = nullptr;
    decltype(&PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&PQresultErrorField) resultErrorField = nullptr;
    decltype(&PQerrorMessage) errorMessage = nullptr;
    decltype(&PQclear) clear = nullptr;
    decltype(&PQntuples) ntuples = nullptr;
    decltype(&PQftype) ftype = nullptr;
    decltype(&PQgetisnull) getisnull = nullptr;
    decltype(&PQgetvalue) getvalue = nullptr;
    decltype(&PQgetlength) getlength = nullptr;
    decltype(&PQexecPrepared) execPrepared = nullptr;
    decltype(&PQexecParams) execParams = nullptr;
    decltype(&PQdescribePrepared) describePrepared = nullptr;
    decltype(&PQnfields) nfields = nullptr;
    decltype(&PQfname) fname = nullptr;
    decltype(&PQconsumeInput) consumeInput = nullptr;
    decltype(&PQisBusy) isBusy = nullptr;
    decltype(&PQsocket) socket = nullptr;
    decltype(&PQgetCancel) getCancel = nullptr;
    decltype(&PQcancel) cancel = nullptr;
    decltype(&PQfreeCancel) freeCancel = nullptr;
};

// The library's functions, looked up once; null when it cannot be loaded, with the reason in
// `why` (when given).
const ServerClient *serverClient(QString *why = nullptr);

} // namespace rt::sql
