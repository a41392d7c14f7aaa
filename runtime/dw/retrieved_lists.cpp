#include "dw/retrieved_lists.h"

#include <QMutex>
#include <QMutexLocker>
#include <deque>
#include <vector>

namespace rt::RetrievedLists {

namespace {

// A sales sheet offers two lists and a few sheets may be open: room for them all, while a
// list of a connection gone (never found again) is soon pushed out.
constexpr size_t MostKept = 8;
constexpr size_t MostEditsHeld = 8;

struct List
{
    quint64 connection;
    QString layout;
    QString mark;
    RowBuffer rows;
    QStringList fields;
    // Edits that bring the rows up to the mark, made when the list is next found.
    std::vector<std::function<bool(RowBuffer &rows)>> edits;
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
    for (auto it = all.lists.begin(); it != all.lists.end(); ++it) {
        if (it->connection != connection || it->layout != layout)
            continue;
        if (it->mark != mark)
            return std::nullopt;
        for (const auto &edit : it->edits) {
            if (!edit(it->rows)) {
                all.lists.erase(it);
                return std::nullopt;
            }
        }
        it->edits.clear();
        return Kept{it->rows.copy(), it->fields};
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
    all.lists.push_front(List{connection, layout, mark, std::move(copy), fields, {}});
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
        it->edits.push_back(edit);
        it->mark = now;
        // A list no sheet takes for a long while (sale after sale on one sheet) is brought up to
        // date now and then, each edit a pass over its rows.
        if (it->edits.size() > MostEditsHeld) {
            for (const auto &held : it->edits) {
                if (!held(it->rows)) {
                    all.lists.erase(it);
                    return;
                }
            }
            it->edits.clear();
        }
        return;
    }
}

} // namespace rt::RetrievedLists
