// Retrieve and Update of a DataStore: the only parts that talk to the database.
#include "core/stored_figures.h"
#include "db/row_cursor.h"
#include "db/sql_words.h"
#include "db/transaction.h"
#include "dw/data_store.h"
#include "dw/display_format.h"
#include "dw/retrieved_lists.h"
#include "dw/update_plan.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace rt {

namespace {

// A decimal of at most 4 places (what storage rounds to) from the double SQLite holds for a
// NUMERIC value, when the double is the nearest one to it: the decimal the general conversion
// finds, without printing the double.
std::optional<Value> decimalOfDouble(double d)
{
    static constexpr double scales[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
    for (int k = 0; k < 5; ++k) {
        const double r = std::nearbyint(d * scales[k]);
        if (std::fabs(r) < 1e15 && r / scales[k] == d)
            return Value(Decimal::fromParts(static_cast<__int128>(r), k));
    }
    return std::nullopt;
}

// A decimal the server sent as its plain text ("-12.5"), of at most 18 digits, read in place: the
// decimal the general conversion finds. nullopt for any other text, which goes that way.
std::optional<Value> plainDecimal(QByteArrayView text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (negative)
        ++i;
    qint64 coefficient = 0;
    int digits = 0, fraction = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 18)
                return std::nullopt;
            coefficient = coefficient * 10 + (c - '0');
            fraction += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    return Value(Decimal::fromParts(negative ? -coefficient : coefficient, fraction));
}

// A cell as a column type. The common cases skip the general conversion: text and integers as
// they are, decimals from their doubles or their plain text, and dates and times read from the
// stored ASCII text in place.
std::optional<Value> cellValue(const RowCursor &rows, int field, ValueType type)
{
    switch (rows.kind(field)) {
    case RowCursor::Kind::Null: return Value::null(type);
    case RowCursor::Kind::Temporal:
        // As a string, the date as the driver writes it.
        if (type == ValueType::String)
            break;
        [[fallthrough]];
    case RowCursor::Kind::Text:
        if (type == ValueType::String)
            return Value(rows.text(field));
        if (const QByteArrayView bytes = rows.utf8(field); !bytes.isNull() && bytes.size() <= 64) {
            if (type == ValueType::Decimal) {
                if (std::optional<Value> v = plainDecimal(bytes))
                    return v;
            }
            char16_t wide[64];
            bool ascii = true;
            for (qsizetype i = 0; i < bytes.size() && ascii; ++i) {
                ascii = uchar(bytes[i]) < 0x80;
                wide[i] = char16_t(uchar(bytes[i]));
            }
            // Only a converted value leaves here, never the borrowed text; a text the plain
            // conversion does not take goes to the driver's.
            if (ascii) {
                if (std::optional<Value> v =
                        Value(QString::fromRawData(reinterpret_cast<const QChar *>(wide), bytes.size()))
                            .convertTo(type))
                    return v;
            }
        }
        break;
    case RowCursor::Kind::Integer:
        if (type == ValueType::Long)
            return Value(rows.integer(field));
        return Value(rows.integer(field)).convertTo(type);
    case RowCursor::Kind::Real:
        if (type == ValueType::Decimal) {
            if (std::optional<Value> v = decimalOfDouble(rows.real(field)))
                return v;
        }
        break;
    case RowCursor::Kind::Blob: break;
    }
    return Value::fromVariant(rows.variant(field), type);
}

// Whether stored UTF-8 bytes are plain ASCII and spell `text`: a list's units, codes and types
// repeat row after row, and such a repeat takes the row before's string instead of a new one.
bool sameAsciiText(QByteArrayView bytes, QStringView text)
{
    if (bytes.isNull() || bytes.size() != text.size())
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (uchar(bytes[i]) >= 0x80 || text[i].unicode() != uchar(bytes[i]))
            return false;
    }
    return true;
}

