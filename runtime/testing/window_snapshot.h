#pragma once
// For looking at what a form shows in a headless test run: renders a widget to a PNG file.
#include <QString>

class QWidget;

namespace rt {

// Renders `widget` (shown or not) and writes it to `path` as PNG, creating the folder when
// needed. False, and nothing written, for a null or empty widget or a file that cannot be
// written.
bool saveWindowPng(QWidget *widget, const QString &path);

} // namespace rt
