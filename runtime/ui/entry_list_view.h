#pragma once
// The list a drop-down shows: one column of a model, an entry a line of one height. Only the
// entries in sight are ever measured, laid out or drawn, so a list of a hundred thousand
// entries costs a key no more than a list of a hundred. The scroll bar counts entries.
#include <QAbstractItemView>

namespace rt {

class EntryListView : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit EntryListView(QWidget *parent = nullptr);

    // The model column listed.
    void setModelColumn(int column);
    int modelColumn() const { return m_column; }

    void setModel(QAbstractItemModel *model) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;

private:
    int rowCount() const;
    int topRow() const;
    // The entry drawn at height `y` of the viewport (above it: the top one), whether or not
    // there is one.
    int rowAt(int y) const;
    // Entries wholly in sight (at least one).
    int rowsInSight() const;
    // The height of every entry: the first one's, measured once a model with entries is listed
    // in a font and style.
    int lineHeight() const;

    int m_column = 0;
    mutable int m_lineHeight = 0;
};

} // namespace rt
