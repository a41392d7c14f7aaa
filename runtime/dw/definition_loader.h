#pragma once
// Reads a data window definition from its JSON text (the format: docs/definition-format.md).
// Every error names the file and the field; unknown keys are errors, so a misspelt key is
// reported when the definition loads instead of being ignored.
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
    static std::optional<Definition> load(const QByteArray &json, const QString &fileName,
                                          QString *error = nullptr);
    static std::optional<Definition> loadFile(const QString &path, QString *error = nullptr);

    // The checks that hold however the definition was made (names, update settings, arguments
    // the SQL uses, groups and bands, sort, cross tab). "" when sound, else the first problem
    // as "<file>: <field>: <problem>".
    static QString validate(const Definition &def);

    // The :name parameters of an SQL text in order of appearance, without the colon; text in
    // quotes and comments is skipped.
    static QStringList sqlParameters(const QString &sql);
};

} // namespace rt
