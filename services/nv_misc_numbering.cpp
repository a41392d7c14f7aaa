#include "services/nv_misc.h"

#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "services/app_globals.h"
#include "ui/data_window.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int CounterDigits = 7;
constexpr long long LastCounter = 9'999'999;
constexpr int StoreAttempts = 3;

// The counter of a stored number: its trailing digits; 0 when it has none (no number yet).
std::optional<long long> counterOf(const QString &number)
{
    const QString text = number.trimmed();
    qsizetype start = text.size();
    while (start > 0 && text.at(start - 1) >= u'0' && text.at(start - 1) <= u'9')
        --start;
    if (start == text.size())
        return 0;
    bool ok = false;
    const long long counter = text.mid(start).toLongLong(&ok);
    return ok ? std::optional<long long>(counter) : std::nullopt;
}

// The writes of one draw. Inside the caller's open transaction they join it and the caller
// ends it; otherwise the step is a unit of work of its own, which commit() ends and which is
// rolled back when the step is left without it.
class WriteStep
{
public:
    explicit WriteStep(rt::Transaction &transaction)
    {
        if (transaction.inTransaction())
            return;
        m_own.emplace(transaction);
        m_ready = m_own->begin();
    }

    bool ready() const { return m_ready; }

    // False when the own unit could not be committed; it is rolled back then.
    bool commit() { return !m_own || m_own->commit(); }

private:
    std::optional<rt::UnitOfWork> m_own;
    bool m_ready = true;
};

} // namespace

QString nv_misc::get_next_tran_no(const QString &a_s_form_name)
{
    return get_next_tran_no(a_s_form_name, false, true);
}

QString nv_misc::get_next_tran_no(const QString &a_s_form_name, bool a_b_lock)
{
    return get_next_tran_no(a_s_form_name, a_b_lock, !a_b_lock);
}

QString nv_misc::get_next_tran_no(const QString &a_s_form_name, bool a_b_lock, bool a_b_store)
{
    return drawNumber(a_s_form_name, a_b_lock, a_b_store, {}, {});
}

QString nv_misc::get_next_tran_no(const QString &a_s_form_name, bool a_b_lock, bool a_b_store,
                                  const rt::DataWindow &a_dw_stored_in, const QString &a_s_column)
{
    return drawNumber(a_s_form_name, a_b_lock, a_b_store, a_dw_stored_in.store().definition().updateTable, a_s_column);
}

QString nv_misc::drawNumber(const QString &formName, bool lock, bool store, const QString &table, const QString &column)
{
    const QString form = formName.trimmed();
    if (form.isEmpty())
        return {};
    WriteStep step(m_sqlca);
    if (!step.ready())
        return {};
    QString last;
    // A posting draws a number for each row it writes: inside one write transaction the number
    // this object stored last is still the stored one (no other connection writes meanwhile),
    // and the store below is written over it only, so a number changed in between is read anew.
    const bool known = store && !lock && m_lastStored.writeSerial != 0
                       && m_lastStored.writeSerial == m_sqlca.writeSerial() && m_lastStored.form == form;
    if (known)
        last = m_lastStored.number;
    else if (!readLastNumber(form, &last))
        return {};
    if (lock && !takeLock(form))
        return {};
    long long highest = 0;
    if (!readHighestStored(form, table, column, &highest))
        return {};

    for (int attempt = 1;; ++attempt) {
        const std::optional<long long> counter = counterOf(last);
        if (!counter || *counter >= LastCounter || highest >= LastCounter)
            return {}; // the seven digits are used up: no number rather than a longer one
        const long long after = std::max(*counter, highest);
        const QString next = form + QString::number(after + 1).rightJustified(CounterDigits, u'0');
        if (!store)
            return step.commit() ? next : QString();
        // Written only over the number just read: when another connection stored one in
        // between, nothing changes (100) and the draw starts again from the new number.
        const int stored =
            m_sqlca.execute(u"UPDATE transaction_parameter SET s_last_tran_no = ? "
                            u"WHERE s_form_name = ? AND COALESCE(s_last_tran_no, '') = COALESCE(?, '')"_s,
                            {next, form, last});
        if (stored == 0) {
            m_lastStored = {form, next, m_sqlca.writeSerial()};
            return step.commit() ? next : QString();
        }
        if (stored == -1 || attempt == StoreAttempts)
            return {};
        if (!readLastNumber(form, &last))
            return {};
    }
}

QString nv_misc::locked_user_name(const QString &a_s_form_name)
{
    QVariantList row;
    if (m_sqlca.selectInto(u"SELECT s_user_name FROM transaction_parameter "
                           u"WHERE s_form_name = ? AND c_locked = 'Y'"_s,
                           {a_s_form_name.trimmed()}, row)
        != 0)
        return {};
    QString holder = row.value(0).toString();
    while (holder.endsWith(u' '))
        holder.chop(1);
    return holder;
}

