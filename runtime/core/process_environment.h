#pragma once

namespace rt {

// Called first in every main(). Without TZ, the C library re-reads the zone file on every
// local-time conversion, which dominates the cost of date-time values; naming the zone file
// once keeps the machine's zone and makes those conversions cheap. Large blocks of memory are
// kept for reuse rather than given back to the system at once, and the heap grows in large
// pages where the system has them.
void prepareProcessEnvironment();

} // namespace rt
