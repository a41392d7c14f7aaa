#include "services/coded_messages.h"

namespace services {

const std::vector<CodedMessage> &codedMessages()
{
    using enum MessageKind;
    static const std::vector<CodedMessage> messages = {
        {u"SYS0000000", Failure},  // the database failed looking up an item
        {u"SYS0000001", Failure},  // the database could not complete this step
        {u"SYS0000002", Question}, // save the changes?
        {u"SYS0000003", Refusal},  // a required field is empty
        {u"SYS0000004", Refusal},  // the record already exists
        {u"SYS0000007", Refusal},  // a code that names nothing
        {u"SYS0000008", Question}, // delete it?
        {u"SYS0000009", Refusal},  // a document without lines
        {u"SYS0000010", Failure},  // the database refused to save the changes
        {u"SYS0000011", Refusal},  // a value missing or too small
        {u"SYS0000013", Notice},   // the number the document was saved under
        {u"SYS0000014", Refusal},  // another user is numbering documents on the form
        {u"SYS0000015", Notice},   // the form unlocked
        {u"SYS0000016", Question}, // post it?
        {u"SYS0000017", Refusal},  // not enough stock
        {u"SYS0000018", Refusal},  // more delivered than ordered
        {u"SYS0000019", Refusal},  // rows another user changed
        {u"SYS0000020", Refusal},  // a record other records name
        {u"SYS0000022", Refusal},  // a period that ends before it starts
        {u"SYS0000035", Question}, // print it?
        {u"SYS0000041", Refusal},  // with earlier deliveries, more than ordered
        {u"SYS0000042", Notice},   // the full ordered quantity delivered
        {u"SYS0100001", Question}, // leave the system?
    };
    return messages;
}

MessageKind messageKind(const QString &code)
{
    for (const CodedMessage &message : codedMessages()) {
        if (code.compare(QStringView(message.code), Qt::CaseInsensitive) == 0)
            return message.kind;
    }
    return MessageKind::Notice;
}

} // namespace services
