#include "services/coded_messages.h"

#include <iterator>

using namespace Qt::StringLiterals;

namespace services {

namespace {

struct Declared
{
    const char16_t *code;
    MessageKind kind;
};

// clang-format off
constexpr Declared kMessages[] = {
    {u"SYS0000000", MessageKind::Failure},  // the database failed looking up the item
    {u"SYS0000001", MessageKind::Failure},  // the database could not complete this step
    {u"SYS0000002", MessageKind::Question}, // save the changes?
    {u"SYS0000003", MessageKind::Refusal},  // a required field is empty
    {u"SYS0000004", MessageKind::Refusal},  // this record already exists
    {u"SYS0000007", MessageKind::Refusal},  // the code entered was not found
    {u"SYS0000008", MessageKind::Question}, // delete?
    {u"SYS0000009", MessageKind::Refusal},  // the document has no lines
    {u"SYS0000010", MessageKind::Failure},  // the database refused the changes
    {u"SYS0000011", MessageKind::Refusal},  // a value is missing or too small
    {u"SYS0000013", MessageKind::Notice},   // saved under this number
    {u"SYS0000014", MessageKind::Refusal},  // another user is numbering on this form
    {u"SYS0000015", MessageKind::Notice},   // the form has been unlocked
    {u"SYS0000016", MessageKind::Question}, // post now?
    {u"SYS0000017", MessageKind::Refusal},  // not enough stock on hand
    {u"SYS0000018", MessageKind::Refusal},  // delivered more than ordered
    {u"SYS0000019", MessageKind::Refusal},  // rows changed elsewhere, shown as stored
    {u"SYS0000020", MessageKind::Refusal},  // cannot be deleted while named elsewhere
    {u"SYS0000022", MessageKind::Refusal},  // a period starting after its end
    {u"SYS0000035", MessageKind::Question}, // posted: print it now?
    {u"SYS0000041", MessageKind::Refusal},  // with earlier deliveries, more than ordered
    {u"SYS0000042", MessageKind::Notice},   // the full ordered quantity is delivered
    {u"SYS0100001", MessageKind::Question}, // leave the system?
};
// clang-format on

} // namespace

MessageKind messageKind(const QString &code)
{
    for (const Declared &declared : kMessages) {
        if (code == QStringView(declared.code))
            return declared.kind;
    }
    return MessageKind::Notice;
}

QStringList declaredMessageCodes()
{
    QStringList codes;
    codes.reserve(qsizetype(std::size(kMessages)));
    for (const Declared &declared : kMessages)
        codes << QString::fromUtf16(declared.code);
    return codes;
}

} // namespace services
