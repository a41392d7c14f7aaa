#pragma once
// Shared by the issuance form's tests: the sheet fixture's database and frame with a few
// customers, items with cost layers and a location, app.ini naming the default location, the
// form opened as a clerk opens it from the menu, helpers that type into it, and the books check
// and stored rows read back on a connection of the test's own.
#include "core/events.h"
#include "core/ini_file.h"
#include "core/message.h"
#include "dw/definition_registry.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/testing/books_check.h"
#include "posting/testing/planted_postings.h"
#include "posting/uo_check_inv_qty.h"
#include "posting/uo_update_remaining_inv.h"
#include "services/app_globals.h"
#include "testing/data_window_driver.h"
#include "testing/qt_printers.h"
#include "transaction/issuance/w_issuance_entry.h"
#include "ui/class_registry.h"
#include "ui/menu.h"
#include "ui/prompter.h"
#include "ui/window_open.h"
#include "utility/w_browse.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>

namespace issuancetest {

using namespace Qt::StringLiterals;

// What stands for the masters' add-a-record dialogs where the program is built without them:
// a modal window that hands back what the test's action gives it.
class DialogStandIn : public rt::Window
{
public:
    DialogStandIn() { setKind(rt::WindowKind::Response); }
};

inline const QByteArray kCustomerListStandIn = R"json({
  "name": "dw_customer_browse",
  "sql": "SELECT s_customer_code, s_customer_name, s_customer_type_code, d_balance, d_adv_pay FROM customer",
  "columns": [
    { "name": "s_customer_code", "dbName": "customer.s_customer_code", "type": "char(10)", "heading": "Code", "x": 10, "width": 350 },
    { "name": "s_customer_name", "dbName": "customer.s_customer_name", "type": "char(80)", "heading": "Name", "x": 370, "width": 900 },
    { "name": "s_customer_type_code", "dbName": "customer.s_customer_type_code", "type": "char(10)", "x": 1280, "width": 300 },
    { "name": "d_balance", "dbName": "customer.d_balance", "type": "decimal", "x": 1590, "width": 300 },
    { "name": "d_adv_pay", "dbName": "customer.d_adv_pay", "type": "decimal", "x": 1900, "width": 300 }
  ],
  "bands": { "header": 72, "detail": 72 }
})json";
inline const QByteArray kItemListStandIn = R"json({
  "name": "dw_browse_item",
  "sql": "SELECT s_item_name, s_item_code, s_unit, d_current_unit_cost, d_stock_on_hand FROM item_master",
  "columns": [
    { "name": "s_item_name", "dbName": "item_master.s_item_name", "type": "char(80)", "heading": "Name", "x": 10, "width": 900 },
    { "name": "s_item_code", "dbName": "item_master.s_item_code", "type": "char(10)", "heading": "Code", "x": 920, "width": 350 },
    { "name": "s_unit", "dbName": "item_master.s_unit", "type": "char(5)", "x": 1280, "width": 200 },
    { "name": "d_current_unit_cost", "dbName": "item_master.d_current_unit_cost", "type": "decimal", "x": 1490, "width": 300 },
    { "name": "d_stock_on_hand", "dbName": "item_master.d_stock_on_hand", "type": "decimal", "x": 1800, "width": 300 }
  ],
  "bands": { "header": 72, "detail": 72 }
})json";

// A user who answers each question by its message code (1, Yes or OK, unless told otherwise)
// for as long as the object lives, and notes for each question whether the program held a
// write transaction open while it waited.
class AnswersByCode
{
public:
    explicit AnswersByCode(QHash<QString, int> answers = {}) : m_answers(std::move(answers))
    {
        m_previous = rt::setPrompter(std::make_unique<Box>(*this));
    }
    ~AnswersByCode() { rt::setPrompter(std::move(m_previous)); }
    AnswersByCode(const AnswersByCode &) = delete;
    AnswersByCode &operator=(const AnswersByCode &) = delete;

    // "CODE extra extra" per question, in order.
    QStringList asked;
    // The codes of the questions asked while a write transaction was open.
    QStringList askedUnderLock;
    // Every question, whole, in order; and a look at the form as each is asked.
    QList<rt::Question> questions;
    std::function<void(const rt::Question &)> onAsk;

private:
    class Box : public rt::Prompter
    {
    public:
        explicit Box(AnswersByCode &owner) : m_owner(owner) {}
        int ask(const rt::Question &question) override
        {
            m_owner.asked << (QStringList{question.code} + question.extras).join(u' ');
            m_owner.questions << question;
            if (m_owner.onAsk)
                m_owner.onAsk(question);
            if (sqlca.inTransaction())
                m_owner.askedUnderLock << question.code;
            return m_owner.m_answers.value(question.code, 1);
        }

    private:
        AnswersByCode &m_owner;
    };
    QHash<QString, int> m_answers;
    std::unique_ptr<rt::Prompter> m_previous;
};

