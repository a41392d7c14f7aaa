#pragma once
// Shared by the payables form's tests: the sheet fixture's database and frame with a few
// payees, accounts and banks, the form opened as a bookkeeper opens it, and helpers that type
// into it, answer its questions and read back what is stored.
#include "core/events.h"
#include "posting/ledger_controls.h"
#include "posting/testing/books_check.h"
#include "posting/testing/planted_postings.h"
#include "services/app_globals.h"
#include "testing/data_window_driver.h"
#include "testing/qt_printers.h"
#include "transaction/payables/w_misc_payables_entry.h"
#include "ui/menu.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace payablestest {

using namespace Qt::StringLiterals;

class PayablesFixture : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        gs_back_color = u"14408667"_s;
        exec({
            u"INSERT INTO misc_payables_master (s_misc_ap_code, s_description) VALUES"
            " ('P001', 'City Water District'), ('P002', 'Power Cooperative')"_s,
            u"INSERT INTO accounts (s_account_code, s_account_title) VALUES"
            " ('5010', 'Rent expense'), ('5020', 'Power expense'), ('5030', 'Water expense')"_s,
            u"INSERT INTO bank (s_bank_code, s_bank_name) VALUES ('B01', 'First Savings Bank'),"
            " ('B02', 'Harbour Trust')"_s,
        });
        openBooks();
    }
    void TearDown() override
    {
        // Every posting test ends with the books check.
        posting::testing::expectBooksHold(books());
        sheet.clear();
        SheetFixture::TearDown();
        gs_back_color.clear();
    }

    // Opens the form from the frame, as the menu does, and lets its posted events run.
    w_misc_payables_entry *open()
    {
        sheet = openSheet<w_misc_payables_entry>(u"w_misc_payables_entry"_s);
        rt::Yield();
        return sheet;
    }

    // Types `text` into the column of the row and leaves the field with Tab, as a bookkeeper
    // does.
    void type(uo_dw &control, int row, const QString &column, const QString &text)
    {
        control.SetFocus();
        control.SetRow(row);
        control.SetColumn(column);
        rt::testing::typeText(control, text);
        rt::testing::pressKey(control, Qt::Key_Tab);
        rt::Yield();
    }
    // The header fields validation asks for, typed into the new form.
    void fillHeader(const QString &payee = u"P001"_s, const QString &formNo = u"OR-1187"_s,
                    const QString &terms = u"30 days"_s)
    {
        type(*sheet->dw_2, 1, u"s_misc_ap_code"_s, payee);
        type(*sheet->dw_2, 1, u"s_ref_form_no"_s, formNo);
        type(*sheet->dw_2, 1, u"s_terms"_s, terms);
    }
    // Account lines typed into the form: each an account code and an amount.
    void fillLines(const QList<QStringList> &lines)
    {
        for (int i = 0; i < lines.size(); ++i) {
            if (sheet->dw_1->RowCount() < i + 1)
                sheet->ue_insert();
            type(*sheet->dw_1, i + 1, u"s_account_code"_s, lines[i][0]);
            type(*sheet->dw_1, i + 1, u"d_amount"_s, lines[i][1]);
        }
    }

    // A stored document with its account lines (account, amount); its total is their sum.
    void storeDocument(const QString &number, const QString &status, const QList<QStringList> &lines,
                       const QString &payee = u"P001"_s)
    {
        QStringList sql{u"INSERT INTO misc_payables_hdr (s_tran_no, s_misc_ap_code, dt_date, s_ref_form_no, "
                        "s_remarks, s_terms, d_total_amount, s_prepared_by, c_status) VALUES "
                        "('%1', '%2', '2024-06-03 09:15:00', 'OR-55', 'june rent', '15 days', 0, 'ann', '%3')"_s.arg(
                            number, payee, status)};
        for (const QStringList &l : lines) {
            sql << u"INSERT INTO misc_payables_dtl (s_tran_no, s_account_code, d_amount) VALUES ('%1', '%2', %3)"_s.arg(
                number, l[0], l[1]);
        }
        sql << u"UPDATE misc_payables_hdr SET d_total_amount = (SELECT COALESCE(SUM(d_amount), 0) "
               "FROM misc_payables_dtl WHERE s_tran_no = '%1') WHERE s_tran_no = '%1'"_s.arg(number);
        exec(sql);
        // A closed document stands with the payables its posting writes.
        if (status == u"CL")
            exec(posting::testing::plantedPayables(
                number, u"MPE"_s,
                u"SELECT ROW_NUMBER() OVER (ORDER BY d.s_account_code) AS i_no, h.s_tran_no AS s_ref_tran_no, "
                "h.s_misc_ap_code AS s_supplier_code, h.dt_date, d.d_amount, h.s_ref_form_no AS s_ref_rcv_no, "
                "d.s_account_code FROM misc_payables_hdr h JOIN misc_payables_dtl d ON d.s_tran_no = h.s_tran_no "
                "WHERE h.s_tran_no = '%1'"_s.arg(number),
                posting::testing::SupplierBalance::Kept));
    }

    // From here on every question is answered by its code (1 unless the map says otherwise).
    void answerByCode(const std::map<QString, int> &buttons = {})
    {
        for (int i = 0; i < 200; ++i) {
            user.prompter().answer([buttons](const rt::Question &q) {
                const auto it = buttons.find(q.code);
                return it == buttons.end() ? 1 : it->second;
            });
        }
    }

    // The books as every posting test checks them.
    QStringList books()
    {
        return posting::testing::booksCheck(
            db.transaction(), {{u"misc_payables_hdr"_s, u"accounts_payable"_s, u"MPE"_s, u"d_total_amount"_s}},
            openings);
    }
    // The stock and balances the test's data begins with, which its postings must then move
    // together with their rows; a test that lays more data of its own takes them again.
    void openBooks() { openings = posting::testing::openingFigures(db.transaction()); }
    posting::testing::Openings openings;
    // Everything a save, a posting or a deletion may change, as stored.
    QStringList stored()
    {
        QStringList all;
        all << rows(u"SELECT * FROM misc_payables_hdr ORDER BY 1"_s)
            << rows(u"SELECT * FROM misc_payables_dtl ORDER BY 1, 2"_s)
            << rows(u"SELECT * FROM misc_payables_pay_dtl ORDER BY 1, 2"_s)
            << rows(u"SELECT * FROM accounts_payable ORDER BY 1, 2"_s)
            << rows(u"SELECT s_form_name, s_last_tran_no FROM transaction_parameter ORDER BY 1"_s);
        return all;
    }

    QString header(const QString &column) { return text(*sheet->dw_2, 1, column); }
    static QString text(const uo_dw &control, int row, const QString &column)
    {
        const rt::Value v = control.GetItemString(row, column);
        return v.isNull() ? u"null"_s : v.toString();
    }

    QPointer<w_misc_payables_entry> sheet;
};

} // namespace payablestest
