#pragma once
// The data window control's unit of work: the runtime's (db/unit_of_work.h: one COMMIT or one
// ROLLBACK, units that enclose a save, a hand-made begin, commit or rollback under it reported
// as a programming fault), whose database error messages wait for its end.
// While a unit is open, database error messages are held and shown once it has ended, so no
// message waits for the user while the save's write lock is held. They say what the failure
// left stored: nothing, unless the failed unit says otherwise (a posting leaves its document
// saved and open).
#include "db/unit_of_work.h"

#include <QString>
#include <functional>

class uo_dw;

namespace gridex {

class UnitOfWork : public rt::UnitOfWork
{
public:
    // `storedOnFailure`: what stays stored when this unit fails, for its messages ("" for
    // nothing).
    explicit UnitOfWork(rt::Transaction &transaction, Encloses encloses = Encloses::Nothing,
                        const QString &storedOnFailure = {});
    ~UnitOfWork() override;

    // Whether a unit is open, so that a database error message must wait for its end.
    static bool holdsMessages();
    // What a posting leaves stored when it fails: the document it was to post, saved and open,
    // and how to post it.
    static QString postingNotSaved();

protected:
    void onEnded(bool committed) override;
    void onCommitRefused(long code, const QString &text) override;

private:
    QString m_storedOnFailure;
    bool m_holding = true;
};

// The unit of work of a posting, the same on every form that posts: it encloses the form's
// save, and when it ends without a commit the document stays as it was stored, saved and open,
// which every message of the failure says. `putBack` puts the form back as it is stored (the
// header's status "OP", the posting controls empty); it runs as the unit ends, before any
// message of the failure is shown, so no box stands over a document shown as posted.
class PostingWork : public UnitOfWork
{
public:
    PostingWork(rt::Transaction &transaction, std::function<void()> putBack);
    ~PostingWork() override;

    // Whether a posting's unit is open: its save stores the whole document as posted.
    static bool underway();

    // Takes the write lock, then looks up every code the document holds (the save set of
    // `anchor`, every stored row, as its save will): a posting's own steps never meet a
    // customer, supplier or item deleted since the document was saved. False, with the unit
    // ended and the message shown, when the lock was refused (tellRefused) or a code names
    // nothing ("SYS0000007" with the field and the code, as the save tells it).
    bool beginDocument(uo_dw &anchor);

    // Ends the unit (rolled back unless it has ended) and tells why the posting stopped:
    // `code` ("SYS0000001": a step of the posting failed) with `detail` (why; the failed
    // statement's own text when empty), laid out as every database failure is, and that the
    // document is saved and open.
    void tellRefused(const QString &code = QStringLiteral("SYS0000001"), const QString &detail = {});
    // The same message, for a step of a posting's save that stopped it (the unit has ended).
    static void tellRefused(rt::Transaction &transaction, const QString &code = QStringLiteral("SYS0000001"),
                            const QString &detail = {});

protected:
    void onEnded(bool committed) override;

private:
    rt::Transaction &m_transaction;
    std::function<void()> m_putBack;
    QString m_keptBefore; // what the enclosing work said stays stored, put back at the end
};

} // namespace gridex
