#pragma once
// Lets GoogleTest print Qt strings as text in failure messages instead of as UTF-16 code units.
#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
