#pragma once
// The rows of lists as last read on each connection: a drop-down's items, customers,
// services. A sheet opened again offers the same lists; while nothing a list reads from has
// changed (the connection's change mark is the one it was read at) it takes a copy of the rows
// read before instead of reading them again, which for a big shop's item list is most of what
// opening the sheet costs. The copy shares the texts, so a list kept costs its value block.
#include "dw/data_row.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace rt {

namespace RetrievedLists {

// A list's rows, and the names the statement's result gives its columns' fields.
struct Kept
{
    RowBuffer rows;
    QStringList fields;
};

// A copy of the rows read by `statement` (with its columns as `layout` gives them) on the
// connection numbered `connection` when its change mark was `mark`; nullopt when none is kept.
std::optional<Kept> find(quint64 connection, const QString &layout, const QString &mark);
// Keeps a copy of `rows` as read at `mark`, in place of what that list kept before. Only the
// lists read last are kept.
void keep(quint64 connection, const QString &layout, const QString &mark, const RowBuffer &rows,
          const QStringList &fields);
// Brings the list kept as read at `before` up to the mark `now` by `edit`, which changes its
// rows in place and tells whether it could: one it could not is no longer kept. The edit is
// made when the list is next found, by the sheet that takes it rather than by the one whose
// key read the rows; it must hold what it needs. A list kept at another mark is left as it is.
void update(quint64 connection, const QString &layout, const QString &before, const QString &now,
            const std::function<bool(RowBuffer &rows)> &edit);

} // namespace RetrievedLists

} // namespace rt
