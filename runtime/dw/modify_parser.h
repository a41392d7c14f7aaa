#pragma once
// Reads the text given to Modify ("name.property=value ..." with quoted values and ~ escapes)
// and to Describe (space-separated requests), keeping where each part starts for messages.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace rt {

struct PropertyAssignment
{
    QString object;   // as written: a name, "#n" or "DataWindow"
    QString property; // lower case, may contain dots: "background.color"
    QString value;    // unquoted, escapes resolved
    int line = 1;     // of the assignment, 1-based
    int column = 1;   // 1-based within the line
    int valueColumn = 1;
};

class ModifyParser
{
public:
    // nullopt and "Line L Column C: <problem>" when the text is not a list of assignments.
    static std::optional<std::vector<PropertyAssignment>> parse(const QString &text, QString *error);
    // Describe's requests, split at blanks outside quotes and parentheses.
    static QStringList splitRequests(const QString &text);
    // Splits at commas outside quotes and parentheses (function arguments, sort items).
    static QStringList splitArguments(const QString &text);
    // "Line L Column C: " for a 0-based offset into text.
    static QString position(const QString &text, qsizetype offset);
};

} // namespace rt
