// A figure too wide for where it is drawn shows as "####", in a field and in a grid cell alike;
// one that fits, and other text, shows whole.
#include "ui/figure_text.h"

#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

const QString Wide = u"199,999,999,999,999.98"_s;

bool allHashes(const QString &text)
{
    return !text.isEmpty() && text == QString(text.size(), u'#');
}

TEST(FigureText, AFieldTooNarrowForItsFigureShowsHashes)
{
    FigureLabel label;
    label.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label.resize(label.fontMetrics().horizontalAdvance(u"999,999,999.98"_s), 20);
    label.setText(Wide);
    EXPECT_TRUE(allHashes(label.shownText())) << qPrintable(label.shownText());
    EXPECT_EQ(label.text(), Wide) << "the figure itself is kept";
    label.setText(u"1,234.50"_s);
    EXPECT_EQ(label.shownText(), u"1,234.50"_s);
    label.setText(u"A description longer than the field"_s);
    EXPECT_EQ(label.shownText(), u"A description longer than the field"_s);
    label.resize(label.fontMetrics().horizontalAdvance(Wide) * 2, 20);
    label.setText(Wide);
    EXPECT_EQ(label.shownText(), Wide);
}

TEST(FigureText, AGridCellTooNarrowForItsFigureShowsHashes)
{
    QStyleOptionViewItem cell;
    cell.features = QStyleOptionViewItem::HasDisplay;
    cell.rect = QRect(0, 0, QFontMetrics(cell.font).horizontalAdvance(u"999,999.98"_s), 20);
    cell.text = Wide;
    fitFigureCell(cell);
    EXPECT_TRUE(allHashes(cell.text)) << qPrintable(cell.text);
    cell.text = u"12.50"_s;
    fitFigureCell(cell);
    EXPECT_EQ(cell.text, u"12.50"_s);
}

} // namespace
} // namespace rt
