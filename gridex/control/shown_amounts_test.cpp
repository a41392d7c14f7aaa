// Every amount a form shows (a line's amount, a unit cost or price, a document's total, a balance,
// a footer's sum) is drawn whole, with its thousands separated, up to the largest amount the books
// hold, within the room the form's definition gives it (narrowed where it needs): never "####",
// never a run of bare digits. Over every data
// window of the program's forms (they are all loaded here), as the forms' own controls draw them.
#include "core/stored_figures.h"
#include "dw/definition_registry.h"
#include "dw/display_format.h"
#include "ui/data_store_model.h"
#include "ui/data_window.h"
#include "ui/figure_text.h"
#include "ui/item_text.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Money by its name; a quantity, even a total one, is no amount.
bool namesAnAmount(const QString &name)
{
    static const QRegularExpression money(u"amount|total|balance|adv_pay|payment|discount|change|cost|price"_s);
    return money.match(name).hasMatch() && !name.contains(u"qty"_s);
}

// A form's data window: its lists, documents and masters; the reports print on paper and the
// drop-down lists show codes.
bool isForm(const QString &definition)
{
    return definition.startsWith(u"dw_"_s);
}

struct Amount
{
    QString name;
    QString format;
    bool computed = false;
    rt::Decimal largest; // the largest the field can come to hold
};

// The amounts a definition shows: visible somewhere, with room given.
std::vector<Amount> amountsOf(const rt::Definition &def)
{
    std::vector<Amount> out;
    const auto shown = [](const QString &visible, const rt::Geometry &g) {
        return g.width > 0 && visible.trimmed() != u"0"_s && visible.trimmed().compare(u"false"_s, Qt::CaseInsensitive);
    };
    for (const rt::ColumnDef &c : def.columns) {
        if (c.type != rt::ValueType::Decimal || !namesAnAmount(c.name) || !shown(c.visible.text, c.geometry))
            continue;
        // A figure the user types is held within what its field takes; any other comes to what
        // the books hold (a line's price times its quantity, a sum of lines).
        const bool typed = c.tabOrder > 0 && !c.edit.displayOnly;
        out.push_back({c.name, c.format, false, typed ? rt::largestFigure(c) : rt::stored::largest()});
    }
    for (const rt::ComputeDef &c : def.computes) {
        if (namesAnAmount(c.name) && shown(c.visible.text, c.geometry))
            out.push_back({c.name, c.format, true, rt::stored::largest()});
    }
    return out;
}

struct Drawn
{
    QString text;
    qreal width = 0; // across, as drawn
    qreal room = 0;  // the width of the field or cell
};

// A grid cell's text as its delegate draws it in the cell's rect.
class CellText : public QStyledItemDelegate
{
public:
    Drawn drawn(const QTableView &grid, const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(grid.viewport());
        option.widget = &grid;
        option.rect = grid.visualRect(index);
        initStyleOption(&option, index);
        return {option.text, QFontMetricsF(option.font).horizontalAdvance(option.text) * rt::cellScale(option),
                qreal(option.rect.width())};
    }
};

// What the control draws for an object of its first row.
Drawn drawn(rt::DataWindow &dw, const QString &object)
{
    QApplication::processEvents();
    QWidget *view = dw.presentation();
    if (auto *label = dynamic_cast<rt::FigureLabel *>(view->findChild<QLabel *>(object));
        label && label->isVisibleTo(view))
        return {label->text(), QFontMetricsF(label->font()).horizontalAdvance(label->text()) * label->shownScale(),
                qreal(label->contentsRect().width())};
    const auto *grid = qobject_cast<const QTableView *>(view);
    const int column = dw.model().columnOf(object);
    if (!grid || column < 0)
        return {u"<not shown>"_s};
    return CellText().drawn(*grid, dw.model().index(0, column));
}

TEST(ShownAmounts, EveryAmountOfEveryFormShowsWholeWithItsSeparatorsUpToTheLargestTheBooksHold)
{
    QWidget window;
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int checked = 0;
    for (const QString &name : rt::DefinitionRegistry::names()) {
        const rt::Definition *def = rt::DefinitionRegistry::find(name);
        ASSERT_NE(def, nullptr) << qPrintable(name);
        const std::vector<Amount> amounts = amountsOf(*def);
        if (!isForm(name) || amounts.empty())
            continue;
        rt::DataWindow dw(u"dw_1"_s, &window);
        dw.place(0, 0, 12000, 4000);
        ASSERT_TRUE(dw.setDataObject(name)) << qPrintable(name) << ": " << qPrintable(dw.lastError());
        ASSERT_EQ(dw.InsertRow(0), 1) << qPrintable(name);
        for (const Amount &a : amounts) {
            // Shown on this row whatever its other items hold; a computed figure comes to the largest.
            EXPECT_EQ(dw.Modify(u"%1.visible='1'"_s.arg(a.name)), QString()) << qPrintable(name);
            if (a.computed)
                EXPECT_EQ(dw.Modify(u"%1.expression='%2'"_s.arg(a.name, a.largest.toString())), QString());
            else
                dw.SetItem(1, a.name, rt::Value(a.largest));
        }
        dw.show();
        for (const Amount &a : amounts) {
            ++checked;
            const QString whole = rt::formatValue(rt::Value(a.largest), a.format);
            EXPECT_TRUE(whole.contains(u',')) << qPrintable(name) << "." << qPrintable(a.name) << " shows "
                                              << qPrintable(whole) << " without separators";
            const Drawn shown = drawn(dw, a.name);
            EXPECT_EQ(shown.text.toStdString(), whole.toStdString())
                << qPrintable(name) << "." << qPrintable(a.name) << " (format " << qPrintable(a.format) << ")";
            EXPECT_LE(shown.width, shown.room) << qPrintable(name) << "." << qPrintable(a.name) << " reaches past";
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
