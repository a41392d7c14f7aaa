#pragma once
// Test support: a form's save, and the posting it leads into, met by a busy database at each
// step that takes the write lock. The save is run once to count those steps (its document
// stays stored); the code's counter is then set back behind it, as a save that lost its counter
// update left it. Then for each step k in turn a new document is started and saved while
// another program holds the write lock past the wait at the k-th step only. Every refusal must
// say "SYS0000001" (busy: try again), leave nothing pending and no number stored without its
// counter; saving again must then finish the document under a number past every stored one.
// With `questions` given, each refusal must also be told as the one busy message: the cause
// first, then what stays stored (the document saved and open when its save went through and
// only its posting was refused; otherwise nothing of it), then what to do, the database's own
// words last (the same on both databases).
// Returns what went wrong; empty when every step held.
#include "core/events.h"
#include "db/transaction.h"
#include "gridex/control/unit_of_work.h"
#include "gridex/control/uo_dw.h"
#include "services/nv_misc.h"
#include "services/testing/numbering_check.h"
#include "testing/busy_write_lock.h"
#include "testing/data_window_driver.h"
#include "testing/qt_printers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"
#include "ui/prompter.h"

#include <QStringList>
#include <functional>

namespace posting::testing {

struct BusyStepsForm
{
    QString code, table, column;                         // the form code and where its documents are stored
    std::function<void()> start;                         // a new document on screen, filled in
    std::function<void()> save;                          // the user's save (with the posting it leads into)
    std::function<bool()> done;                          // whether the document on screen is stored as a save leaves it
    std::function<QStringList()> told;                   // the message codes shown so far, in order
    bool numberedOnStart = false;                        // the number is stored as the document is started
    std::function<QList<rt::Question>()> questions = {}; // every question asked so far, in order
};

// What is wrong with the busy message `asked`; `stored`: the refused step's document was
// stored by its save, and only the posting that followed was refused.
inline QStringList busyMessageProblems(const rt::Question &asked, bool stored)
{
    using namespace Qt::StringLiterals;
    QStringList problems;
    const QStringList parts = asked.text.split(u"\n\n"_s);
    const QString first = parts.value(0);
    if (!first.startsWith(nv_misc::failure_cause(rt::Transaction::BusyCode)))
        problems << u"not the busy cause first: "_s + asked.text;
    if (parts.value(1) != nv_misc::failure_advice(rt::Transaction::BusyCode))
        problems << u"not what to do next: "_s + asked.text;
    // The database's own words, as a sentence (never the statement that waited).
    QString words = rt::testing::busyWords() + u'.';
    words.front() = words.front().toUpper();
    if (parts.value(2) != words)
        problems << u"not the busy database's words last: "_s + asked.text;
    const QString posting = gridex::UnitOfWork::postingNotSaved();
    if (stored && (!first.contains(posting) || first.contains(u"Nothing"_s)))
        problems << u"not saved and open: "_s + asked.text;
    if (!stored && (first.contains(posting) || !first.contains(u"Nothing"_s)))
        problems << u"not that nothing was saved: "_s + asked.text;
    return problems;
}

// The usual parts of a header-and-lines form: F2 on its header saves the document (and leads
// into its posting); the document is done when the header shows it posted and unchanged.
inline std::function<void()> pressF2On(uo_dw &header)
{
    return [&header] {
        rt::testing::pressKey(header, Qt::Key_F2);
        rt::Yield();
    };
}
inline std::function<bool()> postedOnScreen(uo_dw &header)
{
    return [&header] {
        const rt::Value status = header.GetItemString(1, QStringLiteral("c_status"));
        return !status.isNull() && status.toString().trimmed() == u"CL" && header.store().modifiedCount() == 0;
    };
}

inline QStringList busyAtEachStep(rt::testing::TestDatabase &db, rt::Transaction &t, const BusyStepsForm &form)
{
    using namespace Qt::StringLiterals;
    QStringList problems;
    const auto numbering = [&] {
        return numbering::testing::counterAgainstStored(t, form.code, form.table, form.column, form.numberedOnStart);
    };
    int steps = 0;
    form.start();
    {
        rt::testing::BusyWriteLock count(db, t, 0);
        if (!count.error().isEmpty())
            return {u"no other program: "_s + count.error()};
        form.save();
        steps = count.locksSeen();
    }
    if (steps < 1 || !form.done())
        return {u"the first save did not finish (%1 lock requests)"_s.arg(steps)};
    if (t.execute(u"UPDATE transaction_parameter SET s_last_tran_no = ? WHERE s_form_name = ?"_s,
                  {form.code + u"0000000"_s, form.code})
            != 0
        || t.commit() != 0)
        return {u"the counter cannot be set back: "_s + t.SQLErrText()};

    const auto storedCount = [&] {
        QVariantList row;
        t.selectInto(u"SELECT COUNT(*) FROM %1"_s.arg(form.table), {}, row);
        return row.value(0).toInt();
    };
    for (int k = 1; k <= steps; ++k) {
        const QString step = u"step %1 of %2: "_s.arg(k).arg(steps);
        form.start();
        const qsizetype asked = form.told().size();
        const int storedBefore = storedCount();
        bool fired = false;
        {
            rt::testing::BusyWriteLock busy(db, t, k);
            form.save();
            fired = busy.fired();
        }
        const QStringList told = form.told().mid(asked);
        if (form.questions) {
            const bool stored = storedCount() > storedBefore;
            for (const rt::Question &q : form.questions().mid(asked)) {
                if (q.code == u"SYS0000001"_s)
                    for (const QString &problem : busyMessageProblems(q, stored))
                        problems << step + problem;
            }
        }
        if (!fired)
            problems << step + u"the lock was not asked for"_s;
        if (!told.contains(u"SYS0000001"_s))
            problems << step + u"told "_s + told.join(u',');
        if (t.inTransaction())
            problems << step + u"work left pending"_s;
        if (form.done())
            problems << step + u"finished although refused"_s;
        // Before the first retry the counter is still the one set back.
        if (const QString off = numbering(); k > 1 && !off.isEmpty())
            problems << step + u"refused: "_s + off;
        form.save();
        if (!form.done())
            problems << step + u"the retry did not finish"_s;
        if (const QString off = numbering(); !off.isEmpty())
            problems << step + u"retried: "_s + off;
    }
    return problems;
}

} // namespace posting::testing
