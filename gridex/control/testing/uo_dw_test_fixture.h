#pragma once
// Shared by the uo_dw tests: a temporary database with a small document (header, lines and a
// log that stands for a posting control), their data window definitions, sqlca connected to
// it as the sign-in connects it, the utility object, and a scripted user who answers and
// records the coded messages.
#include "core/events.h"
#include "db/transaction.h"
#include "dw/definition_registry.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace uodwtest {

using namespace Qt::StringLiterals;

// Lines: three editable white columns (the last of them, d_qty, is the last editable one), a
// protected grey column after it, two hidden key columns and a computed field.
inline const QByteArray LinesJson = R"json({
  "name": "d_uo_dw_lines", "presentation": "grid",
  "sql": "SELECT s_item, s_note, d_qty, s_remark, s_tran_no, i_no FROM t_uo_dw_line ORDER BY i_no",
  "update": { "table": "t_uo_dw_line", "key": ["s_tran_no", "i_no"],
              "updatable": ["s_item", "s_note", "d_qty", "s_remark", "s_tran_no", "i_no"] },
  "columns": [
    { "name": "s_item", "type": "char(10)", "tabOrder": 10, "x": 10, "width": 200, "tag": "Item Code",
      "backgroundColor": "16777215" },
    { "name": "s_note", "type": "char(20)", "tabOrder": 20, "x": 220, "width": 200, "tag": "Note",
      "backgroundColor": "16777215" },
    { "name": "d_qty", "type": "decimal", "tabOrder": 30, "x": 430, "width": 150, "tag": "Qty",
      "backgroundColor": "16777215" },
    { "name": "s_remark", "type": "char(20)", "tabOrder": 40, "x": 590, "width": 200, "protect": "1",
      "backgroundColor": "14408667" },
    { "name": "s_tran_no", "type": "char(10)", "visible": false, "backgroundColor": "16777215" },
    { "name": "i_no", "type": "long", "visible": false }
  ],
  "computes": [ { "name": "f_double", "expression": "d_qty * 2", "x": 800, "width": 100 } ],
  "bands": { "header": 60, "detail": 60 }
})json";

// The header: a free form with a date and a date-and-time column and the pictures whose names
// the pointer and double-click rules look at.
inline const QByteArray HeaderJson = R"json({
  "name": "d_uo_dw_header", "presentation": "freeForm",
  "sql": "SELECT s_tran_no, s_name, dt_date, dt_stamp, d_amount FROM t_uo_dw_hdr",
  "update": { "table": "t_uo_dw_hdr", "key": ["s_tran_no"],
              "updatable": ["s_tran_no", "s_name", "dt_date", "dt_stamp", "d_amount"] },
  "columns": [
    { "name": "s_tran_no", "type": "char(10)", "tabOrder": 10, "x": 300, "y": 10, "width": 300, "height": 60,
      "tag": "Transaction No." },
    { "name": "s_name", "type": "char(20)", "tabOrder": 20, "x": 300, "y": 90, "width": 300, "height": 60,
      "tag": "Customer Name", "required": true, "backgroundColor": "16777215" },
    { "name": "dt_date", "type": "date", "tabOrder": 30, "x": 300, "y": 170, "width": 300, "height": 60,
      "tag": "Date", "edit": { "style": "editMask", "mask": "mm/dd/yyyy" } },
    { "name": "dt_stamp", "type": "datetime", "tabOrder": 40, "x": 300, "y": 250, "width": 400, "height": 60,
      "edit": { "style": "editMask", "mask": "mm/dd/yyyy hh:mm:ss" } },
    { "name": "d_amount", "type": "decimal", "tabOrder": 50, "x": 300, "y": 330, "width": 300, "height": 60,
      "tag": "Amount", "backgroundColor": "12632256" }
  ],
  "texts": [ { "name": "t_customer_code", "text": "Customer :", "x": 10, "y": 90, "width": 250, "height": 60 } ],
  "pictures": [
    { "name": "p_search_s_name", "file": "search.png", "x": 620, "y": 90, "width": 60, "height": 60 },
    { "name": "p_search_new_s_name", "file": "search.png", "x": 700, "y": 90, "width": 60, "height": 60 },
    { "name": "p_arrow", "file": "search.png", "x": 780, "y": 90, "width": 60, "height": 60 },
    { "name": "p_open_transaction_parameter", "file": "search.png", "x": 620, "y": 10, "width": 60, "height": 60 },
    { "name": "p_open_transaction_parameter_2", "file": "search.png", "x": 700, "y": 10, "width": 60,
      "height": 60 }
  ],
  "bands": { "detail": 420 }
})json";

