// While a text typed over an item stands refused, the figures that follow the item show what
// follows the text shown, which is nothing: its line's computed amount, a total summed over the
// lines, the amount the work after the change wrote on the line and the total it wrote on
// another control are blank, never the figures of the value held before. Corrected, they follow
// the new value.
#include "dw/unknown_items.h"
#include "ui/data_store_model.h"
#include "ui/following_figures.h"
#include "ui/testing/data_window_test_fixture.h"

#include <QLineEdit>

namespace rt::dwuitest {
namespace {

const QByteArray LineJson = R"json({
  "name": "d_test_dw_priced_lines", "external": true, "presentation": "grid",
  "columns": [
    { "name": "d_qty", "type": "decimal", "tabOrder": 10, "x": 10, "width": 200,
      "edit": { "style": "editMask", "mask": "##,###,###.00" } },
    { "name": "d_cost", "type": "decimal", "tabOrder": 20, "x": 220, "width": 200 },
    { "name": "d_amount", "type": "decimal", "x": 430, "width": 200 },
    { "name": "s_code", "type": "char(10)", "tabOrder": 30, "x": 640, "width": 200 }
  ],
  "computes": [
    { "name": "f_amount", "expression": "d_qty * d_cost", "x": 850, "width": 200 },
    { "name": "f_total", "expression": "sum(f_amount for all)", "x": 1060, "width": 200 }
  ],
  "bands": { "detail": 80 }
})json";

const QByteArray TotalJson = R"json({
  "name": "d_test_dw_document_total", "external": true,
  "columns": [ { "name": "d_total", "type": "decimal" }, { "name": "s_remark", "type": "char(20)" } ]
})json";

struct Refusal
{
    const char *name;
    const char *column;
    const char16_t *typed;
    long itemchanged; // the checks' answer to a text that reads
};

void PrintTo(const Refusal &r, std::ostream *os)
{
    *os << r.name;
}

// Two priced lines, the second holding 1 x 5, and the document's total.
class PricedLines : public DataWindowFixture
{
protected:
    void SetUp() override
    {
        DataWindowFixture::SetUp();
        for (const QByteArray &json : {LineJson, TotalJson}) {
            QString error;
            ASSERT_TRUE(DefinitionRegistry::registerDefinition(json, &error)) << error.toStdString();
        }
        ASSERT_TRUE(dw->setDataObject(u"d_test_dw_priced_lines"_s));
        ASSERT_TRUE(document.setDataObject(u"d_test_dw_document_total"_s));
        document.insertRow(0);
        answers["itemerror"] = 1;
        for (int i = 0; i < 2; ++i)
            dw->InsertRow(0);
        dw->SetFocus();
        QApplication::processEvents();
        // Line 2 holds 1 x 5, line 1 is typed: 3 x 10.
        dw->SetItem(2, "d_qty", Value(Decimal(1)));
        dw->SetItem(2, "d_cost", Value(Decimal(5)));
    }
    void TearDown() override
    {
        DataWindowFixture::TearDown();
        DefinitionRegistry::unregisterDefinition(u"d_test_dw_priced_lines"_s);
        DefinitionRegistry::unregisterDefinition(u"d_test_dw_document_total"_s);
    }

    // The text typed into the item and accepted; when it is taken in, the work after the change
    // writes the line's amount and the document's total, as a form's does.
    int take(int row, const QString &column, const QString &text)
    {
        dw->SetRow(row);
        dw->SetColumn(column);
        auto *edit = qobject_cast<QLineEdit *>(dw->editor());
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return -1;
        edit->selectAll();
        QTest::keyClicks(testing::keyTarget(*dw), text);
        const int accepted = dw->AcceptText();
        if (accepted == 1) {
            FollowingFigures::followLastChange(*dw, [this, row] {
                dw->SetItem(row, "d_amount", dw->GetItemDecimal(row, "f_amount"));
                document.setItem(1, "d_total", dw->GetItemDecimal(1, "f_total"));
                document.setItem(1, "s_remark", Value(u"recomputed"_s));
            });
        }
        return accepted;
    }

    QString shown(int row, const QString &object) const
    {
        DataStoreModel &model = dw->model();
        for (int c = 0; c < model.columnCount(QModelIndex()); ++c) {
            const QModelIndex index = model.index(row - 1, c);
            if (model.data(index, DataStoreModel::ObjectNameRole).toString() == object)
                return model.data(index, Qt::DisplayRole).toString();
        }
        return u"<not shown>"_s;
    }

    DataStore document;
};

// The first line typed: 3 x 10.
class RefusedFigures : public PricedLines, public ::testing::WithParamInterface<Refusal>
{
protected:
    void SetUp() override
    {
        PricedLines::SetUp();
        take(1, u"d_qty"_s, u"3"_s);
        take(1, u"d_cost"_s, u"10"_s);
    }
};

