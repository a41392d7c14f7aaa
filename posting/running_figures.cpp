/*
 * Adds a signed change to one stored number with a single UPDATE, and finds the reason when that
 * update changes nothing. Each figure has a definition with its table, column, key columns and
 * guards, and moveFigure builds its SQL from it after checking the arguments and taking the write
 * lock. The row is read only after a refusal, to word the message. Nothing here commits or rolls
 * back, so the change stays part of the caller's open work.
 */
#include "posting/running_figures.h"

#include "core/decimal.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

using namespace Qt::StringLiterals;

namespace posting {

namespace {

// A condition the moved figure must meet, or the update changes nothing. `condition` is SQL
// over the figure as it would be after the change, written "%1"; `refusal` says what the change
// would do, for the message.
struct Guard
{
    QString condition;
    QString refusal;
};

struct FigureDefinition
{
    QString table;
    QString column;
    QStringList key;
    // Only the cost layer has a guard. Stock on hand and the balances may go below zero.
    std::vector<Guard> guards; // besides the ones every figure keeps
};

// The guards every figure keeps.
const std::vector<Guard> &everyFigure()
{
    // Empty, so at present a figure is held only to the guards in its own definition.
    static const std::vector<Guard> guards;
    return guards;
}

const FigureDefinition &definitionOf(Figure figure)
{
    static const FigureDefinition stock{u"item_master"_s, u"d_stock_on_hand"_s, {u"s_item_code"_s}, {}};
    static const FigureDefinition customer{u"customer"_s, u"d_balance"_s, {u"s_customer_code"_s}, {}};
    static const FigureDefinition supplier{u"supplier"_s, u"d_balance"_s, {u"s_supplier_code"_s}, {}};
    static const FigureDefinition layer{u"inventory"_s,
                                        u"d_remaining_qty"_s,
                                        {u"s_system_tran_no"_s, u"i_no"_s, u"s_item_code"_s},
                                        {{u"%1 >= 0"_s, u"would fall below zero"_s}}};
    switch (figure) {
    case Figure::StockOnHand: return stock;
    case Figure::CustomerBalance: return customer;
    case Figure::SupplierBalance: return supplier;
    case Figure::LayerRemaining: return layer;
    }
    return stock;
}

// Names the row in messages, such as "s_item_code A". Missing key values show as "(null)", because
// the amount check in moveFigure calls this before the number of key values has been checked.
QString keyText(const FigureDefinition &def, const std::vector<rt::Value> &key)
{
    QStringList parts;
    for (qsizetype i = 0; i < def.key.size(); ++i) {
        const rt::Value value = std::size_t(i) < key.size() ? key[std::size_t(i)] : rt::Value();
        parts << def.key[i] + u" "_s + (value.isNull() ? u"(null)"_s : value.toString());
    }
    return parts.join(u", "_s);
}

} // namespace

bool moveFigure(rt::Transaction &db, Figure figure, const std::vector<rt::Value> &key, const rt::Value &change,
                QString *error)
{
    const FigureDefinition &def = definitionOf(figure);
    if (change.isNull() || !change.isNumeric()) {
        *error = u"%1: no quantity or amount to post to %2 of %3"_s.arg(def.table, def.column, keyText(def, key));
        return false;
    }
    // The loop that binds the key indexes it by the definition's columns, so a shorter key would
    // be read past its end.
    if (key.size() != std::size_t(def.key.size())) {
        *error = u"%1: %2 is named by %3"_s.arg(def.table, def.column, def.key.join(u", "_s));
        return false;
    }
    // Taken before the update, so on SQLite no other program can write between a refused update
    // and the read that explains it.
    if (!rt::UnitOfWork::lockOpenWork(db)) {
        *error = db.SQLErrText();
        return false;
    }

    std::vector<Guard> guards = everyFigure();
    guards.insert(guards.end(), def.guards.begin(), def.guards.end());
    // This one expression is both the new value and what the guards test, so a guard judges
    // exactly what would be stored.
    const QString moved = rt::sql::storedDecimal(db.isServer() ? rt::sql::Dbms::PostgreSQL : rt::sql::Dbms::SQLite,
                                                 u"COALESCE(%1, 0) + :change"_s.arg(def.column));
    QVariantMap binds{{u"change"_s, change.toVariant()}};
    QStringList where;
    for (qsizetype i = 0; i < def.key.size(); ++i) {
        const QString name = u"key%1"_s.arg(i);
        where << u"%1 = :%2"_s.arg(def.key[i], name);
        binds.insert(name, key[std::size_t(i)].toVariant());
    }
    const QString keyed = where.join(u" AND "_s);
    QStringList kept;
    // For a layer with 4 left and a change of -5, the condition becomes -1 >= 0. The where-clause
    // then matches no row and the layer keeps its 4.
    for (const Guard &guard : guards)
        kept << u"(%1)"_s.arg(guard.condition.arg(moved));

    const QString update = u"UPDATE %1 SET %2 = %3 WHERE %4"_s.arg(def.table, def.column, moved, keyed)
                           + (kept.isEmpty() ? QString() : u" AND "_s + kept.join(u" AND "_s));
    const int code = db.execute(update, binds);
    // An update that matches no row is no database error, so the row count has to be checked as
    // well as the code.
    if (code == 0 && db.SQLNRows() == 1)
        return true;
    if (code == -1) {
        *error = db.SQLErrText();
        return false;
    }

    // Nothing changed: the row is missing, or a guard refused the change. Which one is told
    // from the row as stored.
    QString refusedBy = u"0"_s;
    // Builds a CASE that gives the number of the first guard the change breaks, counted from 1, or
    // 0 when none does. In the layer example above it gives 1.
    if (!guards.empty()) {
        QStringList cases;
        for (std::size_t i = 0; i < guards.size(); ++i)
            cases << u"WHEN NOT (%1) THEN %2"_s.arg(guards[i].condition.arg(moved)).arg(i + 1);
        refusedBy = u"CASE %1 ELSE 0 END"_s.arg(cases.join(u' '));
    }
    QVariantList found;
    const int read = db.selectInto(u"SELECT %1, %2 FROM %3 WHERE %4"_s.arg(def.column, refusedBy, def.table, keyed),
                                   binds, found);
    // 100 is the code for no row found, which here means the key itself is wrong and not the
    // change.
    if (read == -1) {
        *error = db.SQLErrText();
    } else if (read == 100) {
        *error = u"%1 has no row with %2"_s.arg(def.table, keyText(def, key));
    } else {
        // Turns the 1-based number back into an index. 0 means no guard explains the refusal, so
        // the general wording is used.
        const int guard = found.value(1).toInt();
        const QString why = guard >= 1 && std::size_t(guard) <= guards.size() ? guards[std::size_t(guard) - 1].refusal
                                                                              : u"was not changed"_s;
        // A null figure is reported as "nothing", though the update counts it as 0.
        const std::optional<rt::Decimal> storedFigure = found.value(0).isNull()
                                                            ? std::nullopt
                                                            : rt::Decimal::parse(found.value(0).toString());
        const QString stored = storedFigure ? storedFigure->toString() : u"nothing"_s;
        *error = u"%1: %2 of %3 %4 (%5 stored, %6 the change)"_s.arg(def.table, def.column, keyText(def, key), why,
                                                                     stored, change.toString());
    }
    return false;
}

rt::Value directed(const rt::Value &amount, const QString &direction)
{
    if (amount.isNull() || !amount.isNumeric())
        return rt::Value::null(rt::ValueType::Decimal);
    // Only an exact "+" keeps the sign: 5 stays 5 with "+" and becomes -5 with "-". A negative
    // amount with "-" therefore raises the figure.
    return direction == u"+"_s ? rt::Value(amount.toDecimal()) : rt::Value(-amount.toDecimal());
}

} // namespace posting
