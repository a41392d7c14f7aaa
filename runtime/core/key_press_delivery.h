#pragma once
// Numbers the deliveries of key presses. A press the receiver leaves unhandled travels on to
// the receiver's parents as the same event object, so a handler that watches several widgets
// on that path sees it more than once and must act on it once. The event's address cannot
// tell those sightings from a later press: once a press is gone, the next one may be built at
// the same place. A delivery number is never given twice.
//
// The application opens a KeyPressDelivery around every delivery it makes (ui/application.h).
// A press delivered again while its delivery is under way (a widget passing the same event
// object to a child) keeps the number it has.
#include <QtGlobal>

class QEvent;

namespace rt {

class KeyPressDelivery
{
public:
    // Numbers `event` when it is a key press that is not being delivered already.
    explicit KeyPressDelivery(const QEvent *event);
    ~KeyPressDelivery();
    KeyPressDelivery(const KeyPressDelivery &) = delete;
    KeyPressDelivery &operator=(const KeyPressDelivery &) = delete;

    // The number of the delivery of `event` under way; 0 when none is (not a key press, or
    // delivered by an application that does not number its deliveries).
    static quint64 numberOf(const QEvent *event);
    // The key presses and mouse button presses delivered so far: two counts that differ tell
    // that the user did something in between.
    static quint64 userInputs();

private:
    bool m_opened = false;
};

} // namespace rt
