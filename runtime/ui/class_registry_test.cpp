/*
 * Checks the registry through a window class registered by the macro: lookup and creation in any
 * case, refusal of a second or empty factory, and the guard's say over opening. The table and the
 * guard outlive each test, so the tests share them.
 */
#include "ui/class_registry.h"

#include "ui/window.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class w_registry_probe : public rt::Window
{
    Q_OBJECT
};
// Runs during static initialisation, so the class is known before any test body starts.
RT_REGISTER_WINDOW(w_registry_probe)

TEST(ClassRegistry, CreatesByNameWithoutCase)
{
    EXPECT_TRUE(rt::ClassRegistry::isRegistered(u"W_Registry_Probe"_s));
    EXPECT_EQ(rt::ClassRegistry::registeredName(u"w_REGISTRY_probe"_s), u"w_registry_probe"_s);
    std::unique_ptr<rt::Window> w(rt::ClassRegistry::createAs<rt::Window>(u"W_REGISTRY_PROBE"_s));
    ASSERT_NE(w, nullptr);
    EXPECT_NE(qobject_cast<w_registry_probe *>(w.get()), nullptr);
    EXPECT_EQ(rt::ClassRegistry::create(u"w_unknown"_s), nullptr);
    EXPECT_FALSE(rt::ClassRegistry::isRegistered(u"w_unknown"_s));
    // A class of another kind is not handed out as a window.
    rt::ClassRegistry::add(u"o_plain_object"_s, [] { return new QObject; });
    // The object is made first and then fails the cast; createAs deletes it and returns null.
    EXPECT_EQ(rt::ClassRegistry::createAs<rt::Window>(u"o_plain_object"_s), nullptr);
}

TEST(ClassRegistry, FirstRegistrationStays)
{
    // Differs from the registered name only in case, so it meets the same key.
    EXPECT_FALSE(rt::ClassRegistry::add(u"W_registry_probe"_s, [] { return new QObject; }));
    EXPECT_FALSE(rt::ClassRegistry::add(u"w_empty"_s, {}));
    std::unique_ptr<QObject> o(rt::ClassRegistry::create(u"w_registry_probe"_s));
    EXPECT_NE(qobject_cast<w_registry_probe *>(o.get()), nullptr);
}

TEST(ClassRegistry, OpenGuardDecidesWithTheRegisteredName)
{
    QString asked;
    rt::ClassRegistry::setOpenGuard([&](const QString &name) {
        asked = name;
        return name != u"w_registry_probe"_s;
    });
    EXPECT_FALSE(rt::ClassRegistry::mayOpen(u"W_REGISTRY_PROBE"_s));
    EXPECT_EQ(asked, u"w_registry_probe"_s);
    EXPECT_TRUE(rt::ClassRegistry::mayOpen(u"w_other"_s));
    // The guard holds a reference to the local asked, so it must be gone before this test returns.
    rt::ClassRegistry::setOpenGuard({});
    EXPECT_TRUE(rt::ClassRegistry::mayOpen(u"w_registry_probe"_s));
}

} // namespace

#include "class_registry_test.moc"
