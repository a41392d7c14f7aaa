#pragma once
// The data window engine without widgets: rows of one definition in primary / filter / delete
// buffers with row and column status, retrieve, update SQL, filter / sort / find, computed
// fields and Describe / Modify. The visual data window control and the hidden posting stores
// both run on it. Rows and column numbers are 1-based, as the scripts use them.
//
// Each store holds its own copy of its definition, so Modify changes this store only.
#include "core/value.h"
#include "dw/data_row.h"
#include "dw/data_store_events.h"
#include "dw/data_store_observer.h"
#include "dw/definition.h"
#include "dw/expression.h"
#include "dw/lookup_memo.h"
#include "dw/row_sides.h"
#include <QHash>
#include <QString>
#include <QVariantList>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

namespace rt {

class BufferContext;
class Transaction;
struct SqlStatement;

// A column (or computed field) by name, or a column by number (0 means "the row" where the
// runtime uses it so, as in GetItemStatus).
class ColumnRef
{
public:
    ColumnRef(int number) : m_number(number) {}                                        // NOLINT
    ColumnRef(const QString &name) : m_name(name), m_byName(true) {}                   // NOLINT
    ColumnRef(const char *name) : m_name(QString::fromLatin1(name)), m_byName(true) {} // NOLINT
    bool byName() const { return m_byName; }
    int number() const { return m_number; }
    const QString &name() const { return m_name; }
    QString toString() const { return m_byName ? m_name : QStringLiteral("#%1").arg(m_number); }

private:
    int m_number = 0;
    QString m_name;
    bool m_byName = false;
};

class DataStore
{
public:
    DataStore();
    ~DataStore();
    DataStore(const DataStore &) = delete;
    DataStore &operator=(const DataStore &) = delete;

    // Definition and transaction. Changing the definition clears the rows.
    bool setDataObject(const QString &name); // false (lastError) when no such definition
    void setDataObject(const Definition &def);
    const Definition &definition() const { return m_def; }
    QString dataObject() const { return m_def.name; }
    void setTransaction(Transaction *transaction); // SetTransObject; drop-down children share it
    Transaction *transaction() const { return m_transaction; }
    void setEvents(DataStoreEvents *events) { m_events = events; }
    DataStoreEvents *events() const { return m_events; }
    // Views of the primary buffer; an observer is told of changes until it is removed.
    void addObserver(DataStoreObserver *observer);
    void removeObserver(DataStoreObserver *observer);
    // Text of the last failure of a call that returned -1 (or a null value).
    QString lastError() const { return m_lastError; }

