/*
 * Reads SQL text character by character, without a grammar. The scanners share one step:
 * skipNonCode is asked at each position, and an index beyond the current one means a literal,
 * quoted name or comment to jump over or copy whole. parsePlaceholders prepares a statement for
 * running: it writes the placeholders as '?', then works out the written table and the named rows
 * from the result. An index that skipNonCode returns unchanged is code, and the caller must
 * advance it itself or the loop would not end.
 */
#include "db/sql_text.h"
#include "db/sql_words.h"
#include "db/written_rows.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rt::sql {
namespace {

// Index just past the literal, quoted identifier or comment that starts at i; i when none does.
// An unterminated one runs to the end of the text.
qsizetype skipNonCode(const QString &s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s.at(i);
    // Gives the index after the closing mark. Where doubling escapes it, a pair is content: in
    // 'a''b' the quotes at 2 and 3 are stepped over and the result is 6.
    const auto closeQuoted = [&](QChar close, bool doubledEscapes) {
        for (qsizetype j = i + 1; j < n; ++j) {
            if (s.at(j) != close)
                continue;
            if (doubledEscapes && j + 1 < n && s.at(j + 1) == close) {
                ++j;
                continue;
            }
            return j + 1;
        }
        return n;
    };
    if (c == u'\'' || c == u'"' || c == u'`')
        return closeQuoted(c, true);
    // Brackets have no doubled form, so the first ']' closes the name.
    if (c == u'[')
        return closeQuoted(u']', false);
    if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
        const qsizetype eol = s.indexOf(u'\n', i + 2);
        return eol < 0 ? n : eol + 1;
    }
    if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
        const qsizetype end = s.indexOf("*/"_L1, i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

// Tells a comment from a literal or quoted name at an index where skipNonCode has moved on;
// callers drop the first but treat the other two as part of the statement.
bool isComment(const QString &s, qsizetype i)
{
    if (i + 1 >= s.size())
        return false;
    const QChar a = s.at(i);
    const QChar b = s.at(i + 1);
    return (a == u'-' && b == u'-') || (a == u'/' && b == u'*');
}

bool isWordStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isWordChar(QChar c)
{
    return isWordStart(c) || (c >= u'0' && c <= u'9');
}

} // namespace

QStringList splitStatements(const QString &script)
{
    QStringList statements;
    const qsizetype n = script.size();
    qsizetype start = -1; // first token of the current statement; -1 while none seen
    const auto flush = [&](qsizetype end) {
        if (start >= 0)
            statements.append(script.mid(start, end - start).trimmed());
        start = -1;
    };
    for (qsizetype i = 0; i < n;) {
        const qsizetype next = skipNonCode(script, i);
        if (next != i) {
            // A literal or quoted name can be a statement's first token, a comment cannot. Once a
            // statement has begun, comments inside it stay in its text.
            if (start < 0 && !isComment(script, i))
                start = i;
            i = next;
            continue;
        }
        const QChar c = script.at(i);
        if (c == u';')
            flush(i);
        else if (start < 0 && !c.isSpace())
            start = i;
        ++i;
    }
    // The last statement may lack its ';'. Nothing is added when only spaces or comments followed
    // the previous one, as start is still -1.
    flush(n);
    return statements;
}

// Returns the first word unless it is WITH. After WITH, it takes the first of six statement words
// found outside parentheses: in WITH x AS (SELECT 1) DELETE FROM t the SELECT is at depth 1 and is
// passed over, so the answer is DELETE.
QString statementKeyword(const QString &sql)
{
    const qsizetype n = sql.size();
    int depth = 0;
    bool inWith = false;
    for (qsizetype i = 0; i < n;) {
        const qsizetype next = skipNonCode(sql, i);
        if (next != i) {
            if (!inWith && !isComment(sql, i))
                return {}; // a statement cannot start with a literal
            i = next;
            continue;
        }
        const QChar c = sql.at(i);
        // Parentheses are passed even before the first word, so (SELECT 1) gives SELECT.
        if (c == u'(' || c == u')') {
            depth += c == u'(' ? 1 : -1;
            ++i;
            continue;
        }
        if (!isWordStart(c)) {
            if (!inWith && !c.isSpace())
                return {};
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isWordChar(sql.at(end)))
            ++end;
        const QString word = sql.mid(i, end - i).toUpper();
        if (!inWith) {
            if (word != "WITH"_L1)
                return word;
            inWith = true;
        } else if (depth == 0
                   && (word == "SELECT"_L1 || word == "INSERT"_L1 || word == "UPDATE"_L1 || word == "DELETE"_L1
                       || word == "REPLACE"_L1 || word == "VALUES"_L1)) {
            return word;
        }
        i = end;
    }
    return {};
}

QString rewriteCode(const QString &sql, const std::function<QString(const QString &)> &rewrite)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype code = 0; // start of the stretch of code not yet rewritten
    for (qsizetype i = 0; i < n;) {
        const qsizetype next = skipNonCode(sql, i);
        if (next == i) {
            ++i;
            continue;
        }
        // Called once for each stretch, which is empty when the text starts with a literal or two
        // of them touch, so rewrite must accept an empty string and keep any running state outside
        // itself.
        out += rewrite(sql.mid(code, i - code));
        out += QStringView(sql).mid(i, next - i);
        code = i = next;
    }
    // The code after the last literal, or the whole text when there was none.
    out += rewrite(sql.mid(code));
    return out;
}

