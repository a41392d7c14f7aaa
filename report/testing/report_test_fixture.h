#pragma once
// Shared by the report tests: a database with every table the reports read, sqlca connected
// to it, the utility object, a preview opened as the sheets open it, and the preview's pages
// read back from the PDF it saves.
#include "core/events.h"
#include "core/message.h"
#include "report/report_preview.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass_rpt.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"
#include "ui/window_open.h"
#include "utility/w_print_preview.h"

#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace reporttest {

using namespace Qt::StringLiterals;

class ReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        ASSERT_TRUE(dir.isValid());
        rt::testing::pointAt(sqlca, db.path());
        ASSERT_EQ(sqlca.connect(), 0) << qPrintable(sqlca.SQLErrText());
        gnv_misc = std::make_unique<nv_misc>(sqlca, nv_misc::PasswordCost::Minimum);
    }
    void TearDown() override
    {
        if (w_print_preview *open = w_print_preview::current())
            open->closeWithoutQuery();
        rt::Yield();
        gnv_misc.reset();
        sqlca.disconnect(); // rolls back what a test left open
    }

    void given(const QStringList &statements)
    {
        for (const QString &sql : statements)
            ASSERT_NE(sqlca.execute(sql), -1) << qPrintable(sql) << qPrintable(sqlca.SQLErrText());
        ASSERT_EQ(sqlca.commit(), 0) << qPrintable(sqlca.SQLErrText());
    }

    // A stock movement of `item`; `when` is "yyyy-MM-dd hh:mm:ss".
    void movement(const QString &system, int line, const QString &item, const QString &when, const QString &ref,
                  const QString &type, const QString &inOut, const QString &qty)
    {
        given({u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date,"
               " s_ref_tran_no, c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount)"
               " VALUES ('%1', %2, '%3', 'MAIN', '%4', '%5', '%6', '%7', %8, NULL, 1, %8)"_s.arg(system)
                   .arg(line)
                   .arg(item, when, ref, type, inOut, qty)});
    }

    // The preview as a sheet opens it; null when it did not open.
    QPointer<w_print_preview> preview(const str_pass_rpt &request)
    {
        QPointer<rt::Window> w;
        rt::OpenWithParm(w, QVariant::fromValue(request), u"w_print_preview"_s);
        rt::Yield();
        return QPointer<w_print_preview>(qobject_cast<w_print_preview *>(w.data()));
    }

    // The text of the PDF the preview saves, laid out as on paper; nullopt without pdftotext.
    std::optional<QString> pdfText(w_print_preview &w)
    {
        const QString path = dir.filePath(u"report%1.pdf"_s.arg(++m_files));
        w.preview().setFileChooser([path](const QString &, QWidget *) { return path; });
        EXPECT_TRUE(w.preview().saveAsPdf()) << qPrintable(w.preview().lastError());
        const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (tool.isEmpty())
            return std::nullopt;
        QProcess process;
        process.start(tool, {u"-layout"_s, path, u"-"_s});
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return u"pdftotext failed"_s;
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The lines of `text` that hold `needle`, blanks squeezed.
    static QStringList linesWith(const QString &text, const QString &needle)
    {
        QStringList out;
        for (const QString &line : text.split(u'\n')) {
            if (line.contains(needle))
                out << line.simplified();
        }
        return out;
    }

    static QDateTime day(int month, int d, int hour = 0, int minute = 0)
    {
        return QDateTime(QDate(2024, month, d), QTime(hour, minute));
    }

    rt::testing::TestDatabase db;
    rt::ScriptedAnswers user;
    QTemporaryDir dir;

private:
    int m_files = 0;
};

} // namespace reporttest
