#include "services/nv_misc.h"

#include "services/coded_messages.h"
#include "services/failure_kept.h"

#include "core/datetime.h"
#include "core/program_folder.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "ui/data_window.h"
#include "ui/prompter.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>
#include <optional>
#include <sodium.h>
#include <utility>

using namespace Qt::StringLiterals;

std::unique_ptr<nv_misc> gnv_misc;

namespace services {
namespace {
QString g_failureKept;
}

QString failureKept()
{
    return g_failureKept;
}

QString setFailureKept(const QString &kept)
{
    return std::exchange(g_failureKept, kept);
}
} // namespace services

namespace {

bool isMessageCode(const QString &text)
{
    static const QRegularExpression code(u"^SYS\\d{7}$"_s);
    return code.match(text).hasMatch();
}

rt::MessageButtons buttonSet(int buttons)
{
    switch (buttons) {
    case 2: return rt::MessageButtons::YesNo;
    case 3: return rt::MessageButtons::YesNoCancel;
    default: return rt::MessageButtons::OK;
    }
}

// Text kept in char columns comes back with the blanks that filled it.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

nv_misc::nv_misc(rt::Transaction &a_sqlca, PasswordCost a_cost) : m_sqlca(a_sqlca), m_cost(a_cost)
{
    // Safe to call again; a failure shows later as every hash failing.
    if (sodium_init() < 0)
        qWarning("libsodium could not be initialised: passwords cannot be hashed");
}

int nv_misc::msgbox(const QString &a_s_code)
{
    return showCoded(a_s_code, 0, {});
}

int nv_misc::msgbox(const QString &a_s_code, int a_i_buttons)
{
    return showCoded(a_s_code, a_i_buttons, {});
}

int nv_misc::msgbox(const QString &a_s_code, int a_i_buttons, const QString &a_s_extra)
{
    return showCoded(a_s_code, a_i_buttons, {a_s_extra});
}

int nv_misc::msgbox(const QString &a_s_code, int a_i_buttons, const QString &a_s_extra, const QString &a_s_extra2)
{
    return showCoded(a_s_code, a_i_buttons, {a_s_extra, a_s_extra2});
}

int nv_misc::showCoded(const QString &code, int buttons, const QStringList &extras)
{
    // "SYS0000001" is the message of a failed statement: right after one that failed for a
    // known cause (the unit of work's rollback keeps its result), it tells that cause the way
    // every other message of it does, with the database's text below rather than first.
    if (code == u"SYS0000001"_s && buttons == 0 && m_sqlca.SQLCode() == -1) {
        const long cause = m_sqlca.databaseCode();
        if (!failure_cause(cause).isEmpty()) {
            const QString detail = m_sqlca.SQLErrText().trimmed();
            QStringList rest;
            for (const QString &extra : extras) {
                if (extra.trimmed() != detail)
                    rest << extra;
            }
            const QString kept = services::failureKept();
            return show(code, 0, rest, 1, failure_advice(cause),
                        {failure_cause(cause), kept.isEmpty() ? u"Nothing of this step was saved."_s : kept, detail});
        }
    }
    return show(code, buttons, extras);
}

int nv_misc::msgbox_failure(const QString &a_s_code, long a_l_database_code, const QString &a_s_detail,
                            const QString &a_s_kept, const QString &a_s_what_to_do)
{
    const QString advice = a_s_what_to_do.isEmpty() ? failure_advice(a_l_database_code) : a_s_what_to_do;
    return show(a_s_code, 0, {}, 1, advice, {failure_cause(a_l_database_code), a_s_kept, a_s_detail});
}

QString nv_misc::failure_cause(long a_l_database_code)
{
    if (a_l_database_code == rt::Transaction::BusyCode)
        return u"Another program was using the database and did not let go of it in time."_s;
    if (a_l_database_code == rt::Transaction::ConnectionLostCode)
        return u"The connection to the database was lost."_s;
    if (rt::Transaction::isDiskFull(a_l_database_code))
        return u"The disk that holds the database is full."_s;
    if (a_l_database_code == rt::Transaction::FigureTooLargeCode)
        return u"A balance, a stock on hand or a total would be larger than the largest amount kept."_s;
    return {};
}

QString nv_misc::failure_advice(long a_l_database_code)
{
    if (a_l_database_code == rt::Transaction::BusyCode)
        return u"Wait a moment, then try again."_s;
    if (a_l_database_code == rt::Transaction::ConnectionLostCode)
        return u"Try again once the database can be reached: the program connects to it again by itself."_s;
    if (rt::Transaction::isDiskFull(a_l_database_code))
        return u"Free some space on the disk that holds the database, then try again."_s;
    if (a_l_database_code == rt::Transaction::FigureTooLargeCode)
        return u"Lower the amounts or quantities that add up to it (several smaller documents, or a "
               u"payment first), then save or post again."_s;
    return {};
}

int nv_misc::msgbox_default_no(const QString &a_s_code, int a_i_buttons)
{
    return show(a_s_code, a_i_buttons, {}, 2);
}

int nv_misc::msgbox_advice(const QString &a_s_code, int a_i_buttons, const QStringList &a_s_extras,
                           const QString &a_s_what_to_do)
{
    return show(a_s_code, a_i_buttons, a_s_extras, 1, a_s_what_to_do);
}

int nv_misc::msgbox_refusal(const QString &a_s_text, const QStringList &a_s_extras)
{
    return show(a_s_text, 0, a_s_extras, 1, {}, {}, true);
}

int nv_misc::msgbox_zero_or_more(const QString &a_s_label)
{
    return msgbox_advice(u"SYS0000011"_s, 0, {a_s_label}, u"Enter zero or more, then save again."_s);
}

namespace {

// Words begun with a capital letter and ended by a stop.
QString sentence(QString words)
{
    if (!words.isEmpty())
        words.front() = words.front().toUpper();
    if (!words.isEmpty() && !QStringView(u".!?").contains(words.back()))
        words += u'.';
    return words;
}

} // namespace

int nv_misc::show(const QString &codeOrText, int buttons, const QStringList &extras, int defaultButton,
                  const QString &advice, const Failure &failure, bool refusal)
{
    rt::Question question;
    question.buttons = buttonSet(buttons);
    question.defaultButton = std::min(defaultButton, rt::buttonCount(question.buttons));
    question.icon = question.buttons == rt::MessageButtons::OK ? rt::MessageIcon::Information
                                                               : rt::MessageIcon::Question;
    question.extras = extras;
    if (!failure.detail.isEmpty())
        question.extras << failure.detail;
    if (!failure.kept.isEmpty())
        question.extras << failure.kept;

    QString whatToDo;
    if (isMessageCode(codeOrText)) {
        const MessageText found = lookupMessage(codeOrText);
        question.code = codeOrText;
        question.title = codeOrText;
        // Without its row the code itself is all there is to show; it still names the case.
        question.text = found.found && !found.message.isEmpty() ? found.message : codeOrText;
        whatToDo = advice.isEmpty() ? found.whatToDo : advice;
    } else {
        question.title = u"Ludmox"_s;
        question.text = codeOrText;
    }
    if (!failure.cause.isEmpty())
        question.text = failure.cause;
    // A question takes the answers typed ahead of it; a refusal or a failure, shown with its
    // icon, none (ui/prompter.h).
    if (question.buttons == rt::MessageButtons::OK) {
        const services::MessageKind kind = question.code.isEmpty() ? services::MessageKind::Notice
                                                                   : services::messageKind(question.code);
        if (!failure.cause.isEmpty() || kind == services::MessageKind::Failure)
            question.icon = rt::MessageIcon::StopSign;
        else if (refusal || kind == services::MessageKind::Refusal)
            question.icon = rt::MessageIcon::Exclamation;
    }
    // Callers pad some extras with line breaks for a layout of their own; here each extra
    // simply takes a line.
    QStringList lines;
    for (const QString &extra : extras) {
        if (const QString line = extra.trimmed(); !line.isEmpty())
            lines << line;
    }
    // "This value is missing or too small:" with no field named after it.
    if (lines.isEmpty() && !question.code.isEmpty() && question.text.endsWith(u':'))
        question.text.back() = u'.';
    if (!failure.kept.isEmpty())
        lines << failure.kept;
    for (const QString &line : std::as_const(lines))
        question.text += u'\n' + line;
    if (!whatToDo.isEmpty())
        question.text += u"\n\n"_s + whatToDo;
    // The database's own words last: what happened, what was kept and what to do come first.
    // Told for a cause that is not the data, they read as a sentence of their own, as the rest.
    if (const QString detail = failure.detail.trimmed(); !detail.isEmpty())
        question.text += u"\n\n"_s + (failure.cause.isEmpty() ? detail : sentence(detail));
    return rt::prompter().ask(question);
}

bool nv_misc::connectReader(rt::Transaction &reader) const
{
    if (!m_sqlca.isConnected())
        return false;
    // A connection of its own, so that the caller's statement result and open transaction
    // stay as they are; it opens the same database, on the file or on the server.
    reader.useSettingsOf(m_sqlca);
    return reader.connect() == 0;
}

bool nv_misc::keep_message_texts()
{
    rt::Transaction reader;
    if (!connectReader(reader))
        return false;
    std::optional<QSqlQuery> rows = reader.query(u"SELECT s_message_code, s_message, s_what_to_do FROM messages"_s);
    if (!rows)
        return false;
    while (rows->next())
        m_texts.insert(rows->value(0).toString().trimmed().toUpper(),
                       {rows->value(1).toString().trimmed(), rows->value(2).toString().trimmed(), true});
    return true;
}

nv_misc::MessageText nv_misc::lookupMessage(const QString &code)
{
    const QString key = code.toUpper();
    // Read afresh where it can be, so that a text changed meanwhile shows.
    rt::Transaction reader;
    QVariantList row;
    const int read = connectReader(reader) ? reader.selectInto(u"SELECT s_message, s_what_to_do FROM messages "
                                                               u"WHERE s_message_code = ?"_s,
                                                               {code}, row)
                                           : -1;
    if (read == -1)
        return m_texts.value(key);
    if (read == 100) {
        m_texts.remove(key);
        return {};
    }
    const MessageText text{row.value(0).toString().trimmed(), row.value(1).toString().trimmed(), true};
    m_texts.insert(key, text);
    return text;
}

int nv_misc::execute_sql(const QString &a_s_sql)
{
    if (m_sqlca.inTransaction() || m_sqlca.AutoCommit())
        return m_sqlca.executeImmediate(a_s_sql);
    // Nothing of the caller's is pending, so committing statement by statement commits only
    // this text; switching AutoCommit on and off again keeps the statement's own result.
    if (m_sqlca.setAutoCommit(true) != 0)
        return -1;
    const int result = m_sqlca.executeImmediate(a_s_sql);
    m_sqlca.setAutoCommit(false);
    return result;
}

int nv_misc::convert_file_to_array(const QString &a_s_file, const QString &a_s_delimiter, QStringList &a_s_array)
{
    a_s_array.clear();
    QFile file(rt::ProgramFolder::resolve(a_s_file));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromUtf8(file.readAll());
    if (text.isEmpty())
        return 0;
    a_s_array = a_s_delimiter.isEmpty() ? QStringList{text} : text.split(a_s_delimiter);
    // A file that ends with the delimiter (and a line break) holds no statement after it.
    if (a_s_array.size() > 1 && a_s_array.constLast().trimmed().isEmpty())
        a_s_array.removeLast();
    return int(a_s_array.size());
}

QString nv_misc::get_company_name(const QString &a_s_company_code)
{
    QVariantList row;
    if (m_sqlca.selectInto(u"SELECT s_company_name FROM company WHERE s_company_code = ?"_s, {a_s_company_code}, row)
        != 0)
        return {};
    return withoutTrailingBlanks(row.value(0).toString());
}

QDateTime nv_misc::get_date_time()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTime time = now.time();
    return QDateTime(now.date(), QTime(time.hour(), time.minute(), time.second()));
}