    // Binds the arguments by position to the definition's retrieval arguments (converted to
    // their types), then applies the filter and sort. Returns the row count, or -1: a bad
    // argument, no transaction, cancelled by retrieveStart or sqlPreview, or a database error
    // (dbError raised; the rows stay as they were). An external definition keeps its rows
    // and returns their count.
    int retrieve(const std::vector<Value> &arguments = {});
    // The same, keeping the rows held with their changes and appending the rows read, as a
    // retrievestart answer of 2 does. Returns the row count or -1.
    int retrieveAppend(const std::vector<Value> &arguments);
    // retrieve() without arguments, unless the rows are those the last call read and the
    // transaction's change mark says the database has not changed since: a list of a large
    // table, read again each time it is offered, is read only when there is something new.
    // Rows another store read by the same statement on the same connection at the same mark
    // are taken from there (see RetrievedLists). Returns the row count or -1.
    int retrieveIfChanged();
    // Sends the changes (see UpdatePlan for the order) without committing; a statement that
    // finds no row to change or delete fails as a changed row. On the first failure: dbError,
    // -1, and every buffer and status stays exactly as it was, so the caller rolls back and
    // may retry. -1 also when acceptText, updateStart or sqlPreview stop it.
    int update(bool accept = true, bool resetFlag = true);
    // What update would refuse before sending anything: a figure storage would keep as another
    // number. -1 and dbError (naming the figure's column, and its line in a grid) when one is
    // found; 1 otherwise (a store update could not plan is left for update to tell).
    int checkFigures();
    // Whether every row held that was read from the database (a deleted one too, until an
    // update deletes it) is still stored as it was read: its key and every updatable column of
    // the update table hold the values read, whatever the definition's where. Run before an
    // update, under the write lock that update will hold, it finds a row another user changed
    // or deleted since, though the update would not write it. 1 when every row is as read (or
    // none was read); -1 and dbError at the first row that is not (updateConflicted() then
    // says so) or for a read that failed.
    int checkStoredAsRead();
    // Whether the last update (or checkStoredAsRead) failed because a row was no longer stored
    // as it was read (another user changed or deleted it): the caller may read it again.
    bool updateConflicted() const { return m_updateConflicted; }
    // A code held in a column whose codeOf names a master column, that no master row has.
    struct UnknownCode
    {
        int row = 0;
        QString column;
        QString code;
        QString master; // "table.column"
    };
    // Which rows lookUpCodes looks at: those the next update writes (NewModified or
    // DataModified), or every row that is or will be stored (all but New ones), as a posting
    // needs, which stores a document whatever of it was stored before.
    enum class CodedRows { Written, Stored };
    // Looks up, on the transaction, every code the `rows` of the primary buffer hold in a column
    // with a codeOf (evaluated per row); a blank code names nothing and is not looked up. The
    // master column compares codes as the database does (without case), and a code found is
    // held from then on as its master row spells it (SetItem), so the update stores it so. 1
    // and *found for the first code not found (in row order, then column order); 0 when every
    // code is found; -1 (lastError) when a read failed, or a codeOf gives no "table.column".
    int lookUpCodes(UnknownCode *found, CodedRows rows = CodedRows::Written);
    // Changed and inserted rows become NotModified with their current values as originals;
    // the delete buffer empties. A New row was never stored and stays New.
    int resetUpdate();
    int reset();

    // Rows.
    int insertRow(int beforeRow); // 0 appends; returns the new row or -1
    int deleteRow(int row);       // 0 deletes the current row
    int rowCount() const { return int(m_primary.size()); }
    int filteredCount() const { return int(m_filter.size()); }
    int deletedCount() const;  // deleted rows that were stored
    int modifiedCount() const; // DataModified and NewModified rows, primary and filter
    int getRow() const { return m_currentRow; }
    int setRow(int row);
    // No current row (GetRow answers 0): a list the user is on no entry of. The next filter
    // makes its first row current again.
    void clearRow() { m_currentRow = 0; }
    int columnCount() const { return int(m_def.columns.size()); }

