#pragma once
// The coded messages the program shows ("SYS" and seven digits), each declared with what it
// tells. Their texts are rows of the message table (gridex/control/seed.sql), data a user may
// change; what a message tells is the program's own, and decides how its box takes the keys
// typed ahead of it (ui/prompter.h): a refusal or a failure drops them, a question or a notice
// takes them as the answers they were typed for. A message is added here and to the seed
// together (the seed's test holds them to each other); a code declared nowhere is shown as a
// notice, so that no message drops what was typed unless it says that it refuses.
#include <QString>
#include <vector>

namespace services {

enum class MessageKind {
    Notice,   // tells what was done: the number a document was saved under
    Question, // asked with the buttons of its answers
    Refusal,  // refuses what was typed or asked
    Failure,  // a step the database did not complete
};

struct CodedMessage
{
    const char16_t *code;
    MessageKind kind;
};

// Every coded message, in the order of its code.
const std::vector<CodedMessage> &codedMessages();
// What the message of `code` tells; Notice for a code declared nowhere.
MessageKind messageKind(const QString &code);

} // namespace services
