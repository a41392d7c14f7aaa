/*
 * Turns a report request into pages in a popup window. open() takes the request from the message
 * object and gives it to showReport(), which loads the definition, matches its arguments,
 * retrieves the rows, fills the signing texts and hands a layout run to the preview control. An
 * error comes back as a string that open() shows before it closes the window. s_current holds the
 * preview on show and moves to a new window after that window's report has succeeded.
 */
#include "utility/w_print_preview.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "core/message.h"
#include "db/transaction.h"
#include "dw/display_format.h"
#include "report/report_layout.h"
#include "report/report_preview.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass_rpt.h"
#include "ui/class_registry.h"
#include "ui/prompter.h"
#include "ui/window_open.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_print_preview)

QPointer<w_print_preview> w_print_preview::s_current;

namespace {

// Ignores case in the names. fillPrintedTexts() asks this first, so a definition without one of
// the signing texts is left as it is.
bool hasText(const rt::Definition &def, const QString &name)
{
    for (const rt::TextDef &t : def.texts) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A report names its document (a number, and no period) or a period; only a document's number
// tells one printout from the next: a period report's selection is a code the reader never sees.
bool isDocumentReport(const rt::Definition &def)
{
    // A single date, time or datetime argument makes it a period report. A definition with no
    // arguments counts as a document report.
    for (const rt::ArgumentDef &a : def.arguments) {
        if (a.type == rt::ValueType::Date || a.type == rt::ValueType::DateTime || a.type == rt::ValueType::Time)
            return false;
    }
    return true;
}

} // namespace

w_print_preview::w_print_preview() : m_preview(new rt::ReportPreview(this))
{
    setKind(rt::WindowKind::Popup);
    setTitle(tr("Print Preview"));
    Resize(3400, 2800);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview);
    // Title() is read when the signal arrives, not here, so the box carries the title showReport()
    // has set by then.
    connect(m_preview, &rt::ReportPreview::failed, this,
            [this](const QString &message) { rt::MessageBox(Title(), message, rt::MessageIcon::StopSign); });
    connect(m_preview, &rt::ReportPreview::stopped, this,
            [this](const QString &message) { rt::MessageBox(Title(), message, rt::MessageIcon::Information); });
}

w_print_preview::~w_print_preview()
{
    // The preview may still be laying out the report's rows: it goes before they do.
    delete m_preview;
}

// Closing a window does not reset s_current in this code; the validity check is what turns a
// closed preview into null.
w_print_preview *w_print_preview::current()
{
    return rt::IsValid(s_current) ? s_current.data() : nullptr;
}

void w_print_preview::uf_show(const str_pass_rpt &request, QWidget *opener)
{
    // Here the old preview is closed before the new request is tried, whereas open() closes it
    // after the new report has succeeded.
    if (w_print_preview *open = current())
        open->Close();
    QPointer<rt::Window> preview;
    rt::OpenWithParm(preview, QVariant::fromValue(request), u"w_print_preview"_s, opener);
}

std::optional<std::vector<rt::Value>> w_print_preview::retrievalArguments(const rt::Definition &def,
                                                                          const str_pass_rpt &parm, QString *error)
{
    // Fields are matched by type and position, not by argument name: date, string, date gives
    // dt_from, s_param1, dt_to. A third date or a second argument of another type finds no field
    // left and is refused.
    const QDateTime dates[] = {parm.dt_from, parm.dt_to};
    size_t datesUsed = 0;
    bool selectionUsed = false;
    std::vector<rt::Value> arguments;
    for (const rt::ArgumentDef &a : def.arguments) {
        const bool isDate = a.type == rt::ValueType::Date || a.type == rt::ValueType::DateTime
                            || a.type == rt::ValueType::Time;
        if (isDate) {
            if (datesUsed == std::size(dates)) {
                *error = tr("The report %1 asks for more than two dates.").arg(def.name);
                return std::nullopt;
            }
            // An unset date still takes its place, as a null, so the values stay in step with the
            // declared arguments.
            const QDateTime &d = dates[datesUsed++];
            arguments.push_back(d.isValid() ? rt::Value(d) : rt::Value::null(rt::ValueType::DateTime));
        } else {
            if (selectionUsed) {
                *error = tr("The report %1 asks for more than one document number or selection.").arg(def.name);
                return std::nullopt;
            }
            selectionUsed = true;
            // A null selection becomes a null value; an empty string that is not null is passed on
            // as a string.
            arguments.push_back(parm.s_param1.isNull() ? rt::Value::null(rt::ValueType::String)
                                                       : rt::Value(parm.s_param1));
        }
    }
    return arguments;
}

