#pragma once
// The grid presentation: one row a line under the column headings, columns in the order of
// their x positions and as wide as the definition says, the current row marked in the left
// margin (SetRowFocusIndicator) and the current item highlighted while the caret is in the
// control (with the caret elsewhere no cell looks like the one typed into); below the rows, the
// summary and footer bands (GridBands). The view never moves or edits on its own: presses go to
// the control, which moves the current item and opens the editor.
//
// Objects that stand at the same x and are each shown only on some rows (a visible
// expression) are alternatives for one place, such as an item picked on some lines and a
// service on others: they share one grid column, as wide as the widest, headed by the first of
// them that has a heading, and each row shows, edits and reports the first of them visible on
// it.
#include "ui/data_window_view.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <map>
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

    // The item a grid cell shows: `index` itself, or for a shared column the item of the object
    // visible on that row.
    QModelIndex shownIndex(const QModelIndex &index) const;
    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QAbstractItemDelegate *itemDelegateForIndex(const QModelIndex &index) const override;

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
    void paintEvent(QPaintEvent *event) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

private:
    // Where a position in layout units stands below the rows: under the column it falls in.
    int bandX(int x) const;
    ViewHit hitAt(const QPoint &viewportPos) const;
    void press(QMouseEvent *event, bool doubleClick);
    void updateIndicatorMargin();
    // Whether the window's caret is in the control this view presents.
    bool caretHere() const;
    // The focus moved: the current item is highlighted when it came into the control and no
    // longer when it left.
    void followCaret(QWidget *old, QWidget *now);
    // Puts objects that are alternatives for one place into one grid column.
    void shareColumns(const std::vector<int> &perRow);
    // The model column whose grid column shows `column`.
    int sectionOf(int column) const;

    DataStoreModel &m_model;
    GridBands *m_bands = nullptr;
    struct Placed
    {
        int column; // model column
        int x;      // layout units
    };
    std::vector<Placed> m_shownColumns; // by x
    // Shared grid columns: by the model column that holds the grid column, the objects shown
    // there in model order; and for each sharing object, that model column.
    std::map<int, std::vector<int>> m_sharers;
    std::map<int, int> m_sectionOf;
    class SharedCellPainter;
    SharedCellPainter *m_sharedPainter = nullptr;
    bool m_painting = false;
    bool m_currentShown = false; // a current item is shown (a column is current)
    QPersistentModelIndex m_editorIndex;
    QPointer<QWidget> m_editor;
};

} // namespace rt
