#pragma once
// What the data window control asks of its presentation, the grid or the free-form view: one
// editor at a time over the current item, the current row and column shown, and where the
// pointer is (which object of which row).
#include "dw/definition.h"

#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QPainter;
class QWidget;

namespace rt {

class EditStyleDelegate;

// The object under the pointer: a column, computed field, text or picture, the row it
// belongs to (0 outside the detail band) and, for a column or computed field, its model column.
struct ViewHit
{
    int row = 0;
    QString object;
    int column = -1;
};

struct ViewPress
{
    ViewHit hit;
    QPoint position; // in the view widget's coordinates
    Qt::MouseButton button = Qt::LeftButton;
    bool doubleClick = false;
};

class DataWindowView
{
public:
    virtual ~DataWindowView() = default;

    virtual QWidget *widget() = 0;
    // Called for every press on an object (or on the empty area, with an empty hit).
    void setPressHandler(std::function<void(const ViewPress &)> handler) { m_pressHandler = std::move(handler); }
    // Called for every move of the pointer over the view, with what is under it and where (in
    // the view widget's coordinates), before the view shows the pointer of that object.
    void setMoveHandler(std::function<void(const ViewHit &, const QPoint &)> handler)
    {
        m_moveHandler = std::move(handler);
    }
    virtual void setDelegate(int column, EditStyleDelegate *delegate) = 0;
    // Places the objects again after the definition or its properties changed.
    virtual void relayout() = 0;
    // The current row (1-based, 0 for none) and model column (-1 for none) moved.
    virtual void showCurrent(int row, int column) = 0;
    // Opens the editor of that item and returns it; null when the view cannot.
    virtual QWidget *openEditor(int row, int column) = 0;
    // Closes the open editor; when it had the focus, the view takes it.
    virtual void closeEditor() = 0;
    virtual void scrollToRow(int row) = 0;
    virtual int pageRows() const = 0;
    // Where an object of a row is shown, in the view widget's coordinates; empty when it is not.
    virtual QRect objectRect(const QString &object, int row) const = 0;

protected:
    void reportPress(const ViewPress &press)
    {
        if (m_pressHandler)
            m_pressHandler(press);
    }
    void reportMove(const ViewHit &hit, const QPoint &position)
    {
        if (m_moveHandler)
            m_moveHandler(hit, position);
    }

private:
    std::function<void(const ViewPress &)> m_pressHandler;
    std::function<void(const ViewHit &, const QPoint &)> m_moveHandler;
};

// Draws a definition's lines in the pen `painter` holds: those of the bands `bandTop` places
// (their top in layout units; nullopt leaves a band's lines out), x turned into pixels by
// `toPixelX`, y by the layout scale.
void drawLines(QPainter &painter, const Definition &def, const std::function<std::optional<int>(BandKind)> &bandTop,
               const std::function<int(int)> &toPixelX);

// The mouse pointer a definition names ("HyperLink!", "Arrow!", "HourGlass!", "Beam!",
// "Cross!", "Hand!"); nullopt for none or an unknown name.
std::optional<Qt::CursorShape> cursorForPointer(const QString &pointer);

} // namespace rt
