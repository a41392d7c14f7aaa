#pragma once
// Group box, rounded rectangle and horizontal progress bar.
#include "ui/control.h"

#include <QGroupBox>
#include <QProgressBar>

namespace rt {

// Radio buttons placed in the same group box exclude each other.
class GroupBox : public QGroupBox, public Control<GroupBox>
{
    Q_OBJECT

public:
    explicit GroupBox(const QString &name, QWidget *parent = nullptr);
    QString Text() const { return title(); }
    void setText(const QString &text) { setTitle(text); }
};

// Colours are BGR longs; a transparent fill leaves the parent showing through. The corner
// size is in layout units.
class RoundRectangle : public QWidget, public Control<RoundRectangle>
{
    Q_OBJECT

public:
    explicit RoundRectangle(const QString &name, QWidget *parent = nullptr);

    long long FillColor() const { return m_fillColor; }
    void setFillColor(long long color);
    long long LineColor() const { return m_lineColor; }
    void setLineColor(long long color);
    int LineThickness() const { return m_lineThickness; }
    void setLineThickness(int pixels);
    void setCorner(int width, int height);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    long long m_fillColor = ColorWhite;
    long long m_lineColor = ColorBlack;
    int m_lineThickness = 1;
    int m_cornerWidth = 40;
    int m_cornerHeight = 40;
};

// Position runs from 0 to 100; values outside are clamped.
class ProgressBar : public QProgressBar, public Control<ProgressBar>
{
    Q_OBJECT

public:
    explicit ProgressBar(const QString &name, QWidget *parent = nullptr);
    int Position() const { return value(); }
    void setPosition(int position);
};

} // namespace rt
