// Every form of the program (its definitions are all loaded here) shows an amount, a cost or a
// quantity the user types in one form, whether the cell is being typed in or left: a decimal
// without a display format read "1.50" while typed and "1.5" once saved.
#include "dw/definition_registry.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TypedDecimals, EveryDecimalAUserTypesHasADisplayFormOfItsOwn)
{
    int typed = 0;
    for (const QString &name : rt::DefinitionRegistry::names()) {
        const rt::Definition *def = rt::DefinitionRegistry::find(name);
        ASSERT_NE(def, nullptr) << qPrintable(name);
        for (const rt::ColumnDef &c : def->columns) {
            if (c.type != rt::ValueType::Decimal || c.tabOrder <= 0 || c.edit.displayOnly)
                continue;
            ++typed;
            const bool masked = c.edit.kind == rt::EditStyleKind::EditMask;
            const QString form = masked ? c.edit.mask : c.format;
            EXPECT_FALSE(form.trimmed().isEmpty() || form.trimmed().compare(u"[general]"_s, Qt::CaseInsensitive) == 0)
                << qPrintable(name) << "." << qPrintable(c.name) << " shows its value plainly";
        }
    }
    EXPECT_GT(typed, 0);
}

} // namespace
