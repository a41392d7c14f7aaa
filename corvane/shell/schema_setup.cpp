#include "corvane/shell/schema_setup.h"

#include "db/schema_installer.h"
#include "db/transaction.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace corvane {

bool installSchemas(rt::Transaction &transaction, QString *error)
{
    if (!QDir(u":/schema"_s).exists())
        return true;
    rt::SchemaInstaller installer(transaction);
    if (installer.installFrom())
        return true;
    *error = installer.errorText();
    return false;
}

} // namespace corvane