QDateTime nv_misc::get_first_day_of_month(const QDateTime &a_dt_date)
{
    if (!a_dt_date.isValid())
        return {};
    return QDateTime(rt::monthFirstDay(a_dt_date.date()), QTime(0, 0));
}

QDateTime nv_misc::get_last_day_of_month(const QDateTime &a_dt_date)
{
    if (!a_dt_date.isValid())
        return {};
    return QDateTime(rt::monthLastDay(a_dt_date.date()), QTime(0, 0));
}

QString nv_misc::uf_update_last_transaction_no(rt::DataWindow &a_dw_header, rt::DataWindow &a_dw_detail,
                                               const QString &a_s_form_name, const QString &a_s_column,
                                               bool a_b_set_detail)
{
    if (a_dw_header.RowCount() < 1)
        return {};
    const auto status = a_dw_header.store().getItemStatus(1, 0, rt::Buffer::Primary);
    const bool stored = status && (*status == rt::RowStatus::NotModified || *status == rt::RowStatus::DataModified);
    QString number;
    if (stored) {
        number = withoutTrailingBlanks(a_dw_header.GetItemString(1, a_s_column).toString());
    } else {
        // Joining the caller's unit of work: the draw is committed or rolled back with the save.
        if (!m_sqlca.AutoCommit() && !rt::UnitOfWork::lockOpenWork(m_sqlca))
            return {};
        number = get_next_tran_no(a_s_form_name, false, true, a_dw_header, a_s_column);
    }
    if (number.isEmpty())
        return {};
    const auto fill = [&](rt::DataWindow &dw) {
        for (int row = 1; row <= dw.RowCount(); ++row) {
            if (withoutTrailingBlanks(dw.GetItemString(row, a_s_column).toString()) != number)
                dw.SetItem(row, a_s_column, rt::Value(number));
        }
    };
    fill(a_dw_header);
    if (a_b_set_detail)
        fill(a_dw_detail);
    return number;
}

