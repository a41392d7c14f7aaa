/*
 * Checks nv_misc's password hashing from both sides: what encrypt returns and what verify_password
 * accepts or refuses. The fixture's tests run at the Minimum cost on a transaction they never
 * connect, while the last test hashes at the default cost and takes the hash through a real
 * user_master row.
 */
#include "services/nv_misc.h"

#include "db/transaction.h"
#include "testing/test_database.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NvMiscPassword : public ::testing::Test
{
protected:
    // Declared before misc because members are built in this order and misc is constructed from
    // it.
    rt::Transaction unconnected;
    nv_misc misc{unconnected, nv_misc::PasswordCost::Minimum};
};

TEST_F(NvMiscPassword, StoresAHashThatOnlyThePasswordVerifies)
{
    const QString stored = misc.encrypt(u"quilmo"_s);
    EXPECT_TRUE(stored.startsWith(u"$argon2id$"_s)) << qPrintable(stored);
    EXPECT_FALSE(stored.contains(u"quilmo"_s));
    EXPECT_TRUE(misc.verify_password(u"quilmo"_s, stored));
    for (const QString &wrong : {u"Quilmo"_s, u"quilmo "_s, u""_s, u"quilm"_s})
        EXPECT_FALSE(misc.verify_password(wrong, stored)) << qPrintable(wrong);
    EXPECT_NE(misc.encrypt(u"quilmo"_s), stored) << "each hash has a salt of its own";
    EXPECT_EQ(misc.decrypt(stored), QString()) << "a hash cannot be turned back";
}

TEST_F(NvMiscPassword, OnlyAHashEverMatches)
{
    EXPECT_FALSE(misc.verify_password(u"quilmo"_s, u"quilmo"_s)) << "a password kept in plain";
    // An empty stored text is refused before libsodium is asked, so an empty password does not
    // match it.
    EXPECT_FALSE(misc.verify_password(u""_s, u""_s));
    EXPECT_FALSE(misc.verify_password(u"x"_s, u"$argon2id$v=19$m=8,t=1,p=1$broken"_s));
    const QString unicode = misc.encrypt(u"päss wörd"_s);
    EXPECT_TRUE(misc.verify_password(u"päss wörd"_s, unicode));
    EXPECT_TRUE(misc.verify_password(u"päss wörd"_s, unicode + u"   "_s))
        << "padding from a fixed-width column does not matter";
}

TEST(NvMiscPasswordStorage, InteractiveHashFitsTheUserTable)
{
    rt::testing::TestDatabase db;
    ASSERT_TRUE(db.ok()) << qPrintable(db.error());
    nv_misc misc(db.transaction());
    const QString stored = misc.encrypt(u"quilmo"_s);
    // Here m counts KiB, so 65536 is 64 MiB, and t is the number of passes.
    EXPECT_TRUE(stored.startsWith(u"$argon2id$v=19$m=65536,t=2,p=1$"_s)) << qPrintable(stored);

    rt::Transaction &sqlca = db.transaction();
    ASSERT_EQ(sqlca.execute(u"INSERT INTO user_master (s_company_code, s_user_name, s_password, "
                            u"c_activated) VALUES ('LUDMOX', 'ADMIN', ?, 'Y')"_s,
                            {stored}),
              0)
        << qPrintable(sqlca.SQLErrText());
    ASSERT_EQ(sqlca.commit(), 0);
    QVariantList row;
    // Stored as 'ADMIN' but sought as 'admin', so the row is found only if the comparison ignores
    // case.
    ASSERT_EQ(sqlca.selectInto(u"SELECT s_password FROM user_master WHERE s_user_name = 'admin'"_s, {}, row), 0);
    EXPECT_TRUE(misc.verify_password(u"quilmo"_s, row.value(0).toString()));
}

} // namespace
