#pragma once
// The grid presentation: one row a line under the column headings, columns in the order of
// their x positions and as wide as the definition says, the current row marked in the left
// margin (SetRowFocusIndicator) and the current item highlighted; below the rows, the summary
// and footer bands (GridBands). The view never moves or edits on its own: presses go to the
// control, which moves the current item and opens the editor.
#include "ui/data_window_view.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <vector>

namespace rt {

class DataStoreModel;
class GridBands;

class DataGridView : public QTableView, public DataWindowView
{
    Q_OBJECT

public:
    DataGridView(DataStoreModel &model, QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void setDelegate(int column, EditStyleDelegate *delegate) override;
    void relayout() override;
    void showCurrent(int row, int column) override;
    QWidget *openEditor(int row, int column) override;
    void closeEditor() override;
    void scrollToRow(int row) override;
    int pageRows() const override;
    QRect objectRect(const QString &object, int row) const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyboardSearch(const QString &search) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void updateGeometries() override;

private:
    // Where a position in layout units stands below the rows: under the column it falls in.
    int bandX(int x) const;
    ViewHit hitAt(const QPoint &viewportPos) const;
    void press(QMouseEvent *event, bool doubleClick);
    void updateIndicatorMargin();

    DataStoreModel &m_model;
    GridBands *m_bands = nullptr;
    struct Placed
    {
        int column;  // model column
        int x;       // layout units
    };
    std::vector<Placed> m_shownColumns; // by x
    QPersistentModelIndex m_editorIndex;
    QPointer<QWidget> m_editor;
};

} // namespace rt
