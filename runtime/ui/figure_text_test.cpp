// A figure too wide for where it is drawn is narrowed into its room, in a field and in a grid
// cell alike, its text kept whole; one that fits, and other text, keeps its width.
#include "ui/figure_text.h"

#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

const QString Wide = u"199,999,999,999,999.98"_s;

TEST(FigureText, AFieldTooNarrowForItsFigureNarrowsIt)
{
    FigureLabel label;
    label.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const qreal room = label.fontMetrics().horizontalAdvance(u"999,999,999.98"_s);
    label.resize(int(room), 20);
    label.setText(Wide);
    EXPECT_LT(label.shownScale(), 1);
    EXPECT_LE(label.fontMetrics().horizontalAdvance(Wide) * label.shownScale(), room);
    EXPECT_EQ(label.text(), Wide) << "the figure itself is kept";
    label.setText(u"1,234.50"_s);
    EXPECT_EQ(label.shownScale(), 1);
    label.setText(u"A description longer than the field"_s);
    EXPECT_EQ(label.shownScale(), 1);
    label.resize(label.fontMetrics().horizontalAdvance(Wide) * 2, 20);
    label.setText(Wide);
    EXPECT_EQ(label.shownScale(), 1);
}

TEST(FigureText, AGridCellTooNarrowForItsFigureNarrowsIt)
{
    QStyleOptionViewItem cell;
    cell.features = QStyleOptionViewItem::HasDisplay;
    const int room = QFontMetrics(cell.font).horizontalAdvance(u"999,999.98"_s);
    cell.rect = QRect(0, 0, room, 20);
    cell.text = Wide;
    EXPECT_LT(cellScale(cell), 1);
    EXPECT_LE(QFontMetricsF(cell.font).horizontalAdvance(Wide) * cellScale(cell), room);
    cell.text = u"12.50"_s;
    EXPECT_EQ(cellScale(cell), 1);
}

} // namespace
} // namespace rt
