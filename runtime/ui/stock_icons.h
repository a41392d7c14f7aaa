#pragma once
// Icons for the stock toolbar picture names that menu items name ("Save!", "Print!", ...).
// The program draws each glyph itself; names compare without case, and an unknown or empty
// name gets a generic icon so a button never goes blank.
#include <QIcon>
#include <QString>
#include <QStringList>

namespace rt {

QIcon stockIcon(const QString &name);
bool isStockIconName(const QString &name);
QStringList stockIconNames();

} // namespace rt
