#include "db/transaction.h"
#include "dw/data_store.h"
#include "testing/test_database.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every code the system shows through its coded message boxes.
const QStringList &systemMessageCodes()
{
    static const QStringList codes = {
        u"SYS0000000"_s, u"SYS0000001"_s, u"SYS0000002"_s, u"SYS0000003"_s, u"SYS0000004"_s, u"SYS0000007"_s,
        u"SYS0000008"_s, u"SYS0000009"_s, u"SYS0000010"_s, u"SYS0000011"_s, u"SYS0000013"_s, u"SYS0000014"_s,
        u"SYS0000015"_s, u"SYS0000016"_s, u"SYS0000017"_s, u"SYS0000018"_s, u"SYS0000019"_s, u"SYS0000020"_s,
        u"SYS0000022"_s, u"SYS0000035"_s, u"SYS0000041"_s, u"SYS0000042"_s, u"SYS0100001"_s,
    };
    return codes;
}

TEST(MessagesSeed, EveryCodeHasTextsThatFitTheirColumns)
{
    rt::testing::TestDatabase db;
    ASSERT_TRUE(db.ok()) << qPrintable(db.error());
    rt::DataStore messages;
    ASSERT_TRUE(messages.setDataObject(u"dw_messages"_s)) << qPrintable(messages.lastError());
    messages.setTransaction(&db.transaction());
    ASSERT_GE(messages.retrieve(), systemMessageCodes().size()) << qPrintable(messages.lastError());

    QMap<QString, int> rowOf;
    QString previous;
    for (int row = 1; row <= messages.rowCount(); ++row) {
        const QString code = messages.getItemString(row, u"s_message_code"_s).toString();
        EXPECT_LT(previous, code) << "the list is sorted by code";
        previous = code;
        rowOf.insert(code, row);
    }
    for (const QString &code : systemMessageCodes()) {
        SCOPED_TRACE(qPrintable(code));
        ASSERT_TRUE(rowOf.contains(code));
        const QString message = messages.getItemString(rowOf[code], u"s_message"_s).toString();
        const QString whatToDo = messages.getItemString(rowOf[code], u"s_what_to_do"_s).toString();
        EXPECT_FALSE(message.trimmed().isEmpty());
        EXPECT_FALSE(whatToDo.trimmed().isEmpty());
        EXPECT_LE(message.size(), 80);
        EXPECT_LE(whatToDo.size(), 80);
    }
}

} // namespace
