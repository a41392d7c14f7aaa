/*
 * Sets up three small widgets and paints the rounded one. The rounded rectangle's setters store a
 * value and ask for a repaint, and paintEvent works out brush, pen and outline afresh from those
 * fields.
 */
#include "ui/shape_controls.h"

#include <QPainter>
#include <algorithm>

namespace rt {

GroupBox::GroupBox(const QString &name, QWidget *parent) : QGroupBox(parent)
{
    setObjectName(name);
}

RoundRectangle::RoundRectangle(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
}

void RoundRectangle::setFillColor(long long color)
{
    m_fillColor = color;
    update();
}

void RoundRectangle::setLineColor(long long color)
{
    m_lineColor = color;
    update();
}

void RoundRectangle::setLineThickness(int pixels)
{
    m_lineThickness = std::max(0, pixels);
    update();
}

void RoundRectangle::setCorner(int width, int height)
{
    m_cornerWidth = std::max(0, width);
    m_cornerHeight = std::max(0, height);
    update();
}

void RoundRectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto fill = decodeColor(m_fillColor);
    const auto line = decodeColor(m_lineColor);
    painter.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
    if (line && m_lineThickness > 0)
        painter.setPen(QPen(*line, m_lineThickness));
    else
        painter.setPen(Qt::NoPen);
    // The pen straddles the outline, so the area shrinks by half the thickness to keep the line
    // inside the widget: 3 pixels give an inset of 1.5.
    const qreal inset = m_lineThickness / 2.0;
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The corner sizes are whole diameters in layout units, while drawRoundedRect takes radii,
    // hence the conversion and the halving.
    painter.drawRoundedRect(area, units::toPixelsX(m_cornerWidth) / 2.0, units::toPixelsY(m_cornerHeight) / 2.0);
}

ProgressBar::ProgressBar(const QString &name, QWidget *parent) : QProgressBar(parent)
{
    setObjectName(name);
    setOrientation(Qt::Horizontal);
    setRange(0, 100);
    setValue(0);
}

void ProgressBar::setPosition(int position)
{
    setValue(std::clamp(position, 0, 100));
}

} // namespace rt
