#pragma once
// The application object every main() makes in place of QApplication: it numbers each key
// press delivery (core/key_press_delivery.h) so that the runtime's key handlers act once per
// press. Header-only, so that the test programs of the layers below this one can use it too.
#include "core/key_press_delivery.h"

#include <QApplication>

namespace rt {

class Application : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const KeyPressDelivery delivery(event);
        return QApplication::notify(receiver, event);
    }
};

} // namespace rt