// The retrieve statement as sent: one that sets no order of its own gets its update key's, so
// a list comes back in the same order from every database (a server otherwise returns rows in
// whatever order it stores them, and an updated row moves). A compound statement, or one
// without a key, is sent as written.
QString keyOrdered(const Definition &def)
{
    const QStringList words = sql::topLevelWords(def.sql);
    if (words.value(0) != QLatin1String("SELECT"))
        return def.sql;
    for (const char *word : {"ORDER", "UNION", "INTERSECT", "EXCEPT", "LIMIT", "OFFSET", "FETCH", "FOR"}) {
        if (words.contains(QLatin1String(word)))
            return def.sql;
    }
    QStringList keys;
    for (const ColumnDef &c : def.columns) {
        if (!c.key || c.dbName.isEmpty())
            continue;
        // A key named by a table the statement does not read leaves it as written.
        const QString table = c.dbName.section(QLatin1Char('.'), 0, -2);
        if (!table.isEmpty() && !words.contains(table.toUpper()))
            return def.sql;
        keys.append(c.dbName);
    }
    if (keys.isEmpty())
        return def.sql;
    return def.sql.trimmed() + QStringLiteral("\nORDER BY ") + keys.join(QStringLiteral(", "));
}

// What a list's rows are told apart by: the statement and how each column takes its field.
QString listLayout(const Definition &def, const QString &statement)
{
    QString layout = statement;
    for (const ColumnDef &c : def.columns)
        layout += u'\n' + c.name + u' ' + c.dbName + u' ' + QString::number(int(c.type));
    return layout;
}

// A figure refused for storage as the user knows it: by the label of the column whose item
// holds it, on its line in a grid ("Amount on line 2, 200,000,000,000.00").
QString figureNamed(const DataStore &store, const SqlStatement &statement, const Value &figure)
{
    const QString shown = formatValue(figure, QStringLiteral("#,##0.00##"));
    const Definition &def = store.definition();
    for (size_t i = 0; i < def.columns.size(); ++i) {
        if (!store.getItemValue(statement.row, int(i) + 1, statement.buffer).identical(figure))
            continue;
        const QString label = def.columnLabel(def.columns[i].name);
        if (def.presentation == Presentation::Grid && statement.buffer == Buffer::Primary)
            return QStringLiteral("%1 on line %2, %3,").arg(label).arg(statement.row).arg(shown);
        return QStringLiteral("%1, %2,").arg(label, shown);
    }
    return shown;
}

// What a store tells of a row another user changed or deleted after it was read.
QString changedElsewhereText()
{
    return QStringLiteral("Another user changed or deleted this row after it was read; it was not saved.");
}

} // namespace

