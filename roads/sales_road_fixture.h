#pragma once
// A road at the sales counter: what the roads read back of the sales the cashier rang up.
#include "roads/road_fixture.h"

namespace roads {

class SalesRoadFixture : public RoadFixture
{
protected:
    // Each stored sale: number, status, cash, total; then its lines as product x quantity.
    QStringList sales();
    // The books check of the sales' receivables: empty when they add up.
    QStringList books();
    // Each item's stock on hand, as "code=quantity".
    QStringList stock();
};

} // namespace roads
