/*
 * Runs one statement through libpq's asynchronous calls on the connection behind a QSqlDatabase.
 * runAwaited sends the text, polls the socket in short turns with meanwhile called between them,
 * asks for a cancel at most once, then drains the results and hands the first to rowsOf.
 */
#include "db/server_wait.h"

#include "db/server_batch.h"
#include "db/server_client.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <cerrno>
#include <poll.h>

namespace rt::sql {
namespace {

constexpr int LookEveryMs = 100;

void cancelStatement(const ServerClient &pq, PGconn *connection)
{
    // This only asks: the request travels on a connection of its own, and the statement's
    // connection still has to deliver a result, which the caller goes on waiting for.
    PGcancel *cancel = pq.getCancel(connection);
    if (!cancel)
        return;
    char why[256];
    pq.cancel(cancel, why, int(sizeof why));
    pq.freeCancel(cancel);
}

} // namespace

ServerRows runAwaited(const QSqlDatabase &db, const QString &text, int cancelAfterMs,
                      const std::function<void()> &meanwhile)
{
    PGconn *connection = serverConnection(db);
    const ServerClient *pq = serverClient();
    if (!connection || !pq || !pq->sendQuery(connection, text.toUtf8().constData()))
        return rowsOf(db, nullptr);
    QElapsedTimer since;
    since.start();
    bool cancelled = false;
    if (meanwhile)
        meanwhile();
    while (pq->isBusy(connection)) {
        pollfd socket{pq->socket(connection), POLLIN, 0};
        if (socket.fd < 0)
            break;
        const int ready = ::poll(&socket, 1, LookEveryMs);
        // A connection that failed is told by the result taken below.
        if ((ready < 0 && errno != EINTR) || (ready > 0 && !pq->consumeInput(connection)))
            break;
        // Asked again before meanwhile runs, so an answer that has just been read is not held up
        // by another callback.
        if (!pq->isBusy(connection))
            break;
        if (meanwhile)
            meanwhile();
        // Tested once per turn, so the request can go out later than the limit by one poll and one
        // run of meanwhile.
        if (!cancelled && since.elapsed() >= cancelAfterMs) {
            cancelStatement(*pq, connection);
            cancelled = true;
        }
    }
    // The answer, and every result after it, so that the connection is left idle.
    PGresult *answer = nullptr;
    while (PGresult *one = pq->getResult(connection)) {
        if (answer)
            pq->clear(one);
        else
            answer = one;
    }
    return rowsOf(db, answer);
}

} // namespace rt::sql
