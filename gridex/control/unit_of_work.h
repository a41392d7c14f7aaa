#pragma once
// One save's unit of work on a transaction: it ends in exactly one COMMIT or one ROLLBACK. A
// COMMIT that fails is reported as a database error and rolled back, so nothing it covered
// stays pending for a later COMMIT; leaving the scope without a COMMIT rolls back.
// While a unit is open, database error messages are held and shown once it has ended, so no
// message waits for the user while the save's write lock is held.
namespace rt {
class Transaction;
}

namespace gridex {

class UnitOfWork
{
public:
    explicit UnitOfWork(rt::Transaction &transaction);
    ~UnitOfWork() { rollback(); }
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    // True when committed; false (reported and rolled back) when the COMMIT failed.
    bool commit();
    // Does nothing once the unit has ended.
    void rollback();

    // Whether a unit is open, so that a database error message must wait for its end.
    static bool holdsMessages();

private:
    void end();

    rt::Transaction &m_transaction;
    bool m_ended = false;
};

} // namespace gridex
