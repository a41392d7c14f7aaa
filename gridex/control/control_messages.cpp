#include "gridex/control/control_messages.h"

#include "gridex/control/unit_of_work.h"

#include <utility>
#include <vector>

#include "db/transaction.h"
#include "dw/data_store.h"
#include "services/nv_misc.h"
#include "ui/prompter.h"

using namespace Qt::StringLiterals;

namespace gridex {

QString databaseErrorCode(long sqldbcode)
{
    if (sqldbcode == rt::Transaction::DuplicateKeyCode)
        return u"SYS0000004"_s;
    // The data is fine: the step could not be done, and can be tried again.
    if (sqldbcode == rt::Transaction::ConnectionLostCode)
        return u"SYS0000001"_s;
    return u"SYS0000010"_s;
}

QString databaseErrorText(const QString &sqlerrtext, const QString &sqlsyntax)
{
    const QString text = sqlerrtext.trimmed();
    const bool stopped = text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?');
    return u"\r\n"_s.repeated(11) + u'\r' + text + (stopped ? u""_s : u"."_s) + u" The SQL Code is "_s + sqlsyntax;
}

QString databaseErrorAdvice(long sqldbcode, bool rowChanged)
{
    if (rowChanged)
        return u"Read the record again to see the other user's change, then make yours again and save."_s;
    if (rt::Transaction::isDiskFull(sqldbcode))
        return u"Free some space on the disk that holds the database, then save again."_s;
    if (sqldbcode == rt::Transaction::ConnectionLostCode)
        return u"Save again once the database can be reached: the program connects to it again by itself."_s;
    return {};
}

namespace {
struct HeldMessage
{
    QString code, extra, advice;
};
std::vector<HeldMessage> g_held;
} // namespace

void showDatabaseError(long sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, bool rowChanged)
{
    HeldMessage message{databaseErrorCode(sqldbcode), databaseErrorText(sqlerrtext, sqlsyntax),
                        databaseErrorAdvice(sqldbcode, rowChanged)};
    if (UnitOfWork::holdsMessages()) {
        g_held.push_back(std::move(message));
        return;
    }
    showMessage(message.code, message.extra, message.advice);
}

void showHeldMessages()
{
    const std::vector<HeldMessage> held = std::exchange(g_held, {});
    for (const HeldMessage &m : held)
        showMessage(m.code, m.extra, m.advice);
}

void showMessage(const QString &code, const QString &extra, const QString &advice)
{
    if (gnv_misc)
        gnv_misc->msgbox_advice(code, 0, {extra}, advice);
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
