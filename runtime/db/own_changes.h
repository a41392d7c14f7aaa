#pragma once
// A connection's own changes in the order made, as far back as they are kept: the rows each
// write changed where its text names them (see writtenRows), and on the server the
// transactions it wrote in. They tell a list read before them which of its rows to read again
// instead of the whole list.
#include "db/written_rows.h"

#include <QSet>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace rt {

class OwnChanges
{
public:
    // How many changes were made: the point to ask since() about later.
    quint64 count() const { return m_count; }
    // A write to `table` (upper case; empty when it names no one table), with the rows it
    // changed when they are known.
    void noteWrite(const QString &table, std::optional<sql::WrittenRows> rows);
    // A change whose rows are not known: a rollback, a connection made again.
    void noteOther() { noteWrite({}, std::nullopt); }
    // A server transaction this connection writes in, by its number.
    void noteServerTransaction(quint64 number);

    // The rows written in `tables` (upper case) since the count was `since`, given the change
    // marks (see Transaction::changeMark) taken then (`before`) and now: nullopt when one of
    // those writes did not name its rows, when they are no longer kept, or when the marks show
    // another connection's commit meanwhile.
    std::optional<std::vector<sql::WrittenRows>> since(quint64 since, const QSet<QString> &tables,
                                                       const QString &before, const QString &now) const;

private:
    struct Change
    {
        quint64 number;
        QString table;
        std::optional<sql::WrittenRows> rows;
    };
    bool onlyOwnCommits(QStringView before, QStringView now) const;

    std::deque<Change> m_changes; // the latest last
    quint64 m_count = 0;
    std::deque<quint64> m_serverTransactions;
};

} // namespace rt