int nv_misc::release_own_lock(const QString &a_s_form_name)
{
    const QString form = a_s_form_name.trimmed();
    if (gs_user_name.isEmpty())
        return 1;
    QVariantList row;
    const int found = m_sqlca.selectInto(u"SELECT s_user_name FROM transaction_parameter WHERE s_form_name = ?"_s,
                                         {form}, row);
    if (found == -1)
        return -1;
    const QString holder = row.value(0).toString().trimmed();
    if (found != 0 || holder.compare(gs_user_name, Qt::CaseInsensitive) != 0)
        return 1;
    // Only the row as read: a lock another user took in between stays theirs.
    return commitLockRelease(u"UPDATE transaction_parameter SET c_locked = 'N', s_user_name = '' "
                             u"WHERE s_form_name = ? AND s_user_name = ?"_s,
                             {form, row.value(0)});
}

int nv_misc::release_lock(const QString &a_s_form_name)
{
    return commitLockRelease(u"UPDATE transaction_parameter SET c_locked = 'N', s_user_name = '' "
                             u"WHERE s_form_name = ?"_s,
                             {a_s_form_name});
}

int nv_misc::release_user_locks(const QString &a_s_user_name)
{
    if (!rt::UnitOfWork::lockOpenWork(m_sqlca))
        return -1;
    return m_sqlca.execute(u"UPDATE transaction_parameter SET s_user_name = '', c_locked = 'N' "
                           u"WHERE s_user_name = ?"_s,
                           {a_s_user_name})
                   == -1
               ? -1
               : 0;
}

// A lock release is housekeeping that commits only itself: it never runs over other work
// pending on the connection (0 then, nothing changed).
int nv_misc::commitLockRelease(const QString &sql, const rt::SqlBinds &binds)
{
    if (m_sqlca.inTransaction())
        return 0;
    rt::UnitOfWork release(m_sqlca);
    return m_sqlca.execute(sql, binds) != -1 && release.commit() ? 1 : -1;
}

bool nv_misc::store_final_number(const QString &a_s_form_name, const QString &a_s_number)
{
    return m_sqlca.execute(u"UPDATE transaction_parameter SET s_last_tran_no = ?, c_locked = 'N' "
                           u"WHERE s_form_name = ?"_s,
                           {a_s_number, a_s_form_name})
           == 0;
}

// Takes the lock unless another user holds it, in one statement, so that no other draw can
// take it between the check and the write. A lock held by someone else is no failure: the
// number is still proposed, and the forms ask who holds the lock before they draw.
bool nv_misc::takeLock(const QString &formName)
{
    if (gs_user_name.isEmpty())
        return true;
    return m_sqlca.execute(u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = ? "
                           u"WHERE s_form_name = ? AND (c_locked IS NULL OR c_locked <> 'Y' "
                           u"OR s_user_name IS NULL OR s_user_name = '' OR s_user_name = ?)"_s,
                           {gs_user_name, formName, gs_user_name})
           != -1;
}

// The counter of the highest number of the code stored in table.column (0 for none, or when
// no table is named); under the draw's write lock, so no document can be stored meanwhile.
bool nv_misc::readHighestStored(const QString &formName, const QString &table, const QString &column,
                                long long *highest)
{
    *highest = 0;
    static const QRegularExpression identifier(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (!identifier.match(table).hasMatch() || !identifier.match(column).hasMatch())
        return true;
    QVariantList row;
    const int found =
        m_sqlca.selectInto(u"SELECT MAX(%1) FROM %2 WHERE substr(%1, 1, ?) = ? AND length(%1) = ?"_s.arg(column, table),
                           {int(formName.size()), formName, int(formName.size() + CounterDigits)}, row);
    if (found == -1)
        return false;
    if (found == 0 && !row.value(0).isNull())
        *highest = counterOf(row.value(0).toString()).value_or(0);
    return true;
}

// The code's stored last number ("" before the first); makes the code's row when it has none.
bool nv_misc::readLastNumber(const QString &formName, QString *last)
{
    QVariantList row;
    const int found = m_sqlca.selectInto(u"SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = ?"_s,
                                         {formName}, row);
    if (found == 0) {
        *last = row.value(0).toString();
        return true;
    }
    if (found == -1)
        return false;
    last->clear();
    return m_sqlca.execute(u"INSERT INTO transaction_parameter "
                           u"(s_form_name, s_last_tran_no, c_locked, s_user_name) "
                           u"VALUES (?, NULL, 'N', '')"_s,
                           {formName})
           == 0;
}