long w_print_preview::open()
{
    const QVariant parm = rt::message().objectParm;
    QString error;
    if (!parm.canConvert<str_pass_rpt>())
        error = tr("No report was named for the preview.");
    else
        showReport(parm.value<str_pass_rpt>(), &error);

    if (!error.isEmpty()) {
        rt::MessageBox(tr("Print Preview"), error, rt::MessageIcon::StopSign);
        // Posted, since the window is still inside its own open event here.
        rt::postCall(this, [this] { Close(); });
        return 0;
    }
    // Only now, so a report that fails leaves the one on show alone.
    if (w_print_preview *previous = current(); previous && previous != this)
        previous->Close();
    s_current = this;
    return 0;
}

bool w_print_preview::showReport(const str_pass_rpt &parm, QString *error)
{
    const QString name = parm.s_dw.trimmed();
    if (name.isEmpty()) {
        *error = tr("No report was named for the preview.");
        return false;
    }
    // The definition has to be loaded before the arguments are matched, because they are read from
    // m_report.
    if (!m_report.setDataObject(name)) {
        *error = tr("The report %1 cannot be shown: %2").arg(name, m_report.lastError());
        return false;
    }
    const std::optional<std::vector<rt::Value>> arguments = retrievalArguments(m_report.definition(), parm, error);
    // retrievalArguments() has already put the reason in error.
    if (!arguments)
        return false;
    m_report.setTransaction(&sqlca);
    if (m_report.retrieve(*arguments) < 0) {
        // Named as the user knows it; the database's own words come last, and a cause that is
        // not the report's (a busy database, a lost connection) is told first, as every
        // database failure is.
        const QString known = m_report.definition().title.trimmed();
        const QString shown = known.isEmpty() ? name : known;
        // The database's code counts when sqlca itself reports an error; otherwise 0 is passed to
        // the cause lookup.
        const long code = sqlca.SQLCode() == -1 ? sqlca.databaseCode() : 0;
        if (const QString cause = nv_misc::failure_cause(code); !cause.isEmpty())
            *error = tr("%1\nThe report %2 was not shown.\n\n%3\n\n%4")
                         .arg(cause, shown, nv_misc::failure_advice(code), m_report.lastError());
        else
            *error = tr("The report %1 cannot be read.\n\n%2").arg(shown, m_report.lastError());
        return false;
    }
    m_request = parm;
    // Done before the layout run is made from m_report, so that the first page already carries
    // these texts.
    fillPrintedTexts();
    const rt::Definition &def = m_report.definition();
    // A report titled Invoice with the number 1001 is shown as "Print Preview - Invoice 1001";
    // without a title its name is used. The same title, without the prefix, goes to the preview.
    QString title = def.title.isEmpty() ? name : def.title;
    if (isDocumentReport(def) && !parm.s_param1.trimmed().isEmpty())
        title += u' ' + parm.s_param1.trimmed();
    // A long report shows its first page while the rest is laid out.
    m_preview->setLayout(std::make_unique<rt::LayoutRun>(m_report), title);
    setTitle(tr("Print Preview - %1").arg(title));
    return true;
}

void w_print_preview::fillPrintedTexts()
{
    // gnv_misc may be null. The company's name then comes from gs_company_name, which also serves
    // when the lookup gives nothing, and the time from the local clock.
    QString company = gnv_misc ? gnv_misc->get_company_name(gs_company_code) : QString();
    if (company.isEmpty())
        company = gs_company_name;
    const QDateTime now = gnv_misc ? gnv_misc->get_date_time() : QDateTime::currentDateTime();
    const std::pair<QString, QString> texts[] = {
        {u"t_company_name"_s, company},
        {u"t_printed_by"_s, gs_user_name},
        {u"t_printed_on"_s, rt::formatValue(rt::Value(now), u"mm/dd/yyyy hh:mm AM/PM"_s)},
    };
    for (const auto &[object, text] : texts) {
        // A printout without the company's name on record keeps the line its definition gives.
        if (text.isEmpty() || !hasText(m_report.definition(), object))
            continue;
        // The text goes into a quoted literal where ~ is the escape sign. Tildes are doubled
        // first; the other way round, those added before quotes would be doubled too. A~B's
        // becomes A~~B~'s.
        QString quoted = text;
        quoted.replace(u'~', u"~~"_s).replace(u'\'', u"~'"_s);
        m_report.modify(object + u".text='"_s + quoted + u'\'');
    }
}

long w_print_preview::key(long keycode, long)
{
    // Posted for the same reason as in open(): the handler returns before the window closes.
    if (keycode == rt::key::Escape)
        rt::postCall(this, [this] { Close(); });
    return 0;
}
