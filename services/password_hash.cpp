#include "services/password_hash.h"

#include <QByteArray>
#include <sodium.h>

bool passwordMatchesHash(const QString &password, const QString &stored)
{
    // A char column may hand the hash back padded with blanks.
    const QByteArray hash = stored.trimmed().toLatin1();
    if (hash.isEmpty() || hash.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray typed = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), typed.constData(), static_cast<unsigned long long>(typed.size()))
           == 0;
}
