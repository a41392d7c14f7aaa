#include "gridex/control/control_messages.h"

#include "gridex/control/unit_of_work.h"

#include <utility>
#include <vector>

#include "db/transaction.h"
#include "dw/data_store.h"
#include "services/nv_misc.h"
#include "ui/item_text.h"
#include "ui/prompter.h"

using namespace Qt::StringLiterals;

namespace gridex {

QString databaseErrorCode(long sqldbcode)
{
    switch (sqldbcode) {
    case rt::Transaction::DuplicateKeyCode: return u"SYS0000004"_s;
    // The data is fine: the step could not be done, and can be tried again.
    case rt::Transaction::BusyCode:
    case rt::Transaction::ConnectionLostCode: return u"SYS0000001"_s;
    default: return u"SYS0000010"_s;
    }
}

QString databaseErrorText(const QString &sqlerrtext, const QString &sqlsyntax)
{
    const QString text = sqlerrtext.trimmed();
    const bool stopped = text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?');
    const QString statement = sqlsyntax.trimmed().isEmpty() ? QString() : u" The SQL Code is "_s + sqlsyntax;
    return u"\r\n"_s.repeated(11) + u'\r' + text + (stopped ? u""_s : u"."_s) + statement;
}

QString databaseErrorAdvice(long sqldbcode, bool rowChanged)
{
    if (rowChanged)
        return u"Read the record again to see the other user's change, then make yours again and save."_s;
    if (rt::Transaction::isDiskFull(sqldbcode))
        return u"Free some space on the disk that holds the database, then save again."_s;
    if (sqldbcode == rt::Transaction::BusyCode)
        return u"Another program is busy with the database. Wait a moment, then save again."_s;
    if (sqldbcode == rt::Transaction::ConnectionLostCode)
        return u"Save again once the database can be reached: the program connects to it again by itself."_s;
    return {};
}

namespace {
struct HeldMessage
{
    QString code, extra, advice;
    QString stored; // what the failure left stored, once told
    bool told = false;
};
std::vector<HeldMessage> g_held;
} // namespace

void showDatabaseError(long sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, bool rowChanged)
{
    // A busy database says nothing about the statement: the data is not at fault.
    const bool busy = sqldbcode == rt::Transaction::BusyCode;
    HeldMessage message{databaseErrorCode(sqldbcode), databaseErrorText(sqlerrtext, busy ? QString() : sqlsyntax),
                        databaseErrorAdvice(sqldbcode, rowChanged)};
    if (UnitOfWork::holdsMessages()) {
        g_held.push_back(std::move(message));
        return;
    }
    showMessage(message.code, message.extra, message.advice);
}

void tellWhatIsStored(const QString &stored)
{
    for (HeldMessage &m : g_held) {
        if (m.told)
            continue;
        m.told = true;
        m.stored = stored.isEmpty() ? u"Nothing was saved."_s : stored;
    }
}

void showHeldMessages()
{
    const std::vector<HeldMessage> held = std::exchange(g_held, {});
    for (const HeldMessage &m : held) {
        QStringList extras{m.extra};
        if (!m.stored.isEmpty())
            extras << m.stored;
        showMessage(m.code, extras, m.advice);
    }
}

void showMessage(const QString &code, const QString &extra, const QString &advice)
{
    showMessage(code, QStringList{extra}, advice);
}

void showMessage(const QString &code, const QStringList &extras, const QString &advice)
{
    if (gnv_misc)
        gnv_misc->msgbox_advice(code, 0, extras, advice);
    else
        rt::MessageBox(code, extras.join(u'\n').trimmed(), rt::MessageIcon::StopSign);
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
        if (rt::tooLargeFigure(c, text)) {
            rt::MessageBox(u"Invalid Value"_s,
                           u"\"%1\" is larger than the largest amount %2 takes, %3. The previous value is kept."_s.arg(
                               text, label, rt::largestFigureText()),
                           rt::MessageIcon::Exclamation);
            return;
        }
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
