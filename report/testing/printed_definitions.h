#pragma once
// The printed definitions of the program, documents and reports alike, for the tests that
// check every one of them.
#include "dw/definition_registry.h"

#include <vector>

namespace reporttest {

inline std::vector<const rt::Definition *> printedDefinitions()
{
    std::vector<const rt::Definition *> out;
    for (const QString &name : rt::DefinitionRegistry::names()) {
        const rt::Definition *def = rt::DefinitionRegistry::find(name);
        if (def && def->presentation == rt::Presentation::Report)
            out.push_back(def);
    }
    return out;
}

} // namespace reporttest
