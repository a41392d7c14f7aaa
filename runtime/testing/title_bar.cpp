#include "testing/title_bar.h"

#include <QMdiSubWindow>
#include <QStyleOptionTitleBar>

namespace rt::testing {

std::optional<QPoint> titleBarPart(QMdiSubWindow &sub, QStyle::SubControl part)
{
    QStyleOptionTitleBar option;
    option.initFrom(&sub);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = sub.windowFlags();
    option.titleBarState = sub.windowState();
    // The sub-window draws its bar this far inside its edges unless it has no frame.
    const int border = sub.windowFlags() & Qt::FramelessWindowHint ? 0 : 4;
    const int height = sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &sub);
    option.rect = QRect(border, border, sub.width() - 2 * border, height - border);
    const QRect box = sub.style()->subControlRect(QStyle::CC_TitleBar, &option, part, &sub);
    if (box.isEmpty())
        return std::nullopt;
    return box.center();
}

} // namespace rt::testing