int DataStore::lookUpCodes(UnknownCode *found, CodedRows rows)
{
    std::vector<int> coded;
    for (int c = 0; c < columnCount(); ++c) {
        if (!m_def.columns[size_t(c)].codeOf.text.trimmed().isEmpty())
            coded.push_back(c);
    }
    if (coded.empty())
        return 0;
    if (!m_transaction)
        return fail(QStringLiteral("LookUpCodes: %1 has no transaction").arg(m_def.name));
    // The master column's name goes into the statement, so it must be one; the code is bound.
    static const QRegularExpression masterColumn(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)$"));
    // Each code is looked up once per master column, however many rows repeat it: the master
    // row's own spelling of it, or null when no row has it.
    QHash<QString, Value> spelt;
    for (int row = 1; row <= rowCount(); ++row) {
        // A row nobody has typed into is never written; one stored as it is was looked at when
        // it was written, unless every stored row counts.
        const std::optional<RowStatus> status = getItemStatus(row, 0);
        const bool written = status == RowStatus::NewModified || status == RowStatus::DataModified;
        if (!written && !(rows == CodedRows::Stored && status == RowStatus::NotModified))
            continue;
        for (const int c : coded) {
            const ColumnDef &column = m_def.columns[size_t(c)];
            const Value value = getItemValue(row, c + 1);
            if (value.isNull() || value.toString().trimmed().isEmpty())
                continue;
            const Value named = propertyValue(row, column.name, QStringLiteral("codeof"));
            const QString master = named.isNull() ? QString() : named.toString().trimmed();
            if (master.isEmpty())
                continue;
            const QRegularExpressionMatch parts = masterColumn.match(master);
            if (!parts.hasMatch())
                return fail(QStringLiteral("LookUpCodes: %1.%2 names %3, not a table.column")
                                .arg(m_def.name, column.name, master));
            const QString code = value.toString();
            const QString key = master + u'\n' + code;
            auto at = spelt.constFind(key);
            if (at == spelt.cend()) {
                QVariantList spelling;
                const int read = m_transaction->selectInto(
                    QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ? LIMIT 1").arg(parts.captured(1), parts.captured(2)),
                    {code}, spelling);
                if (read == -1)
                    return fail(QStringLiteral("LookUpCodes: %1").arg(m_transaction->SQLErrText()));
                at = spelt.insert(key,
                                  read == 0 ? Value(spelling.value(0).toString()) : Value::null(ValueType::String));
            }
            if (at->isNull()) {
                if (found)
                    *found = {row, column.name, code, master};
                return 1;
            }
            // Stored as the master row spells it: a code typed in another case is one code, which
            // every document, ledger row and report then reads alike.
            if (at->toString() != code && setItem(row, c + 1, *at) != 1)
                return -1;
        }
    }
    return 0;
}

int DataStore::raiseDbError(long code, const QString &text, const QString &sql, Buffer buffer, int row)
{
    m_lastError = text;
    if (m_events)
        m_events->dbError(code, text, sql, buffer, row);
    return -1;
}

// Columns take the select-list field of their database name (the part after the table) or
// of their own name; a column neither names takes the field at its own position.
bool DataStore::readRows(QSqlQuery &query, RowBuffer *out, QStringList *fields, QString *error) const
{
    const QSqlRecord record = query.record();
    const size_t n = m_def.columns.size();
    std::vector<int> field(n, -1);
    std::vector<bool> taken(size_t(record.count()), false);
    for (size_t i = 0; i < n; ++i) {
        const ColumnDef &c = m_def.columns[i];
        const QString dbColumn = c.dbName.section(QLatin1Char('.'), -1);
        for (int f = 0; f < record.count() && field[i] < 0; ++f) {
            const QString name = record.fieldName(f);
            if ((!dbColumn.isEmpty() && name.compare(dbColumn, Qt::CaseInsensitive) == 0)
                || name.compare(c.name, Qt::CaseInsensitive) == 0 || name.compare(c.dbName, Qt::CaseInsensitive) == 0)
                field[i] = f;
        }
        if (field[i] >= 0)
            taken[size_t(field[i])] = true;
    }
    for (size_t i = 0; i < n; ++i) {
        if (field[i] >= 0)
            continue;
        if (int(i) < record.count() && !taken[i]) {
            field[i] = int(i);
            taken[i] = true;
        } else {
            *error = QStringLiteral("%1: column %2 is not in the select list").arg(m_def.name, m_def.columns[i].name);
            return false;
        }
    }
    fields->clear();
    for (size_t i = 0; i < n; ++i)
        fields->append(record.fieldName(field[i]));
    // Each text column's text in the row before, which a row repeating it shares; a column
    // whose texts stop repeating (names, codes) stops being compared after a while.
    constexpr int UnrepeatedLimit = 32;
    std::vector<Value> before(n);
    std::vector<int> unrepeated(n, 0);
    RowCursor rows(query);
    while (rows.next()) {
        Value *values = out->appendRow(RowStatus::NotModified);
        for (size_t i = 0; i < n; ++i) {
            const ValueType type = m_def.columns[i].type;
            if (type == ValueType::String && rows.kind(field[i]) == RowCursor::Kind::Text) {
                // The stored bytes are read once, whether the text repeats the row before's or not.
                if (const QByteArrayView bytes = rows.utf8(field[i]); !bytes.isNull()) {
                    if (unrepeated[i] < UnrepeatedLimit && !before[i].isNull()
                        && sameAsciiText(bytes, before[i].stringView())) {
                        unrepeated[i] = 0;
                        values[i] = before[i];
                        continue;
                    }
                    values[i] = Value(QString::fromUtf8(bytes));
                    if (unrepeated[i] < UnrepeatedLimit)
                        before[i] = ++unrepeated[i] < UnrepeatedLimit ? values[i] : Value();
                    continue;
                }
            }
            std::optional<Value> v = cellValue(rows, field[i], type);
            if (!v) {
                *error = QStringLiteral("%1: row %2: '%3' is not a valid %4 for %5")
                             .arg(m_def.name)
                             .arg(out->size())
                             .arg(rows.variant(field[i]).toString(), typeName(type), m_def.columns[i].name);
                return false;
            }
            values[i] = std::move(*v);
            if (type == ValueType::String)
                before[i] = values[i];
        }
    }
    if (rows.error().isValid()) {
        *error = rows.error().text();
        return false;
    }
    if (query.lastError().isValid()) {
        *error = query.lastError().text();
        return false;
    }
    out->squeeze();
    return true;
}

