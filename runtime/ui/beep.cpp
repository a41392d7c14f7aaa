/*
 * Holds one replaceable sound for the process; beep() plays it, or the application's own when none
 * is set.
 */
#include "ui/beep.h"

#include <QApplication>

namespace rt {

namespace {

std::function<void()> &sound()
{
    static std::function<void()> s;
    return s;
}

} // namespace

void beep()
{
    if (sound())
        sound()();
    else
        QApplication::beep();
}

std::function<void()> setBeepSound(std::function<void()> replacement)
{
    return std::exchange(sound(), std::move(replacement));
}

} // namespace rt
