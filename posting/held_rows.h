#pragma once
// The adjusting posting controls (cost layers, stock on hand, balances) keep every row a
// posting fetched, with its pending change, until the form's one save writes them. These
// helpers work on the control's store:
//  - a row is fetched at most once: asking for a row the store already holds gives that row,
//    so two changes of one row in one posting both reach the save;
//  - the fetch runs inside the write transaction (taken first), so what is read is what the
//    save's where-clause (which compares the changed column's original value) will find,
//    unless another program changed it after this posting's reads, which then fails the save.
#include "core/value.h"

#include <QString>
#include <utility>
#include <vector>

namespace rt {
class DataStore;
class Decimal;
class Transaction;
} // namespace rt

namespace posting {

// Key columns and their values, in the order of the definition's retrieval arguments.
using RowKey = std::vector<std::pair<QString, rt::Value>>;

// The row of `store` holding `key` (text compared without case, as the database does):
// found among the held rows, or read with the key as retrieval arguments and appended.
// 0 when the database has no such row; -1 (and *error) when the read failed.
int heldRow(rt::DataStore &store, const RowKey &key, QString *error);

// Adds `amount` to `column` of the row holding `key` when `type` is "+", subtracts it for any
// other type (null included). The row's figure is read under the write lock; a null figure
// counts as 0. 1 done; -1 and *error when the amount is null, the row does not exist, the read
// failed, (with `floorAtZero`) the result would be below zero, or it would be larger than the
// largest amount kept (refused on the store's transaction too, see refuseTooLarge); nothing
// changes then.
int adjustHeldRow(rt::DataStore &store, const RowKey &key, const QString &column, const rt::Value &amount,
                  const QString &type, bool floorAtZero, QString *error);

// Every figure a posting changes (a balance, a stock on hand, a layer's quantity) stays within
// what both databases keep exactly: one that would pass the largest amount kept refuses the
// posting step instead of being stored as another number. Says which figure and what it would
// be, in *error and on `db` as the step's failure (Transaction::FigureTooLargeCode), so the
// posting's failure message tells it. Returns -1.
int refuseTooLarge(rt::Transaction *db, const QString &table, const QString &column, const QString &code,
                   const rt::Decimal &next, QString *error);

} // namespace posting
