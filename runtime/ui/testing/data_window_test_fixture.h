/*
 * Sets up a live data window for each test and keeps a log of what it raises. SetUp registers the
 * JSON definitions, creates the control in a window, hooks a script to each listed event and shows
 * the window; a test then picks a definition, by openLines or setDataObject, and drives the
 * control. Each script appends to raised and returns the number the test put in answers, so a test
 * steers the control by filling answers before it acts and reads the outcome through named and at.
 * TearDown removes the control before its definitions.
 */
#pragma once
// Shared by the data window control's tests: in-memory definitions registered for the test
// (a grid of order lines with a per-row protect expression, a heading text and a detail
// picture; people for a drop-down; a free form), a shown window holding the control, and a
// recorder of the control's events that answers as a test tells it.
#include "core/events.h"
#include "dw/definition_registry.h"
#include "testing/data_window_driver.h"
#include "ui/data_window.h"
#include "ui/window.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace rt::dwuitest {

using namespace Qt::StringLiterals;

// The json delimiter is needed because the expressions contain a parenthesis followed by a quote,
// which would end a plain raw string. The \t reaches the JSON parser as an escape and becomes a
// tab between a property's plain value and its expression. For a row with c_status CL the protect
// expression of d_qty gives 1, for OP it gives 0; a d_qty of -1 turns the background from 16777215
// to 255.
inline const QByteArray LinesJson = R"json({
  "name": "d_test_dw_lines", "external": true, "presentation": "grid",
  "columns": [
    { "name": "s_code", "type": "char(10)", "tabOrder": 10, "heading": "Code", "x": 10, "width": 200 },
    { "name": "d_qty", "type": "decimal", "tabOrder": 20, "format": "#,##0.00", "heading": "Qty", "x": 300,
      "width": 150, "protect": "0\tif(c_status = 'CL', 1, 0)",
      "backgroundColor": "16777215\tif(d_qty < 0, 255, 16777215)" },
    { "name": "c_status", "type": "char(2)", "tabOrder": 30, "x": 460, "width": 150, "initial": "OP",
      "edit": { "style": "dropDownList",
                "codeTable": [ { "display": "Open", "data": "OP" }, { "display": "Closed", "data": "CL" } ] } },
    { "name": "s_note", "type": "char(20)", "x": 620, "width": 200 },
    { "name": "l_id", "type": "long", "visible": false }
  ],
  "computes": [
    { "name": "f_double", "expression": "d_qty * 2", "x": 830, "width": 100 },
    { "name": "f_total", "expression": "sum(d_qty for all)", "x": 940, "width": 100 }
  ],
  "texts": [ { "name": "s_code_t", "text": "Item Code", "band": "header", "x": 10, "width": 200 } ],
  "pictures": [ { "name": "p_search_s_code", "file": "search.png", "band": "detail", "x": 220, "width": 70 } ],
  "bands": { "header": 80, "detail": 80 }
})json";

// Supplies the drop-down of s_person in OrdersJson, which refers to this definition and both its
// columns by name; rename them together.
inline const QByteArray PeopleJson = R"json({
  "name": "d_test_dw_people", "external": true,
  "columns": [ { "name": "s_person_id", "type": "char(10)" }, { "name": "s_name", "type": "char(40)" } ]
})json";

// s_person keeps an s_person_id and displays the matching s_name. c_paid starts as N, its
// unchecked value.
inline const QByteArray OrdersJson = R"json({
  "name": "d_test_dw_orders", "external": true,
  "columns": [
    { "name": "s_person", "type": "char(10)", "tabOrder": 10, "width": 300,
      "edit": { "style": "dropDownDataWindow", "dataWindow": "d_test_dw_people", "dataColumn": "s_person_id",
                "displayColumn": "s_name", "allowEdit": true } },
    { "name": "d_amount", "type": "decimal", "tabOrder": 20, "width": 200 },
    { "name": "c_paid", "type": "char(1)", "tabOrder": 30, "width": 100, "initial": "N",
      "edit": { "style": "checkBox", "on": "Y", "off": "N", "text": "Paid" } }
  ]
})json";

