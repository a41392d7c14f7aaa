#pragma once

#include <libpq-fe.h>

namespace rt::sql {

// The server's type numbers (pg_type) of the columns the SQL driver reads as other than the
// text sent, and of the whole numbers and numerics the program reads from that text itself.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    AbstimeOid = 702,
    ReltimeOid = 703,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700,
    TimeTzOid = 1266,
};

// How the driver gives a column of the server's type: as the text sent (every type not named
// above, an extension's such as CITEXT among them, and numerics), as a whole number, as a date
// or time it parses, or as a value of its own (true or false, bytes, doubles, the whole numbers
// it names itself, and times with a zone it turns into local time).
enum class DriverForm { Text, Integer, Temporal, Variant };

constexpr DriverForm driverForm(Oid type)
{
    switch (type) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid: return DriverForm::Integer;
    case DateOid:
    case TimeOid:
    case TimestampOid: return DriverForm::Temporal;
    case BoolOid:
    case ByteaOid:
    case RegprocOid:
    case OidOid:
    case XidOid:
    case CidOid:
    case AbstimeOid:
    case ReltimeOid:
    case Float4Oid:
    case Float8Oid:
    case TimestampTzOid:
    case TimeTzOid: return DriverForm::Variant;
    default: return DriverForm::Text;
    }
}

} // namespace rt::sql
