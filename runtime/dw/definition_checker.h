#pragma once
// The checks on a data window definition that hold however it was made: read from its file or
// built in code.
#include "dw/definition.h"
#include <QString>
#include <QStringList>

namespace rt {

class DefinitionChecker
{
public:
    // Names, update settings, arguments the SQL uses, groups and bands, sort, cross tab. "" when
    // sound, else the first problem as "<file>: <field>: <problem>".
    static QString validate(const Definition &def);

    // The :name parameters of an SQL text in order of appearance, without the colon; text in
    // quotes and comments is skipped.
    static QStringList sqlParameters(const QString &sql);
};

} // namespace rt
