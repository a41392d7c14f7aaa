/*
 * Turns a password into a salted Argon2id string and leaves the check of a typed password to
 * passwordMatchesHash; the hash runs one way, so decrypt gives back a null string.
 */
#include "services/nv_misc.h"

#include "services/password_hash.h"

#include <QByteArray>
#include <sodium.h>

QString nv_misc::encrypt(const QString &a_s_password)
{
    const bool interactive = m_cost == PasswordCost::Interactive;
    const unsigned long long ops = interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    const size_t memory = interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
    const QByteArray password = a_s_password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The text written to hash carries its own costs and salt, so verifying needs no m_cost.
    if (crypto_pwhash_str_alg(hash, password.constData(), static_cast<unsigned long long>(password.size()), ops, memory,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return {};
    return QString::fromLatin1(hash);
}

QString nv_misc::decrypt(const QString &)
{
    return {};
}

bool nv_misc::verify_password(const QString &a_s_password, const QString &a_s_stored)
{
    return passwordMatchesHash(a_s_password, a_s_stored);
}
