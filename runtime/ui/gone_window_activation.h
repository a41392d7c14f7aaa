#pragma once
// On X, the window system's news that a pop-up menu Qt has already closed got the keyboard is
// passed over.
//
// A pop-up menu takes the keyboard as it opens, and the window system tells of it a moment
// later. The key owner hands a pop-up its keys at once (ui/key_owner.h), so a key typed ahead
// (Escape) may close the pop-up before that news is read. Read afterwards, Qt would make the
// pop-up gone the active window, taking the activation from the window under it, whose menu bar
// then leaves its keyboard mode: the keys typed next reach a bar with nothing highlighted. A
// pop-up gone has the keyboard no more: the window system tells next that it went back to the
// window under it, which Qt still counts as active. A window that takes the keyboard from the
// window manager and goes before it had it is the key owner's to hand on.
#include <QAbstractNativeEventFilter>

namespace rt {

class GoneWindowActivation : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
};

} // namespace rt
