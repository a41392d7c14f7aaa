/*
 * Turns expression text into tokens in one left-to-right pass, choosing the token kind from the
 * first character: quote, digit or point, #, name start, else operator. Literals are decoded on
 * the way, so string and number tokens carry finished values. Each branch moves the shared index
 * past what it consumed, and start keeps the offset used for positions and messages. The first
 * lexical error abandons the tokens gathered so far.
 */
#include "dw/expression_lexer.h"

namespace rt {

namespace {

bool startsName(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// $ and # may continue a name but not start one, so a#1 is one name while a leading # begins a
// column number.
bool continuesName(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

QChar escaped(QChar c)
{
    switch (c.unicode()) {
    case 't': return QLatin1Char('\t');
    case 'r': return QLatin1Char('\r');
    case 'n': return QLatin1Char('\n');
    case 'b': return QLatin1Char('\b');
    case 'f': return QLatin1Char('\f');
    case 'v': return QLatin1Char('\v');
    default: return c; // ' " ~
    }
}

bool isEscapable(QChar c)
{
    return QStringLiteral("trnbfv'\"~").contains(c);
}

} // namespace

QString positionedMessage(const QString &message, int position)
{
    // Offsets count from 0, the message from 1: offset 4 is reported as position 5.
    return QStringLiteral("%1 at position %2").arg(message).arg(position + 1);
}

std::vector<Token> tokenize(const QString &text, QString *error)
{
    std::vector<Token> tokens;
    const int n = static_cast<int>(text.size());
    int i = 0;
    auto fail = [&](const QString &message, int position) {
        if (error)
            *error = positionedMessage(message, position);
        // The empty list signals failure, since a successful run holds at least the End token.
        return std::vector<Token>();
    };
    while (i < n) {
        const QChar c = text[i];
        const int start = i;
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar d = text[i];
                if (d == c) {
                    // A doubled quote stands for one quote character: 'it''s' gives it's. The
                    // other kind of quote needs no doubling.
                    if (i + 1 < n && text[i + 1] == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (d == QLatin1Char('~') && i + 1 < n) {
                    const QChar next = text[i + 1];
                    // ~n becomes a line feed and ~~ a single tilde, while ~% stays as two
                    // characters. The pair is consumed together, so an escaped quote cannot close
                    // the string.
                    if (isEscapable(next))
                        value += escaped(next);
                    else
                        value += QString(d) + next; // left for like patterns: ~% ~_
                    i += 2;
                    continue;
                }
                value += d;
                ++i;
            }
            if (!closed)
                return fail(QStringLiteral("Unterminated string"), start);
            tokens.push_back({TokenKind::String, start, i - start, {}, Value(value)});
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text[i + 1].isDigit())) {
            while (i < n && text[i].isDigit())
                ++i;
            bool fraction = false;
            if (i < n && text[i] == QLatin1Char('.')) {
                fraction = true;
                ++i;
                while (i < n && text[i].isDigit())
                    ++i;
            }
            const QString digits = text.mid(start, i - start);
            Value value;
            bool ok = false;
            // Whole digits become a Long when they fit: 9223372036854775807 does, one more falls
            // through to Decimal::parse. A point leads to Decimal even for 2.0, as ok stays false.
            const long long whole = fraction ? 0 : digits.toLongLong(&ok);
            if (ok) {
                value = Value(whole);
            } else if (const std::optional<Decimal> d = Decimal::parse(digits)) {
                value = Value(*d);
            } else {
                return fail(QStringLiteral("Number out of range"), start);
            }
            tokens.push_back({TokenKind::Number, start, i - start, digits, value});
        } else if (c == QLatin1Char('#')) {
            ++i;
            while (i < n && text[i].isDigit())
                ++i;
            bool ok = false;
            // toInt fails on missing digits and on numbers beyond an int, so a ColumnNumber token
            // holds at least 1.
            const int number = text.mid(start + 1, i - start - 1).toInt(&ok);
            if (!ok || number < 1)
                return fail(QStringLiteral("Expected a column number after '#'"), start);
            tokens.push_back({TokenKind::ColumnNumber, start, i - start, text.mid(start, i - start), Value(number)});
        } else if (startsName(c)) {
            while (i < n && continuesName(text[i]))
                ++i;
            tokens.push_back({TokenKind::Name, start, i - start, text.mid(start, i - start), {}});
        } else {
            static const QString twoChar[] = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
            QString symbol;
            // Two-character operators are tried first, or <= would split into < and =.
            for (const QString &s : twoChar) {
                if (QStringView(text).mid(i, 2) == s)
                    symbol = s;
            }
            if (symbol.isEmpty() && QStringLiteral("+-*/^=<>(),").contains(c))
                symbol = QString(c);
            if (symbol.isEmpty())
                return fail(QStringLiteral("Unexpected character '%1'").arg(c), start);
            i += static_cast<int>(symbol.size());
            tokens.push_back({TokenKind::Symbol, start, i - start, symbol, {}});
        }
    }
    // End sits just past the text, so errors about a missing operand point there.
    tokens.push_back({TokenKind::End, n, 0, {}, {}});
    return tokens;
}

} // namespace rt