int DataStore::retrieveAppend(const std::vector<Value> &arguments)
{
    m_appendNextRetrieve = true;
    const int result = retrieve(arguments);
    m_appendNextRetrieve = false;
    return result;
}

int DataStore::retrieveIfChanged()
{
    const quint64 changes = m_transaction ? m_transaction->ownChangeCount() : 0;
    std::optional<QString> mark = m_transaction ? m_transaction->changeMark(m_def.sql) : std::nullopt;
    if (mark && mark == m_readMark)
        return rowCount();
    if (mark && m_readMark && rereadWrittenRows(*mark, listLayout(m_def, keyOrdered(m_def)))) {
        m_readMark = std::move(mark);
        m_readChanges = changes;
        return rowCount();
    }
    m_listMark = mark;
    const int read = retrieve();
    m_listMark.reset();
    if (read >= 0) {
        m_readMark = std::move(mark);
        m_readChanges = changes;
    }
    return read;
}

int DataStore::retrieve(const std::vector<Value> &arguments)
{
    m_readPending = false; // read now, or as the caller chose to
    if (arguments.size() > m_def.arguments.size())
        return fail(QStringLiteral("Retrieve: %1 takes %2 arguments, %3 given")
                        .arg(m_def.name)
                        .arg(m_def.arguments.size())
                        .arg(arguments.size()));
    std::vector<Value> args;
    QVariantMap named;
    for (size_t i = 0; i < m_def.arguments.size(); ++i) {
        const ArgumentDef &a = m_def.arguments[i];
        const Value given = i < arguments.size() ? arguments[i] : Value::null(a.type);
        const std::optional<Value> v = given.convertTo(a.type);
        if (!v)
            return fail(QStringLiteral("Retrieve: argument %1 '%2' is not a valid %3")
                            .arg(a.name, given.toString(), typeName(a.type)));
        args.push_back(*v);
        named.insert(a.name, v->toVariant());
    }
    if (m_def.external || m_def.sql.trimmed().isEmpty()) {
        m_arguments = std::move(args);
        changed();
        return rowCount();
    }
    if (!m_transaction)
        return fail(QStringLiteral("Retrieve: %1 has no transaction").arg(m_def.name));
    const int start = m_appendNextRetrieve ? 2 : m_events ? m_events->retrieveStart() : 0;
    if (start == 1)
        return fail(QStringLiteral("Retrieve: cancelled by retrievestart"));
    const QString statement = keyOrdered(m_def);
    if (m_events && m_events->sqlPreview(statement, args, Buffer::Primary, 0) != 0)
        return fail(QStringLiteral("Retrieve: stopped by sqlpreview"));

    RowBuffer fresh(m_def.columns.size());
    const quint64 connection = m_transaction->connectionSerial();
    const bool list = m_listMark && start != 2 && args.empty();
    const QString layout = list ? listLayout(m_def, statement) : QString();
    QStringList fields;
    if (std::optional<RetrievedLists::Kept> kept = list ? RetrievedLists::find(connection, layout, *m_listMark)
                                                        : std::nullopt) {
        fresh = std::move(kept->rows);
        fields = std::move(kept->fields);
    } else {
        std::optional<QSqlQuery> query = m_transaction->query(statement, SqlBinds(named));
        if (!query)
            return raiseDbError(m_transaction->databaseCode(), m_transaction->SQLErrText(), statement, Buffer::Primary,
                                0);
        QString error;
        if (!readRows(*query, &fresh, &fields, &error))
            return raiseDbError(0, error, statement, Buffer::Primary, 0);
        if (list)
            RetrievedLists::keep(connection, layout, *m_listMark, fresh, fields);
    }
    { // observers see the new rows before retrieveEnd runs
        const ResetNotice notice(*this);
        if (start != 2) {
            m_primary.clear();
            m_filter.clear();
            m_deleted.clear();
            m_sides.clear();
            m_currentRow = 0;
        }
        const size_t read = fresh.size();
        m_primary.append(std::move(fresh));
        placeRows(Buffer::Primary, m_primary.size() - read, read);
        m_arguments = std::move(args);
        m_fields = std::move(fields);
        changed();
        if (m_filterExpression)
            filter();
        sort();
        if (m_currentRow == 0 && rowCount() > 0)
            m_currentRow = 1;
    }
    if (m_events)
        m_events->retrieveEnd(rowCount());
    return rowCount();
}