// Stands for a posting control: written as a link between the header and the lines.
inline const QByteArray LogJson = R"json({
  "name": "d_uo_dw_log", "presentation": "grid",
  "sql": "SELECT s_key, s_tran_no FROM t_uo_dw_log",
  "update": { "table": "t_uo_dw_log", "key": ["s_key"], "updatable": ["s_key", "s_tran_no"] },
  "columns": [
    { "name": "s_key", "type": "char(10)", "tabOrder": 10, "width": 200 },
    { "name": "s_tran_no", "type": "char(10)", "tabOrder": 20, "width": 200 }
  ]
})json";

// A line needs its header by the end of the transaction, so a COMMIT can be refused.
inline const QString Tables =
    u"CREATE TABLE t_uo_dw_hdr (s_tran_no VARCHAR(10) COLLATE NOCASE PRIMARY KEY, "
    u"s_name VARCHAR(20) COLLATE NOCASE, dt_date TEXT, dt_stamp TEXT, d_amount NUMERIC);"
    u"CREATE TABLE t_uo_dw_line (s_tran_no VARCHAR(10) COLLATE NOCASE NOT NULL "
    u"REFERENCES t_uo_dw_hdr (s_tran_no) DEFERRABLE INITIALLY DEFERRED, i_no INTEGER NOT NULL, "
    u"s_item VARCHAR(10) COLLATE NOCASE, s_note VARCHAR(20) COLLATE NOCASE, d_qty NUMERIC, "
    u"s_remark VARCHAR(20) COLLATE NOCASE, PRIMARY KEY (s_tran_no, i_no));"
    u"CREATE TABLE t_uo_dw_log (s_key VARCHAR(10) COLLATE NOCASE PRIMARY KEY, "
    u"s_tran_no VARCHAR(10) COLLATE NOCASE)"_s;

inline const QString FrameColor = u"14408667"_s;

class UoDwTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        ASSERT_EQ(db.transaction().executeImmediate(Tables), 0) << qPrintable(db.transaction().SQLErrText());
        ASSERT_EQ(db.transaction().commit(), 0);
        for (const QByteArray &json : {LinesJson, HeaderJson, LogJson}) {
            QString error;
            ASSERT_TRUE(rt::DefinitionRegistry::registerDefinition(json, &error)) << qPrintable(error);
        }
        rt::testing::pointAt(sqlca, db.path());
        ASSERT_EQ(sqlca.connect(), 0) << qPrintable(sqlca.SQLErrText());
        // The server always checks references; SQLite only when asked.
        if (!rt::testing::onServer()) {
            ASSERT_EQ(sqlca.executeImmediate(u"PRAGMA foreign_keys = ON"_s), 0);
        }
        gs_back_color = FrameColor;
        gnv_misc = std::make_unique<nv_misc>(sqlca, nv_misc::PasswordCost::Minimum);
    }

    void TearDown() override
    {
        gnv_misc.reset();
        gs_back_color.clear();
        sqlca.disconnect(); // rolls back what a test left open
        for (const char *name : {"d_uo_dw_lines", "d_uo_dw_header", "d_uo_dw_log"})
            rt::DefinitionRegistry::unregisterDefinition(QString::fromLatin1(name));
    }

    // A control as a window builds it: its definition, then its constructor event.
    static void build(uo_dw &dw, const QString &dataObject)
    {
        ASSERT_TRUE(dw.setDataObject(dataObject)) << qPrintable(dw.lastError());
        rt::triggerEvent(&dw, "constructor");
    }

    // Read on a connection of its own: what is stored for good.
    long long committed(const QString &sql)
    {
        QVariantList row;
        EXPECT_EQ(db.transaction().selectInto(sql, {}, row), 0) << qPrintable(db.transaction().SQLErrText());
        return row.value(0).toLongLong();
    }

    // The codes of the coded messages shown, in order.
    QStringList codesShown() { return user.prompter().askedCodes(); }

    rt::testing::TestDatabase db;
    rt::ScriptedAnswers user;
};

} // namespace uodwtest