TEST_P(RefusedFigures, ShowNothingWhileTheRefusedTextStandsAndFollowItsCorrection)
{
    const Refusal &r = GetParam();
    const QString column = QString::fromLatin1(r.column);
    ASSERT_EQ(shown(1, u"d_amount"_s), u"30"_s);
    ASSERT_EQ(document.getItemDecimal(1, "d_total").toString(), u"35"_s);

    answers["itemchanged"] = r.itemchanged;
    EXPECT_EQ(take(1, column, QString::fromUtf16(r.typed)), -1);
    answers["itemchanged"] = 0;
    ASSERT_EQ(dw->GetText(), QString::fromUtf16(r.typed)) << "the refused text stays";
    EXPECT_EQ(shown(1, u"f_amount"_s), QString()) << "the line's computed amount";
    EXPECT_EQ(shown(1, u"f_total"_s), QString()) << "the total over the lines";
    EXPECT_EQ(shown(1, u"d_amount"_s), QString()) << "the amount written on the line";
    EXPECT_TRUE(UnknownItems::contains(document, 1, 1)) << "the total written on the document";
    EXPECT_TRUE(dw->GetItemDecimal(1, "f_total").isNull());
    // The other line follows nothing refused; the values held are not changed.
    EXPECT_EQ(shown(2, u"f_amount"_s), u"5"_s);
    EXPECT_EQ(dw->GetItemDecimal(1, "d_amount").toString(), u"30"_s);
    EXPECT_FALSE(UnknownItems::contains(document, 1, 2)) << "a text written with the total is no figure";

    EXPECT_EQ(take(1, column, u"4"_s), 1);
    const QString amount = column == u"d_qty"_s ? u"40"_s : u"12"_s;
    EXPECT_EQ(shown(1, u"f_amount"_s), amount);
    EXPECT_EQ(shown(1, u"d_amount"_s), amount);
    EXPECT_FALSE(UnknownItems::contains(document, 1, 1));
    EXPECT_EQ(document.getItemDecimal(1, "d_total").toString(), column == u"d_qty"_s ? u"45"_s : u"17"_s);
}

// clang-format off
const Refusal kRefusals[] = {
    {"masked_letters", "d_qty", u"1e3", 0},
    {"masked_comma", "d_qty", u"100,5", 0},
    {"plain_places", "d_cost", u"0.00001", 0},
    {"plain_letter_o", "d_cost", u"2O", 0},
    {"checks_refuse", "d_cost", u"7", 1},
};
// clang-format on

std::string refusalName(const ::testing::TestParamInfo<Refusal> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedFigures, ::testing::ValuesIn(kRefusals), refusalName);

// A figure written by work that followed another item's change, or no change (an item chosen,
// the lines figured again), follows the items that work read for it: refused later, whichever
// was typed last, its figure and what was figured from that figure show blank, and no other.
struct OtherWork
{
    const char *name;
    int row; // the refused item's
    const char *column;
    bool secondAmount; // whether line 2's amount follows it
};

void PrintTo(const OtherWork &w, std::ostream *os)
{
    *os << w.name;
}

class FiguresOfOtherWork : public PricedLines, public ::testing::WithParamInterface<OtherWork>
{
protected:
    void SetUp() override
    {
        PricedLines::SetUp();
        // The first line holds 3 x 10, set as an item chosen sets its cost; neither line was
        // typed. As a form's script figures a line: its amount from what the line holds, then
        // the document's total from the lines' total.
        dw->SetItem(1, "d_qty", Value(Decimal(3)));
        dw->SetItem(1, "d_cost", Value(Decimal(10)));
        setScript(dw, "ue_figure_line", [this](const EventArgs &args) -> long {
            const int row = int(args.value(0).toLongLong());
            const Value qty = dw->GetItemDecimal(row, "d_qty");
            const Value cost = dw->GetItemDecimal(row, "d_cost");
            dw->SetItem(row, "d_amount", Value(qty.toDecimal() * cost.toDecimal()));
            document.setItem(1, "d_total", dw->GetItemDecimal(1, "f_total"));
            return 0;
        });
        for (int row : {1, 2})
            triggerEvent(dw, "ue_figure_line", row);
    }
};

TEST_P(FiguresOfOtherWork, FollowTheItemsReadForThem)
{
    const OtherWork &w = GetParam();
    ASSERT_EQ(shown(2, u"d_amount"_s), u"5"_s);
    ASSERT_EQ(shown(1, u"d_amount"_s), u"30"_s);
    ASSERT_EQ(document.getItemDecimal(1, "d_total").toString(), u"35"_s);
    EXPECT_EQ(take(w.row, QString::fromLatin1(w.column), u"2O"_s), -1);
    EXPECT_EQ(shown(2, u"d_amount"_s), w.secondAmount ? QString() : u"5"_s);
    EXPECT_EQ(shown(1, u"d_amount"_s), w.row == 1 ? QString() : u"30"_s);
    EXPECT_TRUE(UnknownItems::contains(document, 1, 1)) << "the total figured from the lines' total";

    // Corrected: known again, and figured anew by the work that figures them.
    EXPECT_EQ(take(w.row, QString::fromLatin1(w.column), u"2"_s), 1);
    EXPECT_FALSE(UnknownItems::contains(document, 1, 1));
    triggerEvent(dw, "ue_figure_line", w.row);
    EXPECT_EQ(shown(1, u"d_amount"_s), w.row == 1 ? u"20"_s : u"30"_s);
    EXPECT_EQ(shown(2, u"d_amount"_s),
              w.row == 2 ? (QString::fromLatin1(w.column) == u"d_qty" ? u"10"_s : u"2"_s) : u"5"_s);
}

// clang-format off
const OtherWork kOtherWork[] = {
    {"its_cost_never_typed", 2, "d_cost", true},
    {"its_quantity_never_typed", 2, "d_qty", true},
    {"another_lines_quantity", 1, "d_qty", false},
};
// clang-format on

std::string otherWorkName(const ::testing::TestParamInfo<OtherWork> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Works, FiguresOfOtherWork, ::testing::ValuesIn(kOtherWork), otherWorkName);

} // namespace
} // namespace rt::dwuitest
