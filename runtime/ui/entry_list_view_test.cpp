// The list a drop-down shows: the entries in sight of a long list, scrolled to the one
// highlighted, chosen by a click where it is drawn.
#include "ui/entry_list_view.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace rt {
namespace {

using namespace Qt::StringLiterals;

class EntryList : public ::testing::Test
{
protected:
    static constexpr int Entries = 5000;

    void SetUp() override
    {
        // Two columns: the codes, and the names the list shows.
        for (int r = 0; r < Entries; ++r)
            model.appendRow({new QStandardItem(u"C%1"_s.arg(r)), new QStandardItem(u"Name %1"_s.arg(r))});
        view.setModel(&model);
        view.setModelColumn(1);
        view.resize(200, 160);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.doItemsLayout();
    }

    // Rows wholly in sight.
    int sight() const { return view.verticalScrollBar()->pageStep(); }
    bool inSight(const QModelIndex &index) const
    {
        const QRect at = view.visualRect(index);
        return at.isValid() && view.viewport()->rect().contains(at);
    }

    QStandardItemModel model;
    EntryListView view;
};

TEST_F(EntryList, ScrollsByEntriesAndBringsTheHighlightedOneIntoSight)
{
    ASSERT_GT(sight(), 1);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), Entries - sight());
    const QModelIndex first = model.index(0, 1);
    EXPECT_TRUE(inSight(first));
    EXPECT_EQ(view.indexAt(view.visualRect(first).center()), first);

    // Far down, then one past the bottom of what is in sight, then back above it.
    for (const int row : {4000, 4000 + sight(), 10, Entries - 1}) {
        const QModelIndex entry = model.index(row, 1);
        view.setCurrentIndex(entry);
        EXPECT_TRUE(inSight(entry)) << row;
        EXPECT_EQ(view.indexAt(view.visualRect(entry).center()), entry) << row;
        EXPECT_TRUE(view.selectionModel()->isSelected(entry)) << row;
    }
    // Entries above and below the ones in sight are in no place on screen.
    EXPECT_FALSE(inSight(model.index(0, 1)));
    EXPECT_FALSE(view.indexAt(QPoint(5, view.viewport()->height() + 40)).isValid());
}

TEST_F(EntryList, AClickChoosesTheEntryDrawnThere)
{
    view.scrollTo(model.index(2500, 1), QAbstractItemView::PositionAtTop);
    const QModelIndex third = model.index(2502, 1);
    const QSignalSpy clicked(&view, &QAbstractItemView::clicked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(third).center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toModelIndex(), third);
    EXPECT_EQ(view.currentIndex(), third);
}

TEST_F(EntryList, FollowsTheModelAsItShrinksAndGrows)
{
    view.setCurrentIndex(model.index(4990, 1));
    model.removeRows(100, Entries - 100);
    view.doItemsLayout();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 100 - sight());
    EXPECT_LE(view.verticalScrollBar()->value(), 100 - sight());
    model.removeRows(0, 100);
    view.doItemsLayout();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(view.indexAt(QPoint(5, 5)).isValid());
}

} // namespace
} // namespace rt
