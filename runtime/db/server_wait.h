#pragma once
// A statement that may wait long on the server (for a lock another program holds), run without
// stopping the program all the while: it is sent, and its answer looked for on the connection's
// socket no more than a tenth of a second apart, `meanwhile` running once it is sent and after
// each look. The answer is taken the moment it comes, so the statement keeps its place in the
// server's queue and goes on as soon as the server lets it. The server itself should end the
// wait (its lock timeout); an answer not come after `cancelAfterMs` is asked to be cancelled,
// and waited for still. The connection must have no result waiting to be read.
#include "db/server_rows.h"

#include <functional>

namespace rt::sql {

ServerRows runAwaited(const QSqlDatabase &db, const QString &text, int cancelAfterMs,
                      const std::function<void()> &meanwhile);

} // namespace rt::sql
