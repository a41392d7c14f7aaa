#include "gridex/control/control_messages.h"

#include "gridex/control/unit_of_work.h"

#include <QDebug>
#include <utility>
#include <vector>

#include "db/transaction.h"
#include "dw/data_store.h"
#include "services/nv_misc.h"
#include "ui/edit_mask.h"
#include "ui/item_text.h"
#include "ui/prompter.h"
#include "ui/typed_line.h"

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

QString databaseErrorText(const QString &sqlerrtext)
{
    const QString text = sqlerrtext.trimmed();
    const bool stopped = text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?');
    return u"\r\n"_s.repeated(11) + u'\r' + text + (stopped ? u""_s : u"."_s);
}

QString databaseErrorAdvice(long sqldbcode, bool rowChanged)
{
    if (rowChanged)
        return u"Read the record again to see the other user's change, then make yours again and save."_s;
    return nv_misc::failure_advice(sqldbcode);
}

namespace {
struct HeldMessage
{
    QString code;
    long sqldbcode = 0;
    QString detail, advice;
    QString stored; // what the failure left stored, once told
    bool told = false;
};
std::vector<HeldMessage> g_held;

void showFailure(const HeldMessage &m)
{
    if (gnv_misc)
        gnv_misc->msgbox_failure(m.code, m.sqldbcode, m.detail, m.stored, m.advice);
    else
        rt::MessageBox(m.code, (m.stored + u'\n' + m.detail).trimmed(), rt::MessageIcon::StopSign);
}
} // namespace

void showDatabaseError(long sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, bool rowChanged)
{
    // The statement tells the person at the box nothing they could act on; whoever looks after
    // the program finds it on the error output, beside the database's own words.
    if (!sqlsyntax.trimmed().isEmpty())
        qWarning().noquote() << u"database error %1: %2\n  statement: %3"_s.arg(sqldbcode).arg(sqlerrtext.trimmed(),
                                                                                               sqlsyntax.trimmed());
    HeldMessage message{databaseErrorCode(sqldbcode), sqldbcode, databaseErrorText(sqlerrtext),
                        databaseErrorAdvice(sqldbcode, rowChanged)};
    if (UnitOfWork::holdsMessages()) {
        g_held.push_back(std::move(message));
        return;
    }
    showFailure(message);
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
    for (const HeldMessage &m : held)
        showFailure(m);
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

namespace {

// What a field takes, as its refusal names it: a masked field what its mask takes (a date in a
// date and time column that shows and takes the date alone), another its column's type.
QString kindTaken(const rt::ColumnDef &c)
{
    if (c.edit.kind == rt::EditStyleKind::EditMask) {
        switch (rt::EditMask(c.edit.mask).kind()) {
        case rt::EditMask::Kind::Date: return u"date"_s;
        case rt::EditMask::Kind::Time: return u"time"_s;
        case rt::EditMask::Kind::DateTime: return u"date and time"_s;
        case rt::EditMask::Kind::Number:
        case rt::EditMask::Kind::Text: break;
        }
    }
    switch (c.type) {
    case rt::ValueType::Decimal:
    case rt::ValueType::Long: return u"number"_s;
    case rt::ValueType::Date: return u"date"_s;
    case rt::ValueType::Time: return u"time"_s;
    case rt::ValueType::DateTime: return u"date and time"_s;
    default: return u"value"_s;
    }
}

} // namespace

void showCodeNotFound(const QString &label, const QString &typed)
{
    showMessage(u"SYS0000007"_s, QStringList{label, u"'%1'"_s.arg(typed)});
}

void showInvalidValue(const rt::DataStore &store, const QString &column, const QString &text)
{
    const rt::Definition &definition = store.definition();
    const QString label = definition.columnLabel(column);
    const int at = definition.columnIndex(column);
    const rt::ColumnDef *def = at >= 0 ? &definition.columns[size_t(at)] : nullptr;
    // A code of a list that takes no editing is told as any code that names nothing is.
    if (def && def->edit.kind == rt::EditStyleKind::DropDownDataWindow && !def->edit.allowEdit) {
        showCodeNotFound(label, text);
        return;
    }
    // A line break or a tab pasted into a code: told by what the pasted text holds.
    if (const bool lineBreak = rt::hasLineBreak(text); lineBreak || rt::hasTab(text)) {
        rt::MessageBox(u"Invalid Value"_s,
                       u"%1 takes a code on one line, and the text pasted into it holds %2. Correct %1 or clear it: "
                       u"nothing is saved with this value."_s.arg(label, lineBreak ? u"a line break"_s : u"a tab"_s),
                       rt::MessageIcon::Exclamation);
        return;
    }
    // The text is not quoted: it may be a password, and its length is what is wrong with it.
    if (def && rt::tooLongText(*def, text)) {
        rt::MessageBox(u"Invalid Value"_s,
                       u"%1 takes at most %2 characters, and the text typed has %3. Shorten %1 or clear it: nothing "
                       u"is saved with this value."_s.arg(label)
                           .arg(rt::textLimit(*def))
                           .arg(text.size()),
                       rt::MessageIcon::Exclamation);
        return;
    }
    // A code that reads as its column's value is refused because no master row has it: told
    // as the save tells it (uo_dw::tellUnknownCode), with the field and the code.
    if (def && !def->codeOf.text.trimmed().isEmpty() && rt::valueFromText(*def, text)) {
        showCodeNotFound(label, text);
        return;
    }
    // The text stays in the field, and nothing goes on with the value the field held before.
    const QString correct = u"Correct %1 or clear it: nothing is saved with this value."_s.arg(label);
    QString why = u"\"%1\" is not a valid value for %2."_s.arg(text, label);
    if (const int index = definition.columnIndex(column); index >= 0) {
        const rt::ColumnDef &c = definition.columns[size_t(index)];
        const QString kind = kindTaken(c);
        if (kind == u"number"_s && !rt::Decimal::commasAtThousands(text))
            why = u"\"%1\" is not a valid number for %2: a comma goes only where the thousands begin (1,234.50)."_s.arg(
                text, label);
        else if (rt::tooLargeFigure(c, text))
            why = u"\"%1\" is larger than the largest amount %2 takes, %3."_s.arg(text, label,
                                                                                  rt::largestFigureText(c));
        else if (const int places = rt::placesExceeded(c, text); places >= 0)
            why = u"\"%1\" has more decimal places than %2 takes (%3)."_s.arg(text, label).arg(places);
        else
            why = u"\"%1\" is not a valid %2 for %3."_s.arg(text, kind, label);
    }
    rt::MessageBox(u"Invalid Value"_s, why + u' ' + correct, rt::MessageIcon::Exclamation);
}

} // namespace gridex
