#include "dw/retrieved_lists.h"

#include <QMutex>
#include <QMutexLocker>
#include <deque>

namespace rt::RetrievedLists {

namespace {

// A sales sheet offers two lists and a few sheets may be open: room for them all, while a
// list of a connection gone (never found again) is soon pushed out.
constexpr size_t MostKept = 8;

struct List
{
    quint64 connection;
    QString layout;
    QString mark;
    RowBuffer rows;
    QStringList fields;
};

struct Lists
{
    QMutex mutex;
    std::deque<List> lists; // the list read last at the front
};

Lists &lists()
{
    static Lists all;
    return all;
}

} // namespace

std::optional<Kept> find(quint64 connection, const QString &layout, const QString &mark)
{
    Lists &all = lists();
    const QMutexLocker lock(&all.mutex);
    for (const List &kept : all.lists) {
        if (kept.connection == connection && kept.layout == layout)
            return kept.mark == mark ? std::optional<Kept>(Kept{kept.rows.copy(), kept.fields}) : std::nullopt;
    }
    return std::nullopt;
}

void keep(quint64 connection, const QString &layout, const QString &mark, const RowBuffer &rows,
          const QStringList &fields)
{
    if (connection == 0)
        return;
    Lists &all = lists();
    RowBuffer copy = rows.copy();
    const QMutexLocker lock(&all.mutex);
    std::erase_if(all.lists, [&](const List &kept) { return kept.connection == connection && kept.layout == layout; });
    all.lists.push_front(List{connection, layout, mark, std::move(copy), fields});
    if (all.lists.size() > MostKept)
        all.lists.pop_back();
}

void update(quint64 connection, const QString &layout, const QString &before, const QString &now,
            const std::function<bool(RowBuffer &rows)> &edit)
{
    Lists &all = lists();
    const QMutexLocker lock(&all.mutex);
    for (auto it = all.lists.begin(); it != all.lists.end(); ++it) {
        if (it->connection != connection || it->layout != layout)
            continue;
        if (it->mark != before)
            return;
        if (edit(it->rows))
            it->mark = now;
        else
            all.lists.erase(it);
        return;
    }
}

} // namespace rt::RetrievedLists
