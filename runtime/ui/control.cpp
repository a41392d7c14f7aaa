#include "ui/control.h"

#include "core/program_folder.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QPixmap>

namespace rt::detail {

void applyBackColor(QWidget &widget, long long color)
{
    const auto colour = decodeColor(color);
    QPalette p = widget.palette();
    const QColor fill = colour.value_or(QColor(Qt::transparent));
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(role, fill);
    widget.setPalette(p);
    widget.setAutoFillBackground(colour.has_value());
}

void applyTextColor(QWidget &widget, long long color)
{
    const QColor text = decodeColor(color).value_or(QApplication::palette().color(QPalette::WindowText));
    QPalette p = widget.palette();
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, text);
    widget.setPalette(p);
}

namespace {

// Asked of the font configuration anew on every call, which costs as much as building a small
// control; the program installs no fonts while it runs, so an answer holds for its life.
bool knownFamily(const QString &face)
{
    // Qt resolves a family's alias outside the guard of its font database: the database is
    // read through the guard first, so that a reading under way on another thread (the start's
    // warm-up) is waited for instead of the whole font configuration being read again here.
    [[maybe_unused]] static const bool read = (QFontDatabase::families(), true);
    static QHash<QString, bool> known;
    const auto it = known.constFind(face);
    return it != known.cend() ? *it : *known.insert(face, QFontDatabase::hasFamily(face));
}

} // namespace

void applyFont(QWidget &widget, const QString &face, int points, bool bold)
{
    QFont font = widget.font();
    // An unknown face keeps the application's family rather than Qt's arbitrary substitute.
    if (!face.isEmpty() && knownFamily(face))
        font.setFamily(face);
    if (points > 0)
        font.setPointSize(points);
    font.setBold(bold);
    widget.setFont(font);
}

QPixmap loadPicture(const QString &name, bool *ok)
{
    const QString path = name.startsWith(u':') ? name : ProgramFolder::resolve(name);
    QPixmap pixmap;
    const bool loaded = !name.isEmpty() && QFileInfo(path).isFile() && pixmap.load(path);
    if (ok)
        *ok = loaded;
    return loaded ? pixmap : QPixmap();
}

} // namespace rt::detail