QString nv_misc::uf_give_final_number(rt::DataWindow &a_dw_header, rt::DataWindow &a_dw_detail,
                                      const QString &a_s_form_name, const QString &a_s_column)
{
    if (!rt::UnitOfWork::lockOpenWork(m_sqlca)) {
        rt::UnitOfWork::giveBack(m_sqlca);
        return {};
    }
    const QString number = get_next_tran_no(a_s_form_name, true, false, a_dw_header, a_s_column);
    if (number.isEmpty()) {
        rt::UnitOfWork::giveBack(m_sqlca);
        return {};
    }
    const auto stamp = [&](rt::DataWindow &dw, int row) {
        const rt::Value current = dw.GetItemString(row, a_s_column);
        if (current.isNull() || current.toString() != number)
            dw.SetItem(row, a_s_column, rt::Value(number));
    };
    stamp(a_dw_header, a_dw_header.GetRow());
    for (int row = 1; row <= a_dw_detail.RowCount(); ++row)
        stamp(a_dw_detail, row);
    if (!store_final_number(a_s_form_name, number)) {
        rt::UnitOfWork::giveBack(m_sqlca);
        return {};
    }
    return number;
}

int nv_misc::accepttext(rt::DataWindow &a_dw)
{
    return a_dw.AcceptText();
}
