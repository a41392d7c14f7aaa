#pragma once
// The coded message texts as a grid of the administrator's: code, message and what to do. It
// saves with the blank-check save: the current row needs a code and a message.
#include "maintenance/masters/code_table_grid.h"

class QTableView;

class w_messages : public masters::CodeTableGrid
{
    Q_OBJECT
public:
    w_messages();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shares the grid's room beside the code between the message and what to do, each as
    // much of it as its longest text needs, the rest alike.
    void shareTheRoom();

    QTableView *m_grid = nullptr;
};
