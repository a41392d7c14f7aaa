/*
 * Keeps a process-wide stack of the key presses being delivered, pushed by the constructor and
 * popped by the destructor, and looks up a press's number by its event's address. It takes no
 * lock, so it relies on calls coming from one thread.
 */
#include "core/key_press_delivery.h"

#include <QEvent>
#include <QtDebug>
#include <vector>

namespace rt {

namespace {

struct Delivery
{
    const QEvent *event;
    quint64 number;
};

// Deliveries nest (a handler may deliver other presses), so those under way form a stack.
std::vector<Delivery> &underWay()
{
    static std::vector<Delivery> deliveries;
    return deliveries;
}

// Raised before use and never reset, so the first delivery gets 1 and 0 stays free for "none".
quint64 lastNumber = 0;
quint64 mousePresses = 0;

quint64 find(const QEvent *event)
{
    for (auto it = underWay().rbegin(); it != underWay().rend(); ++it) {
        if (it->event == event)
            return it->number;
    }
    return 0;
}

} // namespace

KeyPressDelivery::KeyPressDelivery(const QEvent *event)
{
    if (event && event->type() == QEvent::MouseButtonPress)
        ++mousePresses;
    if (!event || event->type() != QEvent::KeyPress || find(event) != 0)
        return;
    underWay().push_back({event, ++lastNumber});
    m_opened = true;
}

KeyPressDelivery::~KeyPressDelivery()
{
    // Removes the top entry, so deliveries must end in the reverse order of their start, as scoped
    // objects do.
    if (m_opened)
        underWay().pop_back();
}

quint64 KeyPressDelivery::numberOf(const QEvent *event)
{
    const quint64 number = find(event);
    static bool told = false;
    if (number == 0 && lastNumber == 0 && event && event->type() == QEvent::KeyPress && !told) {
        told = true;
        qWarning("rt: key presses are delivered without rt::Application; a press that travels "
                 "up to the parents may be acted on more than once");
    }
    return number;
}

quint64 KeyPressDelivery::userInputs()
{
    return lastNumber + mousePresses;
}

} // namespace rt
