#pragma once
// Reads and writes the properties of a definition's objects by name, as Describe and Modify
// see them: columns (by name or #n), computed fields, texts, pictures, lines and "DataWindow".
// Values are the stored text exactly as set, "default<TAB>expression" included.
#include "dw/definition.h"
#include <QString>
#include <optional>

namespace rt {

class DefinitionProperties
{
public:
    enum class SetResult { Ok, UnknownObject, UnknownProperty, ReadOnly, BadValue };

    // nullopt when the object or property is unknown; "" when it has no value.
    static std::optional<QString> get(const Definition &def, const QString &object, const QString &property);
    // Checks the value (numbers, yes/no, expressions parse) before it changes anything;
    // `problem` tells what is wrong with a bad value.
    static SetResult set(Definition &def, const QString &object, const QString &property, const QString &value,
                         QString *problem = nullptr);
};

} // namespace rt
