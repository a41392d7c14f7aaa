#pragma once
// One unit of work on a transaction: it ends in exactly one COMMIT or one ROLLBACK. A COMMIT
// that fails is reported as a database error and rolled back, so nothing it covered stays
// pending for a later COMMIT; leaving the scope without a COMMIT rolls back.
// A unit may enclose a save: a posting (or a deletion) does its own work under the write lock
// and then runs the form's linked save, whose unit commits or rolls back all of it in one
// transaction. The enclosing unit ends with the save's, so leaving its scope after a save that
// committed rolls back nothing, and one left before the save (or after a save that never ran)
// rolls its work back.
// While a unit is open, database error messages are held and shown once it has ended, so no
// message waits for the user while the save's write lock is held. They say what the failure
// left stored: nothing, unless the failed unit says otherwise (a posting leaves its document
// saved and open).
// A unit during which the write lock could not be taken (another program kept it past the busy
// timeout) did part of its work without it: it never commits, whatever steps went on after.
#include <QString>

namespace rt {
class Transaction;
}

namespace gridex {

class UnitOfWork
{
public:
    enum class Encloses { Nothing, Save };

    // `storedOnFailure`: what stays stored when this unit fails, for its messages ("" for
    // nothing).
    explicit UnitOfWork(rt::Transaction &transaction, Encloses encloses = Encloses::Nothing,
                        const QString &storedOnFailure = {});
    ~UnitOfWork() { rollback(); }
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    // Takes the write lock now, before the reads whose figures the work will change. False
    // when it could not be taken (the transaction's SQLErrText says why).
    bool begin();
    // True when committed (by this unit, or by the save it encloses); false (reported and
    // rolled back) when the COMMIT failed or the write lock was refused during the unit, or
    // when the unit ended without one.
    bool commit();
    // Does nothing once the unit has ended.
    void rollback();
    bool committed() const { return m_committed; }

    // Whether a unit is open, so that a database error message must wait for its end.
    static bool holdsMessages();
    // What a posting leaves stored when it fails: the document it was to post.
    static QString postingNotSaved();

private:
    // This unit has ended, and with it every open unit on the same transaction that encloses it.
    void end(bool committed);

    rt::Transaction &m_transaction;
    Encloses m_encloses;
    QString m_storedOnFailure;
    long m_lockRefusalsAtStart;
    bool m_ended = false;
    bool m_committed = false;
};

} // namespace gridex
