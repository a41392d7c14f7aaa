#include "gridex/control/control_messages.h"

#include "gridex/control/unit_of_work.h"

#include <utility>
#include <vector>

#include "db/transaction.h"
#include "dw/data_store.h"
#include "ui/prompter.h"
#include "utility/misc/nv_misc.h"

using namespace Qt::StringLiterals;

namespace gridex {

QString databaseErrorCode(long sqldbcode)
{
    return sqldbcode == rt::Transaction::DuplicateKeyCode ? u"SYS0000004"_s : u"SYS0000010"_s;
}

QString databaseErrorText(long sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax)
{
    return u"\r\n"_s.repeated(11) + u"\r["_s + QString::number(sqldbcode) + u"]"_s + sqlerrtext
           + u". The SQL Code is "_s + sqlsyntax;
}

namespace {
std::vector<std::pair<QString, QString>> g_held; // code, extra text
}

void showDatabaseError(long sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax)
{
    const QString code = databaseErrorCode(sqldbcode);
    const QString extra = databaseErrorText(sqldbcode, sqlerrtext, sqlsyntax);
    if (UnitOfWork::holdsMessages()) {
        g_held.emplace_back(code, extra);
        return;
    }
    showMessage(code, extra);
}

void showHeldMessages()
{
    const std::vector<std::pair<QString, QString>> held = std::exchange(g_held, {});
    for (const auto &[code, extra] : held)
        showMessage(code, extra);
}

void showMessage(const QString &code, const QString &extra)
{
    if (gnv_misc)
        gnv_misc->msgbox(code, 0, extra);
    else
        rt::MessageBox(code, extra.trimmed(), rt::MessageIcon::StopSign);
}

void showInvalidValue(const rt::DataStore &store, const QString &column, const QString &text)
{
    QString label = column;
    QString kind = u"value"_s;
    for (const rt::ColumnDef &c : store.definition().columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        if (!c.tag.trimmed().isEmpty())
            label = c.tag.trimmed();
        switch (c.type) {
        case rt::ValueType::Decimal:
        case rt::ValueType::Long: kind = u"number"_s; break;
        case rt::ValueType::Date: kind = u"date"_s; break;
        case rt::ValueType::Time: kind = u"time"_s; break;
        case rt::ValueType::DateTime: kind = u"date and time"_s; break;
        default: break;
        }
        break;
    }
    rt::MessageBox(u"Invalid Value"_s,
                   u"\"%1\" is not a valid %2 for %3. The previous value is kept."_s.arg(text, kind, label),
                   rt::MessageIcon::Exclamation);
}

} // namespace gridex
