/*
 * Lays the widget out, grabs it into a pixmap and encodes that through a FileSave, whose commit
 * comes last, so a failed encode returns before it.
 */
#include "testing/window_snapshot.h"

#include "core/file_save.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

namespace rt {

bool saveWindowPng(QWidget *widget, const QString &path)
{
    if (!widget || widget->size().isEmpty() || path.isEmpty())
        return false;
    widget->ensurePolished();
    // A widget not yet shown may have a layout still pending.
    if (QLayout *layout = widget->layout())
        layout->activate();
    const QPixmap image = widget->grab();
    if (image.isNull() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    FileSave file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG"))
        return false;
    return file.commit();
}

} // namespace rt
