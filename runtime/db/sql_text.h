#pragma once
// Lexical helpers over SQL text: they see string literals, quoted identifiers and comments for
// what they are, so a ';', '?' or ':name' inside one is never taken for syntax.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace rt::sql {

struct RowsNamed;

// Splits script text into statements at top-level ';'. Statements are trimmed, start at their
// first token (a leading comment is dropped) and empty or comment-only ones are left out.
// Trigger bodies (BEGIN ... END with inner ';') are not supported.
QStringList splitStatements(const QString &script);

// The keyword that decides what the statement does, in upper case ("SELECT", "INSERT"); for a
// WITH statement, the keyword of the statement after the common table expressions. Empty when
// the text has no leading keyword.
QString statementKeyword(const QString &sql);

// True for statements that change the database and so must run inside the write transaction.
bool isWriteKeyword(const QString &keyword);

// The words of the statement outside literals and comments, at any depth, in upper case; a
// name glued to another by '.' counts as a word too. nullopt when the statement names anything
// in quotes, whose name no word shows.
std::optional<QStringList> unquotedWords(const QString &sql);

// The table an INSERT, REPLACE, UPDATE or DELETE writes, in upper case and without its schema;
// empty for any other statement, one that starts WITH, or one naming its table in quotes.
QString writtenTable(const QString &sql);

// The text with `rewrite` applied to each stretch of it outside string literals, quoted
// identifiers and comments; those are kept exactly as written.
QString rewriteCode(const QString &sql, const std::function<QString(const QString &)> &rewrite);

// A statement with its host variables rewritten to positional '?'.
struct ParsedSql
{
    QString sql;        // every placeholder as '?'
    QStringList names;  // the host variable name of each '?' (no colon); empty when positional
    int count = 0;      // number of placeholders
    bool named = false; // written with ':name' placeholders
    // writtenTable() of the statement, worked out once for all the times it runs.
    QString writtenTable;
    // Where its text names the rows it changes (see writtenRows), also worked out once: a write
    // in a loop of thousands then costs no reading of its text each time. Null when it does not.
    std::shared_ptr<const RowsNamed> rowsNamed;
};

// Finds '?' and ':name' placeholders outside literals and comments. Fails with a message when
// both forms are mixed or a numbered '?NNN' is used.
bool parsePlaceholders(const QString &sql, ParsedSql *out, QString *error);

} // namespace rt::sql
