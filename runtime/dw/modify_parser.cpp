/*
 * Reads text of the form object.property=value, with assignments set apart by white space, into a
 * list, and splits texts into requests or arguments without cutting through quotes or parentheses.
 * Parsing is one pass with a single index; the first problem ends it with no list and a message
 * that starts with its line and column. Quotes may be single or double, and ~ escapes a character
 * inside them. The splitters leave quotes and escapes in their pieces, so a piece can still be
 * parsed afterwards.
 */
#include "dw/modify_parser.h"

namespace rt {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('#')
           || c == QLatin1Char('$');
}

QChar unescape(QChar c)
{
    switch (c.unicode()) {
    case 't': return QLatin1Char('\t');
    case 'n': return QLatin1Char('\n');
    case 'r': return QLatin1Char('\r');
    default: return c;
    }
}

void lineAndColumn(const QString &text, qsizetype offset, int *line, int *column)
{
    *line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n')) {
            ++*line;
            lineStart = i + 1;
        }
    }
    *column = int(offset - lineStart) + 1;
}

} // namespace

QString ModifyParser::position(const QString &text, qsizetype offset)
{
    int line = 1;
    int column = 1;
    lineAndColumn(text, offset, &line, &column);
    return QStringLiteral("Line %1 Column %2: ").arg(line).arg(column);
}

std::optional<std::vector<PropertyAssignment>> ModifyParser::parse(const QString &text, QString *error)
{
    std::vector<PropertyAssignment> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // What was parsed before the problem is dropped with the return. The caller may pass a null
    // error when it needs no message.
    auto failAt = [&](qsizetype at, const QString &problem) {
        if (error)
            *error = position(text, at) + problem;
        return std::nullopt;
    };
    while (true) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        const qsizetype targetStart = i;
        while (i < n && isNameChar(text[i]))
            ++i;
        const QString target = text.mid(targetStart, i - targetStart);
        if (target.isEmpty())
            return failAt(targetStart, QStringLiteral("unexpected '%1'").arg(text[targetStart]));
        if (i >= n || text[i] != QLatin1Char('='))
            return failAt(i, QStringLiteral("expecting '=' after '%1'").arg(target));
        // Split at the first dot, so 'a.b.c=1' sets property 'b.c' of object 'a'. A missing dot
        // (-1), a leading one and one that ends the target are refused.
        const qsizetype dot = target.indexOf(QLatin1Char('.'));
        if (dot <= 0 || dot == target.size() - 1)
            return failAt(targetStart, QStringLiteral("expecting object.property, found '%1'").arg(target));
        ++i; // '='
        PropertyAssignment a;
        a.object = target.left(dot);
        a.property = target.mid(dot + 1).toLower();
        lineAndColumn(text, targetStart, &a.line, &a.column);
        int valueLine = 0;
        // The line is not kept: a target holds no line break, so the value starts on the target's
        // line. For a quoted value the column is that of its opening quote.
        lineAndColumn(text, i, &valueLine, &a.valueColumn);
        if (i < n && (text[i] == QLatin1Char('\'') || text[i] == QLatin1Char('"'))) {
            const QChar quote = text[i];
            const qsizetype open = i++;
            bool closed = false;
            while (i < n) {
                const QChar c = text[i];
                // An escaped quote must be taken here, before the test for the closing one:
                // 'it~'s' gives it's. A ~ before a character not listed below stays, so '~%'
                // remains ~%.
                if (c == QLatin1Char('~') && i + 1 < n) {
                    const QChar next = text[i + 1];
                    if (next == QLatin1Char('\'') || next == QLatin1Char('"') || next == QLatin1Char('~')
                        || next == QLatin1Char('t') || next == QLatin1Char('n') || next == QLatin1Char('r')) {
                        a.value += unescape(next);
                    } else {
                        a.value += c;
                        a.value += next;
                    }
                    i += 2;
                    continue;
                }
                ++i;
                if (c == quote) {
                    closed = true;
                    break;
                }
                a.value += c;
            }
            if (!closed)
                return failAt(open, QStringLiteral("unterminated quoted value"));
        } else {
            // An unquoted value runs to the next white space and takes quotes and ~ as they are;
            // it is empty when white space or the end follows the '='.
            while (i < n && !text[i].isSpace())
                a.value += text[i++];
        }
        out.push_back(std::move(a));
    }
    return out;
}

namespace {

// Splits at every separator outside quotes (with ~ escapes) and parentheses. Pieces are kept
// as written; empty ones are dropped unless keepEmpty.
template <typename IsSeparator>
QStringList splitTopLevel(const QString &text, IsSeparator isSeparator, bool keepEmpty)
{
    // A null quote means outside quotes. Split at commas, "a,f(b,c),'d,e'" gives a, f(b,c) and
    // 'd,e'.
    QStringList out;
    QString current;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            current += c;
            // The character after ~ is copied along with it, so an escaped quote does not end the
            // quoted part.
            if (c == QLatin1Char('~') && i + 1 < text.size())
                current += text[++i];
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (depth == 0 && isSeparator(c)) {
            if (keepEmpty || !current.isEmpty())
                out << current;
            current.clear();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        current += c;
    }
    // The last piece has no separator after it. With keepEmpty, 'a,' gives two pieces and an empty
    // text gives one empty piece.
    if (keepEmpty || !current.isEmpty())
        out << current;
    return out;
}

} // namespace

QStringList ModifyParser::splitRequests(const QString &text)
{
    // Dropping empty pieces makes a stretch of several spaces count as one separator.
    return splitTopLevel(
        text, [](QChar c) { return c.isSpace(); }, false);
}

QStringList ModifyParser::splitArguments(const QString &text)
{
    // Empty pieces stay so that arguments keep their positions: 'a,,b' gives three. Spaces around
    // a comma stay in the pieces.
    return splitTopLevel(
        text, [](QChar c) { return c == QLatin1Char(','); }, true);
}

} // namespace rt
