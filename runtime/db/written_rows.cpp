#include "db/written_rows.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace rt::sql {

namespace {

struct Token
{
    enum Kind { Word, Placeholder, Literal, Symbol } kind;
    QString text; // a word in upper case; a symbol's character
};

bool isWordStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isWordChar(QChar c)
{
    return isWordStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// The statement's tokens; nullopt when it names anything in quotes, whose name is not told here.
std::optional<std::vector<Token>> tokens(const QString &s)
{
    std::vector<Token> out;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            const qsizetype eol = s.indexOf(u'\n', i);
            i = eol < 0 ? n : eol + 1;
        } else if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype end = s.indexOf("*/"_L1, i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            return std::nullopt;
        } else if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < n && !(s.at(j) == u'\'' && (j + 1 >= n || s.at(j + 1) != u'\'')))
                j += s.at(j) == u'\'' ? 2 : 1;
            out.push_back({Token::Literal, {}});
            i = j + 1;
        } else if (isWordStart(c)) {
            qsizetype end = i + 1;
            while (end < n && isWordChar(s.at(end)))
                ++end;
            out.push_back({Token::Word, s.mid(i, end - i).toUpper()});
            i = end;
        } else if (c.isDigit()) {
            while (i < n && (s.at(i).isDigit() || s.at(i) == u'.'))
                ++i;
            out.push_back({Token::Literal, {}});
        } else {
            out.push_back({c == u'?' ? Token::Placeholder : Token::Symbol, QString(c)});
            ++i;
        }
    }
    return out;
}

bool isSymbol(const Token &t, char16_t c)
{
    return t.kind == Token::Symbol && t.text.size() == 1 && t.text.at(0) == c;
}

bool isWord(const Token &t, QLatin1StringView word)
{
    return t.kind == Token::Word && t.text == word;
}

// A column named at `at`, with or without its table; moves `at` past it.
std::optional<QString> column(const std::vector<Token> &t, size_t &at)
{
    if (at >= t.size() || t[at].kind != Token::Word)
        return std::nullopt;
    QString name = t[at++].text;
    if (at + 1 < t.size() && isSymbol(t[at], u'.') && t[at + 1].kind == Token::Word) {
        name = t[at + 1].text;
        at += 2;
    }
    return name;
}

// The columns an UPDATE's SET list assigns, from `at` (just past SET) to the top-level WHERE,
// where `at` is left; nullopt for any other form of assignment, or an UPDATE of every row or
// with rows of other tables (FROM).
std::optional<QStringList> assigned(const std::vector<Token> &t, size_t &at)
{
    QStringList columns;
    bool assignment = true; // the next tokens start an assignment
    int depth = 0;
    for (; at < t.size(); ++at) {
        if (assignment) {
            const std::optional<QString> name = column(t, at);
            if (!name || at >= t.size() || !isSymbol(t[at], u'='))
                return std::nullopt;
            columns << *name;
            assignment = false;
        } else if (isSymbol(t[at], u'(')) {
            ++depth;
        } else if (isSymbol(t[at], u')')) {
            --depth;
        } else if (depth == 0 && isSymbol(t[at], u',')) {
            assignment = true;
        } else if (depth == 0 && isWord(t[at], "WHERE"_L1)) {
            return columns;
        } else if (depth == 0 && isWord(t[at], "FROM"_L1)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Passes the condition in brackets at `at`, counting the placeholders in it; false for a
// subquery, whose rows are not told here, or brackets left open.
bool passNarrowing(const std::vector<Token> &t, size_t &at, int &placeholder)
{
    int depth = 0;
    do {
        if (isSymbol(t[at], u'('))
            ++depth;
        else if (isSymbol(t[at], u')'))
            --depth;
        else if (t[at].kind == Token::Placeholder)
            ++placeholder;
        else if (isWord(t[at], "SELECT"_L1))
            return false;
        ++at;
    } while (depth > 0 && at < t.size());
    return depth == 0;
}

} // namespace

std::shared_ptr<const RowsNamed> rowsNamedBy(const ParsedSql &statement)
{
    if (statement.writtenTable.isEmpty())
        return nullptr;
    const std::optional<std::vector<Token>> found = tokens(statement.sql);
    if (!found || found->empty())
        return nullptr;
    const std::vector<Token> &t = *found;
    QStringList set;
    size_t at = 0;
    if (isWord(t[0], "UPDATE"_L1)) {
        while (at < t.size() && !isWord(t[at], "SET"_L1))
            ++at;
        ++at;
        const std::optional<QStringList> columns = assigned(t, at);
        if (!columns)
            return nullptr;
        set = *columns;
    } else if (isWord(t[0], "DELETE"_L1)) {
        while (at < t.size() && !isWord(t[at], "WHERE"_L1)) {
            if (t[at].kind != Token::Word && !isSymbol(t[at], u'.'))
                return nullptr;
            ++at;
        }
    } else {
        return nullptr;
    }
    if (at >= t.size() || !isWord(t[at], "WHERE"_L1))
        return nullptr;
    int placeholder = 0;
    for (size_t i = 0; i < at; ++i)
        placeholder += t[i].kind == Token::Placeholder ? 1 : 0;
    auto rows = std::make_shared<RowsNamed>();
    for (++at;;) {
        if (at < t.size() && isSymbol(t[at], u'(')) {
            // A condition in brackets joined by AND only narrows the rows the comparisons name
            // (a guard on the figure a write sets); its host values are passed over.
            if (!passNarrowing(t, at, placeholder))
                return nullptr;
        } else {
            const std::optional<QString> name = column(t, at);
            if (!name || at >= t.size())
                return nullptr;
            int compared = -1;
            if (isSymbol(t[at], u'=') && at + 1 < t.size() && t[at + 1].kind == Token::Placeholder) {
                compared = placeholder++;
                at += 2;
            } else if (isWord(t[at], "IS"_L1) && at + 1 < t.size() && isWord(t[at + 1], "NULL"_L1)) {
                at += 2;
            } else {
                return nullptr;
            }
            if (!set.contains(*name)) {
                rows->columns << *name;
                rows->placeholders.push_back(compared);
            }
        }
        if (at == t.size())
            break;
        if (!isWord(t[at], "AND"_L1))
            return nullptr;
        ++at;
    }
    if (rows->columns.isEmpty())
        return nullptr;
    return rows;
}

std::optional<WrittenRows> writtenRows(const ParsedSql &statement, const QVariantList &values)
{
    const RowsNamed *named = statement.rowsNamed.get();
    if (!named)
        return std::nullopt;
    WrittenRows rows{statement.writtenTable, named->columns, {}};
    rows.values.reserve(named->columns.size());
    for (const int placeholder : named->placeholders) {
        if (placeholder >= values.size())
            return std::nullopt;
        rows.values << (placeholder < 0 ? QVariant() : values.at(placeholder));
    }
    return rows;
}

} // namespace rt::sql
