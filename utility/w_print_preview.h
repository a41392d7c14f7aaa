#pragma once
// The report preview window. Opened (OpenWithParm) with a str_pass_rpt: s_dw names a report
// definition, which is retrieved through sqlca with the arguments it declares, filled from the
// record in order: every date, time or datetime argument takes the next of dt_from and dt_to;
// any other argument takes s_param1 (a document number or a selection). The pages are shown
// with the report engine's preview, which prints and saves them as PDF.
//
// Every printout is signed here, whatever report it shows: the texts t_company_name,
// t_printed_by and t_printed_on, where the definition has them, take the company's name as
// stored, the signed-in user and the date and time of printing. The window is titled with the
// report's title (and a document's number).
//
// One preview at a time: opening another closes the one that is open, so the last report
// printed is the one on show. A report that cannot be shown is reported and the window
// closes. A print or save that fails is said in a message box, and so is what one the user
// stopped wrote. Esc closes it.
#include "dw/data_store.h"
#include "services/str_pass_rpt.h"
#include "ui/window.h"

#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

namespace rt {
class ReportPreview;
} // namespace rt

class w_print_preview : public rt::Window
{
    Q_OBJECT

public:
    w_print_preview();
    ~w_print_preview() override;

    long open() override;
    long key(long keycode, long keyflags) override;

    // The preview window that is open; null when there is none.
    static w_print_preview *current();
    // Shows `request` in a new preview (over `opener` when given), closing the one open.
    static void uf_show(const str_pass_rpt &request, QWidget *opener = nullptr);

    // What `def` is retrieved with from `parm` (see above); nullopt, and `error`, when it
    // declares more arguments than the record can fill.
    static std::optional<std::vector<rt::Value>> retrievalArguments(const rt::Definition &def, const str_pass_rpt &parm,
                                                                    QString *error);

    rt::ReportPreview &preview() { return *m_preview; }
    // The request shown.
    const str_pass_rpt &request() const { return m_request; }
    // The report's rows as retrieved.
    const rt::DataStore &report() const { return m_report; }

private:
    bool showReport(const str_pass_rpt &parm, QString *error);
    void fillPrintedTexts();

    rt::ReportPreview *m_preview;
    str_pass_rpt m_request;
    rt::DataStore m_report;
    static QPointer<w_print_preview> s_current;
};
