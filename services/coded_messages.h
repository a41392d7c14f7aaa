#pragma once
// What each coded message of the system is, declared beside the codes themselves: a notice of
// what was done, a question the flow asks, a refusal of what was typed or asked, or a failure of
// a step the database did not complete. Its box follows from it: a refusal or a failure drops
// the keys typed ahead of it (ui/key_owner.h) and readies the field for its correction; a notice
// or a question takes them. A code not declared here is shown as a notice, so a message added
// without a kind never swallows what a typist types.
#include <QString>
#include <QStringList>

namespace services {

enum class MessageKind { Notice, Question, Refusal, Failure };

MessageKind messageKind(const QString &code);

// Every code declared, in order: each has its row among the messages the database is seeded with.
QStringList declaredMessageCodes();

} // namespace services
