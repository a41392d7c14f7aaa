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
    // What a posting leaves stored when it fails: the document it was to post.
    static QString postingNotSaved();

protected:
    void onEnded(bool committed) override;
    void onCommitRefused(long code, const QString &text) override;

private:
    QString m_storedOnFailure;
    bool m_holding = true;
};

} // namespace gridex
