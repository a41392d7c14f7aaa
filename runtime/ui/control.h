#pragma once
// What every simple control shares, mixed into the Qt widget it is built on: position and
// size in layout units, visibility and enablement as the scripts read them, background and
// text colours as BGR longs (ColorTransparent lets the parent show through), and a font by
// face name with a fallback. A control is a QObject named as the window's script names it
// (cb_ok, st_title), and its events (clicked, modified, ...) are raised by name on it, so a
// control class's Q_INVOKABLE member or a script attached with rt::setScript runs.
#include "core/colour.h"
#include "core/units.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace rt {

namespace detail {
void applyBackColor(QWidget &widget, long long color);
void applyTextColor(QWidget &widget, long long color);
void applyFont(QWidget &widget, const QString &face, int points, bool bold);
// A picture file of the program folder or a resource (":/..."); false when it cannot be read.
QPixmap loadPicture(const QString &name, bool *ok);
} // namespace detail

template <class Self>
class Control
{
public:
    int X() const { return units::toUnitsX(widget().x()); }
    int Y() const { return units::toUnitsY(widget().y()); }
    int Width() const { return units::toUnitsX(widget().width()); }
    int Height() const { return units::toUnitsY(widget().height()); }
    void setX(int x) { widget().move(units::toPixelsX(x), widget().y()); }
    void setY(int y) { widget().move(widget().x(), units::toPixelsY(y)); }
    void setWidth(int w) { widget().resize(units::toPixelsX(w), widget().height()); }
    void setHeight(int h) { widget().resize(widget().width(), units::toPixelsY(h)); }
    void Move(int x, int y) { widget().move(units::toPixelsX(x), units::toPixelsY(y)); }
    void Resize(int w, int h) { widget().resize(units::toPixelsX(w), units::toPixelsY(h)); }
    void place(int x, int y, int w, int h)
    {
        Move(x, y);
        Resize(w, h);
    }

    // Visible is the control's own setting, not whether its window is shown.
    bool Visible() const { return !widget().isHidden(); }
    bool Enabled() const { return widget().isEnabled(); }

    long long BackColor() const { return m_backColor; }
    void setBackColor(long long color)
    {
        m_backColor = color;
        detail::applyBackColor(widget(), color);
    }
    long long TextColor() const { return m_textColor; }
    void setTextColor(long long color)
    {
        m_textColor = color;
        detail::applyTextColor(widget(), color);
    }
    void setFontFace(const QString &face, int points, bool bold = false)
    {
        detail::applyFont(widget(), face, points, bold);
    }

protected:
    Control() = default;

private:
    QWidget &widget() { return static_cast<Self &>(*this); }
    const QWidget &widget() const { return static_cast<const Self &>(*this); }

    long long m_backColor = ColorWindowBackground;
    long long m_textColor = ColorWindowText;
};

} // namespace rt
