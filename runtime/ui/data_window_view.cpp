#include "ui/data_window_view.h"

namespace rt {

std::optional<Qt::CursorShape> cursorForPointer(const QString &pointer)
{
    const QString p = pointer.trimmed().toLower();
    if (p == u"hyperlink!" || p == u"hand!")
        return Qt::PointingHandCursor;
    if (p == u"arrow!")
        return Qt::ArrowCursor;
    if (p == u"hourglass!")
        return Qt::WaitCursor;
    if (p == u"beam!")
        return Qt::IBeamCursor;
    if (p == u"cross!")
        return Qt::CrossCursor;
    return std::nullopt;
}

} // namespace rt
