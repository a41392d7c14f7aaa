#include "maintenance/masters/w_messages.h"

#include "ui/class_registry.h"
#include "ui/data_store_model.h"
#include "ui/shape_controls.h"
#include "window/sheet/sheet_control.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_messages)

namespace {

const QString SharedColumns[] = {u"s_message"_s, u"s_what_to_do"_s};

// The width the column's longest text needs in a cell, with the cell's margins.
int textWidth(const QTableView &grid, int column)
{
    const QFontMetrics metrics(grid.font());
    const QAbstractItemModel &model = *grid.model();
    int widest = 0;
    for (int row = 0; row < model.rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(model.index(row, column).data().toString()));
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return widest + 2 * margin + grid.showGrid();
}

} // namespace

w_messages::w_messages()
    : CodeTableGrid({u"Messages"_s, u"dw_messages"_s, u"s_message_code"_s, u"s_message"_s, u"Message code"_s,
                     u"Message"_s, QString()})
{
    // Wide enough for a message and what to do about it side by side.
    Resize(3900, 1500);
    gb_1->place(27, 0, 3800, 1180);
    dw_1->place(55, 48, 3746, 1110);
    // The texts are up to 80 characters long: a larger sheet shows more of them instead of
    // leaving room empty, and the shorter messages leave what to do the room they do not need.
    m_grid = qobject_cast<QTableView *>(dw_1->presentation());
    if (!m_grid)
        return;
    m_grid->viewport()->installEventFilter(this);
    QAbstractItemModel *model = m_grid->model();
    connect(model, &QAbstractItemModel::modelReset, this, &w_messages::shareTheRoom);
    connect(model, &QAbstractItemModel::layoutChanged, this, &w_messages::shareTheRoom);
    connect(model, &QAbstractItemModel::rowsInserted, this, &w_messages::shareTheRoom);
    connect(model, &QAbstractItemModel::dataChanged, this, &w_messages::shareTheRoom);
    shareTheRoom();
}

bool w_messages::eventFilter(QObject *watched, QEvent *event)
{
    if (m_grid && watched == m_grid->viewport() && event->type() == QEvent::Resize)
        shareTheRoom();
    return CodeTableGrid::eventFilter(watched, event);
}

void w_messages::shareTheRoom()
{
    QHeaderView *header = m_grid->horizontalHeader();
    int room = m_grid->viewport()->width();
    int columns[2];
    int need[2];
    for (int i = 0; i < 2; ++i) {
        columns[i] = dw_1->model().columnOf(SharedColumns[i]);
        if (columns[i] < 0)
            return;
        header->setSectionResizeMode(columns[i], QHeaderView::Fixed);
        need[i] = std::max(textWidth(*m_grid, columns[i]), header->sectionSizeHint(columns[i]));
    }
    for (int c = 0; c < header->count(); ++c) {
        if (c != columns[0] && c != columns[1] && !header->isSectionHidden(c))
            room -= header->sectionSize(c);
    }
    if (room <= 0)
        return;
    // Each gets what its longest text needs while both fit; else the one needing less keeps
    // what it needs up to half the room, and the other takes the rest.
    int first = room / 2;
    if (need[0] + need[1] <= room)
        first = need[0] + (room - need[0] - need[1]) / 2;
    else if (need[0] < room / 2)
        first = need[0];
    else if (need[1] < room / 2)
        first = room - need[1];
    header->resizeSection(columns[0], first);
    header->resizeSection(columns[1], room - first);
}
