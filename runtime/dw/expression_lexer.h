#pragma once
// Splits expression text into tokens (literals already decoded).
#include "core/value.h"
#include <QString>
#include <vector>

namespace rt {

enum class TokenKind { Number, String, Name, ColumnNumber, Symbol, End };

struct Token
{
    TokenKind kind;
    int position; // 0-based offset in the text
    int length;
    QString text; // Name: as written; Symbol: the operator
    Value value;  // Number, String: the literal; ColumnNumber: the number
};

// Ends with an End token. On a lexical error returns an empty list and sets `error`.
std::vector<Token> tokenize(const QString &text, QString *error);

// "<message> at position <1-based position>"
QString positionedMessage(const QString &message, int position);

} // namespace rt
