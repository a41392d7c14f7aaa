#include "db/own_changes.h"

#include <algorithm>

namespace rt {

namespace {

// Enough for a few postings of long sales; a list older than that is read whole.
constexpr size_t KeptChanges = 4096;
constexpr size_t KeptServerTransactions = 256;
// Transactions that ended between two marks, looked at one by one; more is a busy server, whose
// lists are read whole.
constexpr quint64 MostTransactionsBetween = 100000;

// A server snapshot as txid_current_snapshot() writes it: "xmin:xmax:in-progress,...".
struct Snapshot
{
    quint64 xmin = 0;
    quint64 xmax = 0;
    std::vector<quint64> running;

    static std::optional<Snapshot> parse(QStringView text)
    {
        const QList<QStringView> parts = text.split(u':');
        if (parts.size() != 3)
            return std::nullopt;
        Snapshot s;
        bool ok1 = false, ok2 = false;
        s.xmin = parts[0].toULongLong(&ok1);
        s.xmax = parts[1].toULongLong(&ok2);
        if (!ok1 || !ok2 || s.xmin > s.xmax)
            return std::nullopt;
        for (QStringView id : parts[2].split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            s.running.push_back(id.toULongLong(&ok));
            if (!ok)
                return std::nullopt;
        }
        return s;
    }
    // Whether what transaction `id` wrote is seen under this snapshot (it has ended).
    bool sees(quint64 id) const
    {
        return id < xmin || (id < xmax && std::find(running.begin(), running.end(), id) == running.end());
    }
};

} // namespace

void OwnChanges::noteWrite(const QString &table, std::optional<sql::WrittenRows> rows)
{
    m_changes.push_back(Change{++m_count, table, std::move(rows)});
    if (m_changes.size() > KeptChanges)
        m_changes.pop_front();
}

void OwnChanges::noteServerTransaction(quint64 number)
{
    m_serverTransactions.push_back(number);
    if (m_serverTransactions.size() > KeptServerTransactions)
        m_serverTransactions.pop_front();
}

// SQLite's part of a mark moves with other connections' commits only; the server's with every
// transaction's, ours among them.
bool OwnChanges::onlyOwnCommits(QStringView before, QStringView now) const
{
    if (before == now)
        return true;
    const std::optional<Snapshot> was = Snapshot::parse(before);
    const std::optional<Snapshot> is = Snapshot::parse(now);
    if (!was || !is || is->xmax < was->xmin || is->xmax - was->xmin > MostTransactionsBetween)
        return false;
    for (quint64 id = was->xmin; id < is->xmax; ++id) {
        if (is->sees(id) && !was->sees(id)
            && std::find(m_serverTransactions.begin(), m_serverTransactions.end(), id) == m_serverTransactions.end())
            return false;
    }
    return true;
}

std::optional<std::vector<sql::WrittenRows>> OwnChanges::since(quint64 since, const QSet<QString> &tables,
                                                               const QString &before, const QString &now) const
{
    const qsizetype cutBefore = before.indexOf(u'/'), cutNow = now.indexOf(u'/');
    if (cutBefore < 0 || cutNow < 0 || since > m_count
        || !onlyOwnCommits(QStringView(before).mid(cutBefore + 1), QStringView(now).mid(cutNow + 1)))
        return std::nullopt;
    if (since < m_count && (m_changes.empty() || m_changes.front().number > since + 1))
        return std::nullopt;
    std::vector<sql::WrittenRows> written;
    for (auto it = m_changes.rbegin(); it != m_changes.rend() && it->number > since; ++it) {
        if (it->table.isEmpty())
            return std::nullopt;
        if (!tables.contains(it->table))
            continue;
        if (!it->rows)
            return std::nullopt;
        written.push_back(*it->rows);
    }
    return written;
}

} // namespace rt
