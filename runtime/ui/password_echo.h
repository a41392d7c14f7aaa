#pragma once
// How a password shows: one asterisk for each character, in a field at rest and in the one
// being typed alike. The system's own style would echo typing with a dot of its choosing while
// the fields at rest show asterisks, so the same password would look like two.
#include <QChar>
#include <QString>

class QLineEdit;

namespace rt {

inline constexpr QChar PasswordCharacter = u'*';

// `password` as a field at rest shows it.
QString maskedPassword(const QString &password);

// Makes `edit` echo what is typed as maskedPassword() shows it, or plainly.
void setPasswordEcho(QLineEdit &edit, bool password);

} // namespace rt
