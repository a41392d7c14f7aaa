#pragma once
// What stays stored should the step under way fail, as the work that encloses it knows it: a
// posting's unit says its document stays saved and open. "SYS0000001" shown for a failed
// statement tells it; "" when no enclosing work has said.
#include <QString>

namespace services {

QString failureKept();
// Sets it and returns what it was, for the caller to put back.
QString setFailureKept(const QString &kept);

} // namespace services
