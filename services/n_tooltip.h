#pragma once
// Tool tips for controls, by control. The application keeps one instance (gnv_tooltip).
#include <QString>
#include <QWidget>

class n_tooltip
{
public:
    // Shows `text` as the control's tip; an empty text removes it. 1, or -1 for no control.
    long of_addtool(QWidget *control, const QString &text);
    long of_removetool(QWidget *control);
    // The tip shown for the control; empty when it has none.
    QString of_gettip(const QWidget *control) const;
};
