#pragma once
// Finds data window definitions by name, without regard to case. Each folder of forms compiles its
// definitions/ folder into the program as Qt resources under the prefix "/definitions", so a
// definition is the file ":/definitions/<name>.json"; it is read on first use and kept.
// Not thread-safe: definitions are looked up from the GUI thread.
#include "dw/definition.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rt {

class DefinitionRegistry
{
public:
    // nullptr and a message when there is no such definition or it does not load. The pointer
    // stays valid until a definition of the same name is registered or unregistered.
    static const Definition *find(const QString &name, QString *error = nullptr);

    // Every known name (resources and registered ones), sorted without case.
    static QStringList names();

    // Loads every definition and checks what they refer to in each other (drop-down data
    // windows and their columns). Returns one message per problem; empty when all is sound.
    static QStringList loadAll();

    // Adds a definition that is not a resource (tests), replacing one of the same name.
    // A definition that does not load or validate is not registered: false and the message.
    static bool registerDefinition(const QByteArray &json, QString *error = nullptr);
    static bool registerDefinition(Definition def, QString *error = nullptr);
    // Removes a registered definition; a resource of that name is found again afterwards.
    static bool unregisterDefinition(const QString &name);

    static QString resourceFolder() { return QStringLiteral(":/definitions"); }
};

} // namespace rt
