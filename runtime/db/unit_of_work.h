#pragma once
// One unit of work on a transaction: it ends in exactly one COMMIT or one ROLLBACK. A COMMIT
// that fails is rolled back, so nothing it covered stays pending for a later COMMIT; leaving the
// scope without a COMMIT rolls back. Saves, postings and numbering begin, commit and roll back
// only through units: while one is open on a transaction, a begin(), commit() or rollback()
// called on the transaction by hand is a programming fault (reported; see
// core/programming_fault.h), since it would end the unit's work under it.
// The units open on a transaction belong to it: another connection's units are not seen.
// A unit may enclose a save: a posting (or a deletion) does its own work under the write lock
// and then runs the form's linked save, whose unit commits or rolls back all of it in one
// transaction. The enclosing unit ends with the save's, so leaving its scope after a save that
// committed rolls back nothing, and one left before the save (or after a save that never ran)
// rolls its work back.
// A unit during which the write lock could not be taken (another program kept it past the busy
// timeout) did part of its work without it: it never commits, whatever steps went on after.
#include <QString>

namespace rt {

class Transaction;

class UnitOfWork
{
public:
    enum class Encloses { Nothing, Save };

    explicit UnitOfWork(Transaction &transaction, Encloses encloses = Encloses::Nothing);
    virtual ~UnitOfWork();
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    // Takes the write lock now, before the reads whose figures the work will change. False
    // when it could not be taken (the transaction's SQLErrText says why).
    bool begin();
    // True when committed (by this unit, or by the save it encloses); false (rolled back) when
    // the COMMIT failed or the write lock was refused during the unit, or when the unit ended
    // without one.
    bool commit();
    // Does nothing once the unit has ended. After a failed statement the transaction's result
    // (SQLCode, databaseCode, SQLErrText) is still that statement's when the rollback succeeded.
    void rollback();
    bool committed() const { return m_committed; }

    // For a step that works inside whatever unit its caller has open (a number drawn by a
    // save's validation): takes the write lock for the innermost unit open on `transaction`, or,
    // with none open, opens a write transaction its caller ends. False when refused.
    static bool lockOpenWork(Transaction &transaction);
    // A validation's own undo: gives back what the work open on `transaction` took (a number, a
    // lock) before its message waits on the user, by rolling back the innermost unit open on
    // it (or, with none, the write transaction open). The save that ran the validation then
    // commits nothing.
    static void giveBack(Transaction &transaction);

protected:
    // Called once on each unit as it ends, on the units that end together in the order they
    // were opened.
    virtual void onEnded(bool /*committed*/) {}
    // The unit cannot commit: the database refused the COMMIT (databaseCode, or -1, and its
    // text), or the write lock was refused during the unit. Called before it is rolled back.
    virtual void onCommitRefused(long /*code*/, const QString & /*text*/) {}

private:
    // This unit has ended, and with it every open unit on the same transaction that encloses a
    // save.
    void end(bool committed);

    Transaction &m_transaction;
    Encloses m_encloses;
    long m_lockRefusalsAtStart;
    bool m_ended = false;
    bool m_committed = false;
};

} // namespace rt