// A figure the database would keep as another number (a product of large typed figures) stops
// the save instead of being stored changed.
bool DataStore::refusesUnfitFigure(const SqlStatement &statement)
{
    for (const Value &v : statement.values) {
        if (v.type() != ValueType::Decimal || v.isNull() || stored::fits(v.toDecimal()))
            continue;
        raiseDbError(Transaction::FigureTooLargeCode,
                     QStringLiteral("%1 is larger than the largest amount kept, %2; it was not saved.")
                         .arg(figureNamed(*this, statement, v),
                              formatValue(Value(stored::largest()), QStringLiteral("#,##0.0000"))),
                     statement.sql, statement.buffer, statement.row);
        return true;
    }
    return false;
}

int DataStore::checkFigures()
{
    QString error;
    const std::optional<std::vector<SqlStatement>> plan = UpdatePlan::build(m_def, m_primary, m_filter, m_deleted,
                                                                            &error);
    if (!plan)
        return 1;
    for (const SqlStatement &s : *plan) {
        if (refusesUnfitFigure(s))
            return -1;
    }
    return 1;
}

int DataStore::checkStoredAsRead()
{
    m_updateConflicted = false;
    QString error;
    const std::optional<std::vector<SqlStatement>> checks = UpdatePlan::storedChecks(m_def, m_primary, m_filter,
                                                                                     m_deleted, &error);
    if (!checks)
        return fail(QStringLiteral("Update: %1").arg(error));
    if (!checks->empty() && !m_transaction)
        return fail(QStringLiteral("Update: %1 has no transaction").arg(m_def.name));
    for (const SqlStatement &s : *checks) {
        QVariantList binds;
        for (const Value &v : s.values)
            binds.append(v.toVariant());
        QVariantList found;
        if (m_transaction->selectInto(s.sql, SqlBinds(std::move(binds)), found) != 0)
            return raiseDbError(m_transaction->databaseCode(), m_transaction->SQLErrText(), s.sql, s.buffer, s.row);
        if (found.value(0).toLongLong() != 1) {
            m_updateConflicted = true;
            return raiseDbError(0, changedElsewhereText(), s.sql, s.buffer, s.row);
        }
    }
    return 1;
}

