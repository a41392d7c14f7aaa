#pragma once
// Reads a data window definition from its JSON text (the format: docs/definition-format.md).
// Every error names the file and the field; unknown keys are errors, so a misspelt key is
// reported when the definition loads instead of being ignored. What is read is then checked
// (dw/definition_checker.h) before it is handed out.
#include "dw/definition.h"
#include <QByteArray>
#include <QString>
#include <optional>

namespace rt {

class DefinitionLoader
{
public:
    // `fileName` labels the messages and gives the definition's name (its base name); when it is
    // empty the document must carry "name". On failure: nullopt and "<file>: <field>: <problem>".
    static std::optional<Definition> load(const QByteArray &json, const QString &fileName, QString *error = nullptr);
    static std::optional<Definition> loadFile(const QString &path, QString *error = nullptr);
};

} // namespace rt
