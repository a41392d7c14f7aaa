#pragma once
// Test support: the connection of a transaction is lost at its k-th statement from now on, as
// when the server is restarted or the database file's share drops out. On the server the
// session is ended from another connection (the statement then meets a dead connection); on
// SQLite the file is moved away, so the next write or COMMIT finds it gone. bringBack() puts
// the file back (the server takes new connections at once); so does the object's end.
//
//     rt::testing::ConnectionLoss loss(sqlca, 3);
//     ... the save fails: the connection was lost ...
//     loss.bringBack();
//     ... the save again: connected anew, it is stored ...
#include "db/transaction.h"

#include <QString>

namespace rt::testing {

class ConnectionLoss
{
public:
    ConnectionLoss(Transaction &transaction, int loseAt);
    ~ConnectionLoss();
    ConnectionLoss(const ConnectionLoss &) = delete;
    ConnectionLoss &operator=(const ConnectionLoss &) = delete;

    bool fired() const { return m_fired; }
    // Empty when all went as planned; otherwise why the connection could not be lost.
    QString error() const { return m_error; }
    void bringBack();

private:
    void lose();

    Transaction &m_transaction;
    int m_loseAt;
    int m_seen = 0;
    bool m_fired = false;
    qint64 m_backend = 0;
    QString m_movedFrom;
    QString m_error;
};

} // namespace rt::testing