    // Items. Columns by name or number; computed fields by name (evaluated on demand, so
    // they are current right after a SetItem). A bad row or column gives a null value.
    Value getItemValue(int row, const ColumnRef &column, Buffer buffer = Buffer::Primary, bool original = false) const;
    Value getItemString(int row, const ColumnRef &column, Buffer buffer = Buffer::Primary, bool original = false) const;
    Value getItemDecimal(int row, const ColumnRef &column, Buffer buffer = Buffer::Primary,
                         bool original = false) const;
    Value getItemNumber(int row, const ColumnRef &column, Buffer buffer = Buffer::Primary, bool original = false) const;
    Value getItemLong(int row, const ColumnRef &column, Buffer buffer = Buffer::Primary, bool original = false) const;
    Value getItemDate(int row, const ColumnRef &column, Buffer buffer = Buffer::Primary, bool original = false) const;
    Value getItemDateTime(int row, const ColumnRef &column, Buffer buffer = Buffer::Primary,
                          bool original = false) const;
    // 1, or -1 for a bad row or column or a value the column type cannot hold (nothing changes).
    int setItem(int row, const ColumnRef &column, const Value &value);
    // Column 0: the row's status; a column: NotModified or DataModified. nullopt when invalid.
    std::optional<RowStatus> getItemStatus(int row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    int setItemStatus(int row, const ColumnRef &column, Buffer buffer, RowStatus status);

    // Searching, filtering, sorting. Find searches start..end (backwards when start > end) and
    // returns the row, 0 when none matches, -1 for a bad expression.
    int find(const QString &expression, int start, int end) const;
    // The first row whose column equals `value` exactly (text compared as it is, no wildcard):
    // a search for what a user typed.
    int findValue(const ColumnRef &column, const Value &value, int start, int end) const;
    // The first row whose text in the column (as getItemString gives it) is `text` without
    // regard to case; 0 when none is, -1 for a bad column.
    int findText(const ColumnRef &column, const QString &text) const;
    int setFilter(const QString &expression); // -1 for a bad expression (the old one stays)
    // The rows keep their order: a row the filter lets back in takes its place among the
    // shown ones again, as before the filter hid it (a list narrowed and widened again is in
    // its order). A sort orders the shown rows; the hidden ones come back after them.
    int filter();
    int setSort(const QString &sortText); // "col A, upper(name) D"; -1 when it does not parse
    int sort();
    // Copies rows start..end of `buffer` before `beforeRow` of `target` (0 or past the end
    // appends), column by column in order; they become NewModified there.
    int copyRows(int start, int end, Buffer buffer, DataStore &target, int beforeRow, Buffer targetBuffer);
    // The store of a drop-down data window column: made from its definition with this store's
    // transaction; nullptr when the column has none. Asked for Now, its rows are read unless they
    // have been; Later, a child made now is left unread (readPending()) until the next request
    // for it Now or a retrieve, so that a window can be drawn before a big list is read.
    enum class ChildRead { Now, Later };
    DataStore *getChild(const ColumnRef &column, ChildRead read = ChildRead::Now);
    // A list made by getChild(Later) whose rows have not been read yet.
    bool readPending() const { return m_readPending; }

    // Properties of the definition objects. Describe returns the stored text ("!" unknown,
    // "?" no value; several space-separated requests give lines); Modify returns "" or the
    // error and changes nothing then.
    QString describe(const QString &request) const;
    QString modify(const QString &changes);
    // A property as it applies to `row`: a "default<TAB>expression" is evaluated for the row
    // (its default when that fails); a plain value as its text. Null for an unknown property.
    Value propertyValue(int row, const QString &objectName, const QString &property) const;
    // An expression over the primary buffer at `row` (null on a bad expression).
    Value evaluate(const QString &expression, int row) const;

    // The primary buffer as expressions see it (0-based rows).
    const ExpressionContext &context() const;
    quint64 generation() const { return m_generation; }

private:
    friend class BufferContext;
    struct ItemRef
    {
        int column = -1;
        int compute = -1;
        bool valid() const { return column >= 0 || compute >= 0; }
    };
    struct SortKey
    {
        std::shared_ptr<const Expression> expression;
        bool descending = false;
    };

    // Brackets a change that replaces the primary buffer as a whole; nested ones notify once.
    class ResetNotice
    {
    public:
        explicit ResetNotice(DataStore &store);
        ~ResetNotice();
        ResetNotice(const ResetNotice &) = delete;
        ResetNotice &operator=(const ResetNotice &) = delete;

    private:
        DataStore &m_store;
    };
    template <class F>
    void notify(F &&f)
    {
        // An observer may remove itself or another one while it is told.
        const std::vector<DataStoreObserver *> observers = m_observers;
        for (DataStoreObserver *o : observers) {
            if (std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end())
                f(*o);
        }
    }

    RowBuffer &rows(Buffer b);
    const RowBuffer &rows(Buffer b) const;
    ItemRef resolve(const ColumnRef &column) const;
    std::optional<ConstRow> rowAt(int row, Buffer buffer) const;
    Value typedItem(int row, const ColumnRef &column, Buffer buffer, bool original, ValueType type) const;
    Value computeValue(const BufferContext &ctx, int row, int compute) const;
    std::shared_ptr<const Expression> expression(const QString &text, QString *error = nullptr) const;
    // Also refuses names that are no column, computed field or argument.
    std::shared_ptr<const Expression> checkedExpression(const QString &text, QString *error) const;
    QStringList knownNames() const;
    Value initialValue(const ColumnDef &column) const;
    void changed();
    // The rows' sides (see m_sides): made when they are missing, dropped while no row is
    // hidden, and given to `count` rows that came in before row `at` (0-based) of `buffer`
    // (primary or filter).
    void ensureSides();
    void placeRows(Buffer buffer, size_t at, size_t count);
    // The same rows filtered or sorted anew: a new generation, the same statuses and still the
    // rows that were read.
    void rearranged();
    int fail(const QString &message) const;
    int raiseDbError(long code, const QString &text, const QString &sql, Buffer buffer, int row);
    // Raises the dbError of the statement's first figure that storage cannot keep; false when
    // every figure fits.
    bool refusesUnfitFigure(const SqlStatement &statement);
    bool parseSort(const QString &text, std::vector<SortKey> *keys, QString *error) const;
    QString describeEvaluate(const QString &request) const;
    // The rows of `query` into `out`; `fields` gets the name of each column's field.
    bool readRows(QSqlQuery &query, RowBuffer *out, QStringList *fields, QString *error) const;
    // Brings rows read at the change mark m_readMark up to `mark` by reading again only the
    // rows this connection's own writes changed since, in place, and the same list kept for
    // other sheets under `layout` with them; false (nothing changed) when that cannot be told
    // or the changes would move rows, and the list is to be read whole.
    bool rereadWrittenRows(const QString &mark, const QString &layout);
    // The rows of the statement that `where` (over its result's fields) picks, or nullopt.
    std::optional<RowBuffer> readRowsWhere(const QString &where, const QVariantList &binds) const;

    static constexpr qsizetype MaxCachedExpressions = 512;

    Definition m_def;
    Transaction *m_transaction = nullptr;
    DataStoreEvents *m_events = nullptr;
    std::vector<DataStoreObserver *> m_observers;
    int m_resetDepth = 0;
    RowBuffer m_primary;
    RowBuffer m_filter;
    RowBuffer m_deleted;
    // While the filter hides rows: which buffer each row of the store's order stands in, so
    // that the rows a filter lets back in go to their places. Empty while every row is shown:
    // the primary buffer's order is then the store's.
    RowSides m_sides;
    int m_currentRow = 0;
    std::vector<Value> m_arguments; // of the last retrieve, by definition argument
    bool m_appendNextRetrieve = false;
    bool m_updateConflicted = false;
    std::shared_ptr<const Expression> m_filterExpression;
    std::vector<SortKey> m_sortKeys;
    std::map<QString, std::unique_ptr<DataStore>> m_children; // by lower-case column name
    bool m_readPending = false;
    std::unique_ptr<BufferContext> m_context;
    quint64 m_generation = 0;
    // Moves on with every change of the rows but a filter or a sort (their values, their
    // statuses, rows come or gone): what is counted of the rows' statuses holds while it stands.
    quint64 m_changeGeneration = 0;
    mutable std::optional<std::pair<quint64, int>> m_modifiedCounted; // at m_changeGeneration
    // The transaction's change mark before retrieveIfChanged() read the rows; none once they
    // change in any other way than a filter or a sort.
    std::optional<QString> m_readMark;
    // While retrieveIfChanged() reads: the change mark the rows are read at.
    std::optional<QString> m_listMark;
    // The transaction's count of its own changes when m_readMark was taken.
    quint64 m_readChanges = 0;
    // The field of each column in the statement's result, as the rows held were read.
    QStringList m_fields;
    mutable LookupMemo m_lookups; // findValue and findText, while m_generation stands
    mutable QHash<QString, std::shared_ptr<const Expression>> m_expressions; // null: does not parse
    mutable QHash<QString, QString> m_expressionErrors;
    mutable QString m_lastError;
};

} // namespace rt
