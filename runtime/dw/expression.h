#pragma once
// Data window expressions: parsed once, evaluated per row with the null rules of rt::Value.
// Used by computed fields, property expressions, filter, find and sort keys.
#include "core/value.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

namespace rt {

// Language summary (keywords, function and column names without case):
//   literals    12  1.25 (exact decimal)  'text' "text" (quote doubled, or ~' ~" ~~ ~t ~r ~n;
//               any other ~x stays as the two characters)  true  false
//   names       column / computed field / retrieval argument names, #n column numbers
//   operators   ^ (right-assoc), unary -, * /, + - (+ joins text, converting a number),
//               = <> < > <= >=, [not] like, [not] in (...), [not] between a and b, not, and, or
//               Text compares with case (upper() both sides to ignore it); text compared with
//               a date or time is read as one ("dt > '2024-06-01'").
//   null rules  arithmetic with null gives null; a comparison with null is false; and, or, not
//               and if() read null as false (so "not (x > 0)" holds for a null x)
//   functions   if isnull string(x[, format]) number dec integer long date datetime time year
//               month day hour minute second relativedate daysafter upper lower trim lefttrim
//               righttrim left right mid len pos replace today now (a datetime) page pageCount
//               getrow rowcount isrownew (the row was inserted and is not stored yet) abs
//               round truncate int ceiling mod; a null argument gives null (except isnull
//               and if); text that is not a number gives null from number()
//   like        % any run, _ one character, ~% ~_ ~~ the character itself; text is compared
//               without case (as the database's NOCASE collation does)
//   aggregates  sum count avg max min cumulativeSum (x [for all | for group n | for page |
//               for crosstab]); the default scope is "for all"; nulls are skipped; the sum of
//               no values is 0, avg/max/min of no values are null. max(a, b) / min(a, b) with
//               two arguments are plain functions.

// What an expression can see. Rows are 0-based here (getrow() reports row + 1).
// Each instance carries an id of its own (a copy gets a new one), so cached aggregates can
// never be taken for those of another context that reuses the same address.
class ExpressionContext
{
public:
    ExpressionContext() : m_instanceId(nextInstanceId()) {}
    ExpressionContext(const ExpressionContext &) : m_instanceId(nextInstanceId()) {}
    ExpressionContext &operator=(const ExpressionContext &)
    {
        m_instanceId = nextInstanceId();
        return *this;
    }
    virtual ~ExpressionContext() = default;
    virtual int rowCount() const = 0;
    // A column or computed field of `row` by name (case-insensitive); nullopt when no such name.
    virtual std::optional<Value> item(int row, const QString &name) const = 0;
    // Column number n (1-based, as #n) of `row`; nullopt when out of range.
    virtual std::optional<Value> itemByNumber(int row, int columnNumber) const = 0;
    // The value itemByNumber() gives, read where the context keeps it, valid until the rows
    // change; nullptr where it keeps none (then itemByNumber() is the way). Reading in place
    // spares a copy, and the text's shared count a write, for every cell a report shows.
    virtual const Value *storedItem(int /*row*/, int /*columnNumber*/) const { return nullptr; }
    // A retrieval argument by name; nullopt when none.
    virtual std::optional<Value> argument(const QString &) const { return std::nullopt; }
    // First and last row (inclusive) of the level-`level` group holding `row` (level 1 = outermost).
    // The default has no groups: the whole set.
    virtual std::pair<int, int> groupRange(int /*level*/, int /*row*/) const { return {0, rowCount() - 1}; }
    // First and last row (inclusive) of the page holding `row`, for "for page" aggregates.
    virtual std::pair<int, int> pageRange(int /*row*/) const { return {0, rowCount() - 1}; }
    virtual int page() const { return 1; }
    // 0 while the count is not known yet (a page shown before its report is laid out): the
    // expression's pageCount() is then null.
    virtual int pageCount() const { return 1; }
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    // Whether `row` was inserted and never stored (isrownew()); a context without row states
    // has none.
    virtual bool isRowNew(int /*row*/) const { return false; }
    // Bumped by the owner whenever rows or values change, so cached aggregates are dropped.
    virtual quint64 generation() const { return 0; }

    quint64 instanceId() const { return m_instanceId; }

private:
    static quint64 nextInstanceId();
    quint64 m_instanceId;
};

class ExpressionNode;

class Expression
{
public:
    Expression();
    ~Expression();
    Expression(const Expression &);
    Expression &operator=(const Expression &);
    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;

    // nullopt and a message naming the position on a syntax error or an unknown function.
    static std::optional<Expression> parse(const QString &text, QString *error = nullptr);

    Value evaluate(const ExpressionContext &ctx, int row) const;
    QString text() const;
    bool isAggregate() const;            // contains sum/count/max/min/avg/cumulativeSum
    QStringList referencedNames() const; // column / compute / argument names it reads ("#n" as written)
    // "" when every name the expression reads is in knownNames (without case), else a message
    // naming the first unknown one and its position. #n column numbers are not checked.
    QString validate(const QStringList &knownNames) const;
    bool isValid() const { return m_root != nullptr; } // false for a default-constructed one

private:
    QString m_text;
    std::shared_ptr<const ExpressionNode> m_root;
};

// An expression literal that reads back as exactly `text` (quotes, ~, newlines, any character),
// so a value the user typed can take part in a filter or find without becoming expression text.
QString quoteLiteral(const QString &text);
// `text` as a like pattern matching itself only: % _ and ~ are escaped with ~. Wildcards the
// caller adds around it keep their meaning: quoteLiteral("%" + escapeLikePattern(typed) + "%").
QString escapeLikePattern(const QString &text);

} // namespace rt