// The x of d_price depends on the row's data: 900 while s_code is WIDE, otherwise 400.
inline const QByteArray FormJson = R"json({
  "name": "d_test_dw_form", "external": true, "presentation": "freeForm",
  "columns": [
    { "name": "s_code", "type": "char(10)", "tabOrder": 10, "x": 400, "y": 20, "width": 300, "height": 72 },
    { "name": "d_price", "type": "decimal", "tabOrder": 20, "x": "400\tif(s_code = 'WIDE', 900, 400)", "y": 120,
      "width": 300, "height": 72, "format": "#,##0.00" },
    { "name": "dt_date", "type": "date", "tabOrder": 30, "x": 400, "y": 220, "width": 300, "height": 72,
      "edit": { "style": "editMask", "mask": "mm/dd/yyyy" } }
  ],
  "texts": [
    { "name": "t_title", "text": "Item", "band": "header", "x": 20, "y": 10, "width": 500, "height": 64 },
    { "name": "s_code_t", "text": "Code :", "band": "detail", "x": 20, "y": 20, "width": 330, "height": 64 }
  ],
  "pictures": [ { "name": "p_search_s_code", "file": "search.png", "band": "detail", "x": 720, "y": 20,
                  "width": 70, "height": 72, "pointer": "HyperLink!" } ],
  "bands": { "header": 100, "detail": 400 }
})json";

// One event as the control raised it.
struct Raised
{
    std::string name;
    QVariantList args;
    // An index past the end gives 0 here and an empty string in text, not a failure, so a missing
    // argument looks like a zero or empty one.
    long long arg(int i) const { return args.value(i).toLongLong(); }
    QString text(int i) const { return args.value(i).toString(); }
};

class DataWindowFixture : public ::testing::Test
{
protected:
    // Only events named here are recorded and answered; one left out never shows up in raised, so
    // a test that expects none of it would pass for nothing.
    static constexpr const char *Events[] = {"itemchanged",      "itemerror",       "editchanged", "itemfocuschanged",
                                             "rowfocuschanging", "rowfocuschanged", "clicked",     "doubleclicked",
                                             "rbuttondown",      "ue_key_down",     "getfocus",    "losefocus",
                                             "dropdown",         "retrieveend"};

    void SetUp() override
    {
        for (const QByteArray &json : {LinesJson, PeopleJson, OrdersJson, FormJson}) {
            QString error;
            ASSERT_TRUE(DefinitionRegistry::registerDefinition(json, &error)) << error.toStdString();
        }
        window.resize(1000, 600);
        dw = new DataWindow(u"dw_1"_s, &window);
        dw->place(0, 0, 3600, 2000);
        for (const char *name : Events) {
            // The event is logged before its answer is looked up, so a refused one is recorded
            // too. The lookup happens at each event, which lets a test change answers midway; an
            // event without an entry returns 0. The captured name points to a string literal and
            // stays valid.
            setScript(dw, name, [this, name](const EventArgs &args) -> long {
                raised.push_back({name, args});
                const auto answer = answers.find(name);
                return answer == answers.end() ? 0 : answer->second;
            });
        }
        window.show();
        // Focus events and typed keys need an active window.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // The scripts write to raised and read answers, which are destroyed before window because
        // members go in reverse order of declaration. Deleting the control here ends its scripts
        // while both still exist. If registration failed in SetUp, dw is still null and the delete
        // does nothing.
        delete dw;
        for (const char *name : {"d_test_dw_lines", "d_test_dw_orders", "d_test_dw_people", "d_test_dw_form"})
            DefinitionRegistry::unregisterDefinition(QString::fromLatin1(name));
    }

    // The lines grid with one row per code, statuses as given ("OP" or "CL").
    void openLines(const std::vector<std::pair<QString, QString>> &rows)
    {
        // A failure here returns from openLines only; the calling test runs on unless it checks
        // for it.
        ASSERT_TRUE(dw->setDataObject(u"d_test_dw_lines"_s)) << dw->lastError().toStdString();
        for (const auto &[code, status] : rows) {
            const int r = dw->InsertRow(0);
            dw->SetItem(r, "s_code", code);
            dw->SetItem(r, "c_status", status);
        }
        // Drops the events of filling the grid, so that a test sees only those of its own actions.
        raised.clear();
    }

    // Copies the matching events in the order they were raised; the name must match the lower-case
    // spelling in Events exactly.
    std::vector<Raised> named(const std::string &name) const
    {
        std::vector<Raised> out;
        for (const Raised &r : raised) {
            if (r.name == name)
                out.push_back(r);
        }
        return out;
    }

    // "row:column" of the current item.
    std::string at() const { return std::to_string(dw->GetRow()) + ":" + dw->GetColumnName().toStdString(); }

    Window window;
    DataWindow *dw = nullptr;
    std::vector<Raised> raised;
    std::map<std::string, long> answers;
};

} // namespace rt::dwuitest
