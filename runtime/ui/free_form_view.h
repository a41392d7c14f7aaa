#pragma once
// The free-form presentation: one record, every object where the definition places it (x, y,
// width, height in layout units, the detail band below the header band). Columns and computed
// fields show the current row's values with its per-row properties (visible, x, colours); the
// current column shows its editor in place of its value.
#include "dw/definition.h"
#include "ui/data_window_view.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QLabel;

namespace rt {

class DataStoreModel;

class FreeFormView : public QWidget, public DataWindowView
{
    Q_OBJECT

public:
    FreeFormView(DataStoreModel &model, QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void setDelegate(int column, EditStyleDelegate *delegate) override;
    void relayout() override;
    void showCurrent(int row, int column) override;
    QWidget *openEditor(int row, int column) override;
    void closeEditor() override;
    void scrollToRow(int) override {}
    int pageRows() const override { return 1; }
    QRect objectRect(const QString &object, int row) const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Item
    {
        QString name;
        int column = -1; // model column of a column or computed field
        BandKind band = BandKind::Detail;
        Geometry geometry;
        QPointer<QLabel> label;
    };

    void refresh();
    int bandTop(BandKind band) const;
    QRect placed(const Item &item) const;
    ViewHit hitAt(const QPoint &pos) const;
    void press(QMouseEvent *event, bool doubleClick);

    DataStoreModel &m_model;
    std::vector<EditStyleDelegate *> m_delegates;
    std::vector<Item> m_items;
    int m_row = 0;
    int m_editorColumn = -1;
    QPointer<QWidget> m_editor;
};

} // namespace rt