class IssuanceFixture : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        gs_back_color = u"14408667"_s;
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"system"_s, u"defaultloc"_s, u"MAIN"_s), 1);
        exec({
            u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES"
            " ('C001', 'Cora Reyes', 100), ('C002', 'Dan Ortiz', NULL)"_s,
            u"INSERT INTO item_type (s_type_code, s_type_name) VALUES ('HW', 'Hardware')"_s,
            u"INSERT INTO class (s_class_code, s_class_name) VALUES ('FX', 'Fixings')"_s,
            u"INSERT INTO item_master (s_item_code, s_item_name, s_type_code, s_class_code, s_unit,"
            " d_current_unit_cost, d_current_selling_price, d_stock_on_hand) VALUES"
            " ('NAIL', 'Nails 2in', 'HW', 'FX', 'BOX', 1.5, 2.5, 14),"
            " ('BOLT', 'Bolts M8', 'HW', 'FX', '  ', 2, 3, 5),"
            " ('GLUE', 'Wood glue', 'HW', 'FX', 'BTL', 4, 6, 3)"_s,
            u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store'),"
            " ('EAST', 'East yard')"_s,
        });
        // The masters' pick lists, where the program is built without them.
        if (!rt::DefinitionRegistry::find(u"dw_customer_browse"_s))
            define(kCustomerListStandIn);
        if (!rt::DefinitionRegistry::find(u"dw_browse_item"_s))
            define(kItemListStandIn);
        for (const char *dialog : {"w_m_customer_with_return", "w_m_item_master_with_return"}) {
            const QString name = QString::fromLatin1(dialog);
            if (!rt::ClassRegistry::isRegistered(name))
                rt::ClassRegistry::add(name, [] { return static_cast<QObject *>(new DialogStandIn); });
        }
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
    w_issuance_entry *open()
    {
        sheet = openSheet<w_issuance_entry>(u"w_issuance_entry"_s);
        rt::Yield();
        return sheet;
    }

    // Replaces app.ini in the program folder.
    void writeAppIni(const QByteArray &text)
    {
        QFile file(db.folder() + u"/app.ini"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    }

    // An incoming cost layer of `qty` units of `item`, `remaining` of them still open: the stock
    // the test starts with, so the books open with it.
    void layer(const QString &system, const QString &item, const QString &date, const QString &qty,
               const QString &remaining, const QString &location = u"MAIN"_s)
    {
        exec({u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date, "
              "s_ref_tran_no, c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no) "
              "VALUES ('%1', 1, '%2', '%3', '%4 00:00:00', 'REM0000001', 'RCV', 'I', %5, %6, 1.5, %5 * 1.5, "
              "'REM0000001')"_s.arg(system, item, location, date, qty, remaining)});
        openBooks();
    }

    // Types `text` into the column of the row and leaves the field with Tab, as a clerk does.
    void type(uo_dw &control, int row, const QString &column, const QString &text)
    {
        control.SetFocus();
        control.SetRow(row);
        control.SetColumn(column);
        rt::testing::typeText(control, text);
        rt::testing::pressKey(control, Qt::Key_Tab);
        rt::Yield();
    }
    // A customer and lines typed into the new form: each line's item, quantity and, when
    // given, issued cost (otherwise the item's selling price stays).
    void fill(const QString &customer, const QList<QStringList> &lines)
    {
        type(*sheet->dw_2, 1, u"s_customer_code"_s, customer);
        for (int i = 0; i < lines.size(); ++i) {
            if (sheet->dw_1->RowCount() < i + 1)
                sheet->ue_insert();
            type(*sheet->dw_1, i + 1, u"s_item_code"_s, lines[i][0]);
            type(*sheet->dw_1, i + 1, u"d_qty"_s, lines[i][1]);
            if (lines[i].size() > 2)
                type(*sheet->dw_1, i + 1, u"d_issued_cost"_s, lines[i][2]);
        }
    }

    // A stored document with its lines (item, quantity, issued cost); amounts and the total are
    // the lines' products.
    void storeDocument(const QString &number, const QString &status, const QString &customer,
                       const QList<QStringList> &lines, const QString &location = u"MAIN"_s)
    {
        QStringList sql{u"INSERT INTO issuance_hdr (s_tran_no, dt_date, s_customer_code, s_location_code, "
                        "c_status, s_ref_form_no, s_terms, d_total_amount, s_prepared_by) VALUES "
                        "('%1', '2026-05-01 10:30:00', '%2', '%3', '%4', 'RF-9', '30 days', 0, 'ann')"_s.arg(
                            number, customer, location, status)};
        for (const QStringList &l : lines) {
            sql << u"INSERT INTO issuance_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_issued_cost, d_amount) "
                   "VALUES ('%1', '%2', %3, 1.5, %4, %3 * %4)"_s.arg(number, l[0], l[1], l[2]);
        }
        sql << u"UPDATE issuance_hdr SET d_total_amount = (SELECT COALESCE(SUM(d_amount), 0) "
               "FROM issuance_dtl WHERE s_tran_no = '%1') WHERE s_tran_no = '%1'"_s.arg(number);
        exec(sql);
        if (status == u"CL")
            postStored(number);
    }
    // The stored document closed as its posting closes it (by another clerk, say): its status,
    // its outgoing rows (each line from a layer it empties) and the customer's balance raised.
    void postStored(const QString &number)
    {
        using namespace posting::testing;
        exec(QStringList{u"UPDATE issuance_hdr SET c_status = 'CL' WHERE s_tran_no = '%1'"_s.arg(number)}
             + plantedOutgoing(number, u"ISS"_s,
                               u"SELECT ROW_NUMBER() OVER (ORDER BY d.s_item_code) AS i_no, d.s_item_code, "
                               "h.s_location_code, h.dt_date, h.s_tran_no AS s_ref_tran_no, d.d_qty, "
                               "d.d_issued_cost AS d_unit_cost, d.d_amount FROM issuance_hdr h JOIN issuance_dtl d "
                               "ON d.s_tran_no = h.s_tran_no WHERE h.s_tran_no = '%1'"_s.arg(number))
             + plantedCharges(
                 u"SELECT s_customer_code, d_total_amount FROM issuance_hdr WHERE s_tran_no = '%1'"_s.arg(number)));
    }

    // The add-a-record dialog of `className` gives back `code`: the masters' dialog, when the
    // program carries it, is closed showing the stored record `code`, as after the user picked
    // or saved that record (no record when none has that code, and it then hands back nothing);
    // the stand-in simply returns it.
    void dialogReturns(const QString &className, const QString &code)
    {
        const auto action = [code](rt::Window &w) {
            if (auto *record = w.findChild<uo_dw *>(u"dw_1"_s)) {
                record->Retrieve({rt::Value(code)});
                w.closeWithoutQuery();
            } else {
                rt::CloseWithReturn(&w, code);
            }
        };
        user.modal().on(className, action);
        // Another form's tests in this program may have put their own stand-in under the name
        // first: the action goes to the class the name opens, whichever it is.
        if (QObject *opened = rt::ClassRegistry::create(className)) {
            user.modal().on(QString::fromLatin1(opened->metaObject()->className()), action);
            delete opened;
        }
    }

    // Everything a save or a posting may change, as stored.
    QStringList stored()
    {
        QStringList all;
        for (const char *sql :
             {"SELECT * FROM issuance_hdr ORDER BY s_tran_no", "SELECT * FROM issuance_dtl ORDER BY 1, 2",
              "SELECT * FROM inventory ORDER BY s_system_tran_no, i_no, s_item_code",
              "SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1",
              "SELECT s_customer_code, d_balance FROM customer ORDER BY 1",
              "SELECT s_form_name, s_last_tran_no, c_locked FROM transaction_parameter ORDER BY 1"})
            all << rows(QString::fromLatin1(sql));
        return all;
    }
    // The books as every posting test checks them: layers, stock rows and the documents.
    QStringList books()
    {
        return posting::testing::booksCheck(db.transaction(),
                                            {{u"issuance_hdr"_s, u"inventory"_s, u"ISS"_s, u"d_total_amount"_s,
                                              u"d_amount"_s, u"O"_s, true}},
                                            openings);
    }
    // The stock and balances the test's data begins with, which its postings must then move
    // together with their rows; a test that lays more data of its own takes them again.
    void openBooks() { openings = posting::testing::openingFigures(db.transaction()); }
    posting::testing::Openings openings;
    QString header(const QString &column) { return text(*sheet->dw_2, 1, column); }
    QString line(int row, const QString &column) { return text(*sheet->dw_1, row, column); }
    static QString text(const uo_dw &control, int row, const QString &column)
    {
        const rt::Value v = control.GetItemString(row, column);
        return v.isNull() ? u"null"_s : v.toString();
    }
    // The row counts of the five posting controls.
    QString postingControls()
    {
        return u"%1 %2 %3 %4 %5"_s.arg(sheet->dw_check_inv->RowCount())
            .arg(sheet->dw_update_remaining_inv->RowCount())
            .arg(sheet->dw_inv->RowCount())
            .arg(sheet->dw_item_master_update->RowCount())
            .arg(sheet->dw_customer_update->RowCount());
    }

    QPointer<w_issuance_entry> sheet;
    // The commands of the sheet menu the form switches.
    const QStringList switchedCommands{u"New Form"_s, u"Insert Row"_s, u"Delete Row"_s, u"Delete Form"_s,
                                       u"Save"_s,     u"Post Form"_s,  u"Browse"_s,     u"Print"_s};
};

} // namespace issuancetest
