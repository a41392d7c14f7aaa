/*
 * Looks windows up by walking either a frame's sheets or Qt's top-level widgets and comparing
 * titles. The sheet searches keep the order frame->sheets() gives, so the first match is the
 * front-most.
 */
#include "utility/window_finder.h"

#include "ui/mdi_frame.h"
#include "ui/window.h"

#include <QApplication>

namespace utility {

rt::Window *findSheetByTitle(const rt::MdiFrame *frame, const QString &title)
{
    if (!frame)
        return nullptr;
    for (rt::Window *sheet : frame->sheets()) {
        if (sheet->Title() == title)
            return sheet;
    }
    return nullptr;
}

QList<rt::Window *> findSheetsByTitlePrefix(const rt::MdiFrame *frame, const QString &prefix)
{
    QList<rt::Window *> found;
    if (!frame)
        return found;
    for (rt::Window *sheet : frame->sheets()) {
        // An empty prefix matches every sheet, since every string starts with the empty one.
        if (sheet->Title().startsWith(prefix))
            found << sheet;
    }
    return found;
}

rt::Window *findWindowByTitle(const QString &title)
{
    const QList<QWidget *> topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        auto *window = qobject_cast<rt::Window *>(widget);
        // The cast drops plain Qt widgets, which have no rt title to compare.
        if (window && !window->isSheet() && !window->isShuttingDown() && window->Title() == title)
            return window;
    }
    return nullptr;
}

} // namespace utility
