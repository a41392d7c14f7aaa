#pragma once
// What a report's expressions see: the rows of a source context (normally a DataStore's primary
// buffer), with the definition's computed fields evaluated here so that page() and pageCount()
// are those of the page being printed, the definition's groups over the rows in their order,
// the rows of each page for "for page" aggregates, and one fixed clock for the whole report.
#include "core/recent_texts.h"
#include "dw/definition.h"
#include "dw/expression.h"
#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace rt {

class ReportContext : public ExpressionContext
{
public:
    // `source` must outlive this context. An invalid `now` reads the clock once, here.
    ReportContext(const Definition &def, const ExpressionContext &source, const QDateTime &now = {});

    int rowCount() const override;
    std::optional<Value> item(int row, const QString &name) const override;
    std::optional<Value> itemByNumber(int row, int columnNumber) const override;
    const Value *storedItem(int row, int columnNumber) const override;
    std::optional<Value> argument(const QString &name) const override;
    std::pair<int, int> groupRange(int level, int row) const override;
    std::pair<int, int> pageRange(int row) const override;
    int page() const override { return m_page; }
    int pageCount() const override { return m_pageCount; }
    QDateTime now() const override { return m_now; }
    quint64 generation() const override { return m_source.generation(); }

    const Definition &definition() const { return m_def; }
    int groupLevels() const { return int(m_def.groups.size()); }
    // The outermost level whose group starts at `row` (1-based); groupLevels() + 1 when none does.
    int breakLevel(int row) const;
    bool startsGroup(int level, int row) const { return breakLevel(row) <= level; }
    bool endsGroup(int level, int row) const;
    // Asks the processor for the texts of `row` (scattered over the heap) some rows before a
    // pass over the rows reaches it, TextsAhead rows being enough to hide the wait.
    void prefetchTexts(int row) const;
    static constexpr int TextsAhead = 8;

    // The page being printed, as page() and pageCount() report it.
    void setPage(int number, int count);
    // First row of each page that holds rows, ascending.
    void setPageStarts(std::vector<int> firstRows);

    // Parsed once per text; nullptr when it does not parse (the message goes to problems()).
    const Expression *expression(const QString &text) const;
    // A computed field by its index in the definition; null when it does not parse or reads itself.
    Value computeValue(int compute, int row) const;
    QStringList problems() const { return m_problems; }

private:
    void findGroups();
    // A computed field (index >= 0) or else a column (-1 - index) of that name; nullopt: neither.
    std::optional<int> nameOf(const QString &name) const;

    const Definition &m_def;
    const ExpressionContext &m_source;
    QDateTime m_now;
    int m_page = 1;
    int m_pageCount = 1;
    std::vector<int> m_breakLevel;               // per row
    std::vector<std::vector<int>> m_groupStarts; // per level: first row of each group
    std::vector<int> m_pageStarts;
    std::vector<const Expression *> m_computes; // per compute; nullptr: does not parse
    QHash<QString, int> m_byName;               // lower-case names, as nameOf() gives them
    mutable RecentTexts<std::optional<int>> m_recentNames;
    mutable QHash<QString, std::shared_ptr<Expression>> m_expressions; // null: does not parse
    mutable std::vector<std::pair<int, int>> m_evaluating;             // (row, compute) being evaluated
    mutable QStringList m_problems;
};

} // namespace rt
