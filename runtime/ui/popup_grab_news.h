#pragma once
// On X, the window system's news of the keyboard grab Qt takes for a pop-up is passed over: the
// window under the pop-up stays the active window, as far as Qt knows, for as long as the pop-up
// is open and after it closed.
//
// A pop-up (a menu, a drop-down list) grabs the keyboard as it opens; the window system then tells
// that the keyboard left the window under it and came into the pop-up. Qt gives a pop-up its keys
// itself and makes nothing of that news while the pop-up is open, but it reads a whole batch of
// the window system's news before it acts on any of it: when a key typed ahead (Escape) in the
// same batch closes the pop-up first, Qt acts on the news afterwards and makes the closed pop-up
// the active window, taking the activation from the window under it, whose menu bar then leaves
// its keyboard mode, so the keys typed next reach a bar with nothing highlighted. Only the grab's
// own news goes: the keyboard moved to another window while a grab stands, or back to the window
// under the pop-up as the grab ends, is read as ever.
#include <QAbstractNativeEventFilter>

namespace rt {

class PopupGrabNews : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
};

} // namespace rt
