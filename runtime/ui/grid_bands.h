#pragma once
// The summary and footer bands of a grid, drawn in a strip below its rows (the summary band,
// then the footer band): their texts, computed fields (aggregates over all rows included),
// columns (showing the last row's value), pictures and lines. An object stands under the grid
// column its x position falls in, so it keeps to that column whatever the widths of the
// columns before it and the horizontal scrolling. What the objects show is read again once
// the rows have changed (inserted, deleted, changed, retrieved, sorted, filtered): one reading
// for a burst of changes, when the event loop next runs.
#include "dw/definition.h"
#include "ui/data_window_view.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;

namespace rt {

class DataStoreModel;

class GridBands : public QWidget
{
    Q_OBJECT

public:
    // `toPixelX` turns an x position in layout units into the strip's pixels.
    GridBands(DataStoreModel &model, std::function<int(int)> toPixelX, QWidget *parent);

    // The height of both bands in pixels; 0 when the definition gives them none.
    int bandsHeight() const;
    // Places the objects and shows what they hold now.
    void refresh();
    // Where a band object is shown, in the strip's coordinates; empty when it is not.
    QRect objectRect(const QString &object) const;
    // Called for every press on the strip, with the object pressed (row 0) and the position in
    // the parent's coordinates.
    void setPressHandler(std::function<void(const ViewPress &)> handler) { m_pressHandler = std::move(handler); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    enum class Kind { Column, Compute, Text, Picture };
    struct Item
    {
        Kind kind;
        int index; // into the definition's columns, computes, texts or pictures
        QPointer<QLabel> label;
    };

    void refreshLater();
    void show(const Item &item, int lastRow);
    int bandTop(BandKind band) const; // layout units
    QRect placed(const Item &item) const;
    void press(QMouseEvent *event, bool doubleClick);

    DataStoreModel &m_model;
    std::function<int(int)> m_toPixelX;
    std::function<void(const ViewPress &)> m_pressHandler;
    std::vector<Item> m_items;
    bool m_refreshQueued = false;
};

} // namespace rt