int DataStore::update(bool accept, bool resetFlag)
{
    m_updateConflicted = false;
    if (accept && m_events && !m_events->acceptText())
        return fail(QStringLiteral("Update: the pending edit was not accepted"));
    if (m_events && m_events->updateStart() == 1)
        return fail(QStringLiteral("Update: cancelled by updatestart"));
    QString error;
    const std::optional<std::vector<SqlStatement>> plan = UpdatePlan::build(m_def, m_primary, m_filter, m_deleted,
                                                                            &error);
    if (!plan)
        return fail(QStringLiteral("Update: %1").arg(error));
    if (!plan->empty() && !m_transaction)
        return fail(QStringLiteral("Update: %1 has no transaction").arg(m_def.name));

    // Every statement is previewed before any is sent, so that they can go together; those
    // before a stop still run.
    std::vector<const SqlStatement *> toRun;
    toRun.reserve(plan->size());
    bool stopped = false;
    for (const SqlStatement &s : *plan) {
        if (m_events) {
            const int answer = m_events->sqlPreview(s.sql, s.values, s.buffer, s.row);
            if (answer == 1) {
                stopped = true;
                break;
            }
            if (answer == 2)
                continue;
        }
        if (refusesUnfitFigure(s))
            return -1;
        toRun.push_back(&s);
    }
    const auto bindsOf = [](const SqlStatement &s, QVariantList &binds) {
        binds.reserve(qsizetype(s.values.size()));
        for (const Value &v : s.values)
            binds.append(v.toVariant());
    };
    Transaction::BatchOutcome outcome;
    if (toRun.empty()) {
    } else if (m_transaction->sendsWritesTogether()) {
        std::vector<Transaction::Write> writes;
        writes.reserve(toRun.size());
        for (const SqlStatement *s : toRun) {
            QVariantList binds;
            bindsOf(*s, binds);
            writes.push_back({s->sql, SqlBinds(std::move(binds))});
        }
        m_transaction->executeBatch(writes, &outcome);
    } else {
        // One at a time, as executeBatch would run them here, each statement's values made only
        // as it runs.
        outcome.codes.reserve(toRun.size());
        for (size_t i = 0; i < toRun.size(); ++i) {
            QVariantList binds;
            bindsOf(*toRun[i], binds);
            const int code = m_transaction->execute(toRun[i]->sql, SqlBinds(std::move(binds)));
            if (code == -1) {
                outcome.failed = qsizetype(i);
                break;
            }
            outcome.codes.push_back(code);
            if (code == 100)
                break;
        }
    }
    int counts[3] = {0, 0, 0};
    for (size_t i = 0; i < outcome.codes.size(); ++i) {
        const SqlStatement &s = *toRun[i];
        if (outcome.codes[i] == 100) { // the row is no longer there as it was read
            m_updateConflicted = true;
            return raiseDbError(0, changedElsewhereText(), s.sql, s.buffer, s.row);
        }
        ++counts[int(s.kind)];
    }
    if (outcome.failed) {
        const SqlStatement &s = *toRun[size_t(*outcome.failed)];
        return raiseDbError(m_transaction->databaseCode(), m_transaction->SQLErrText(), s.sql, s.buffer, s.row);
    }
    if (stopped)
        return fail(QStringLiteral("Update: stopped by sqlpreview"));
    if (resetFlag)
        resetUpdate();
    if (m_events)
        m_events->updateEnd(counts[int(SqlStatement::Kind::Insert)], counts[int(SqlStatement::Kind::Update)],
                            counts[int(SqlStatement::Kind::Delete)]);
    return 1;
}

} // namespace rt