QStringList topLevelWords(const QString &sql)
{
    QStringList words;
    const qsizetype n = sql.size();
    int depth = 0;
    for (qsizetype i = 0; i < n;) {
        const qsizetype next = skipNonCode(sql, i);
        if (next != i) {
            i = next;
            continue;
        }
        const QChar c = sql.at(i);
        if (!isWordStart(c)) {
            // The depth stops at 0, so a stray ')' does not hide the top-level words after it.
            if (c == u'(')
                ++depth;
            else if (c == u')')
                depth = std::max(0, depth - 1);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isWordChar(sql.at(end)))
            ++end;
        // A word glued to a name (the column of "table.column", a ":name" placeholder) is not one.
        const bool partOfName = i > 0 && (sql.at(i - 1) == u'.' || sql.at(i - 1) == u':' || sql.at(i - 1).isDigit());
        // The digit test above keeps out the tail of a number, such as the E5 of 1e5.
        if (depth == 0 && !partOfName)
            words.append(sql.mid(i, end - i).toUpper());
        i = end;
    }
    return words;
}

std::optional<QStringList> unquotedWords(const QString &sql)
{
    QStringList words;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        if (const qsizetype next = skipNonCode(sql, i); next != i) {
            const QChar c = sql.at(i);
            // A text literal in single quotes is skipped like a comment; the other three marks
            // enclose a name that the word list could not show.
            if (c == u'"' || c == u'`' || c == u'[')
                return std::nullopt;
            i = next;
            continue;
        }
        if (!isWordStart(sql.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isWordChar(sql.at(end)))
            ++end;
        words.append(sql.mid(i, end - i).toUpper());
        i = end;
    }
    return words;
}

QString writtenTable(const QString &sql)
{
    // The leading words up to the table's name, the '.' after a schema standing as a word.
    QStringList lead;
    const qsizetype n = sql.size();
    // Seven entries hold a form with both a conflict clause and a schema: INSERT OR REPLACE INTO
    // main . t.
    for (qsizetype i = 0; i < n && lead.size() < 7;) {
        if (const qsizetype next = skipNonCode(sql, i); next != i) {
            if (!isComment(sql, i))
                return {};
            i = next;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == u'.') {
            lead.append(u"."_s);
            ++i;
            continue;
        }
        if (!isWordStart(c)) {
            // Other punctuation, such as the '(' of a column list or the '=' of an assignment,
            // comes after the table's name, so reading can stop.
            if (!c.isSpace())
                break;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isWordChar(sql.at(end)))
            ++end;
        lead.append(sql.mid(i, end - i).toUpper());
        i = end;
    }
    qsizetype at = 1; // the word after the statement's own keyword
    // value() gives an empty string past the end of the list, so a text cut short falls through to
    // an empty result without bounds checks here.
    const QString keyword = lead.value(0);
    if (keyword == "INSERT"_L1 || keyword == "UPDATE"_L1) {
        // Steps over OR and the word that follows it, as in INSERT OR REPLACE or UPDATE OR IGNORE.
        if (lead.value(at) == "OR"_L1)
            at += 2;
    } else if (keyword != "REPLACE"_L1 && keyword != "DELETE"_L1) {
        return {};
    }
    if (keyword != "UPDATE"_L1) {
        if (lead.value(at) != (keyword == "DELETE"_L1 ? "FROM"_L1 : "INTO"_L1))
            return {};
        ++at;
    }
    if (lead.value(at) == "ONLY"_L1)
        ++at;
    if (lead.value(at + 1) == "."_L1)
        at += 2;
    const QString table = lead.value(at);
    return table == "."_L1 ? QString() : table;
}

bool isWriteKeyword(const QString &keyword)
{
    // VACUUM is left out on purpose: SQLite refuses it inside a transaction.
    static const QStringList writes = {u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s,  u"REPLACE"_s, u"CREATE"_s,
                                       u"DROP"_s,   u"ALTER"_s,  u"REINDEX"_s, u"ANALYZE"_s};
    // The comparison is case-sensitive, so the keyword must come in upper case, as
    // statementKeyword returns it.
    return writes.contains(keyword);
}

bool parsePlaceholders(const QString &sql, ParsedSql *out, QString *error)
{
    // Filled apart and moved out only at the end, so a failure leaves the caller's *out untouched.
    ParsedSql parsed;
    bool positional = false;
    const qsizetype n = sql.size();
    parsed.sql.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const qsizetype next = skipNonCode(sql, i);
        if (next != i) {
            parsed.sql += QStringView(sql).mid(i, next - i);
            i = next;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == u'?') {
            // Refused because each '?' takes the next value in order, while a number would pick
            // one by position.
            if (i + 1 < n && sql.at(i + 1).isDigit()) {
                *error = u"numbered placeholders (?NNN) are not supported"_s;
                return false;
            }
            positional = true;
            ++parsed.count;
            parsed.sql += u'?';
            ++i;
            continue;
        }
        // Both colons of a cast such as x::text are left alone: the first has no word start after
        // it, the second has a colon before it.
        if (c == u':' && i + 1 < n && isWordStart(sql.at(i + 1)) && (i == 0 || sql.at(i - 1) != u':')) {
            qsizetype end = i + 2;
            while (end < n && isWordChar(sql.at(end)))
                ++end;
            // A repeated name is added again, which keeps one entry in names for each '?' written
            // for a named variable.
            parsed.names.append(sql.mid(i + 1, end - i - 1));
            parsed.named = true;
            ++parsed.count;
            parsed.sql += u'?';
            i = end;
            continue;
        }
        parsed.sql += c;
        ++i;
    }
    if (positional && parsed.named) {
        *error = u"a statement cannot mix '?' and ':name' placeholders"_s;
        return false;
    }
    // Both calls read the finished fields of parsed, so they come after the scan.
    parsed.writtenTable = writtenTable(parsed.sql);
    parsed.rowsNamed = rowsNamedBy(parsed);
    *out = std::move(parsed);
    return true;
}

} // namespace rt::sql
