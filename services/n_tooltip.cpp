/*
 * Sets, clears and reads a control's Qt tool tip; removing means setting an empty text, and null
 * controls are tolerated.
 */
#include "services/n_tooltip.h"

long n_tooltip::of_addtool(QWidget *control, const QString &text)
{
    if (!control)
        return -1;
    control->setToolTip(text);
    return 1;
}

long n_tooltip::of_removetool(QWidget *control)
{
    return of_addtool(control, QString());
}

QString n_tooltip::of_gettip(const QWidget *control) const
{
    return control ? control->toolTip() : QString();
}
