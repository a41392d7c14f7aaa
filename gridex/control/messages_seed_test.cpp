#include "db/transaction.h"
#include "dw/data_store.h"
#include "services/coded_messages.h"
#include "testing/test_database.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every code the system shows through its coded message boxes, as each is declared with what
// it tells.
QStringList systemMessageCodes()
{
    QStringList codes;
    for (const services::CodedMessage &message : services::codedMessages())
        codes << QString::fromUtf16(message.code);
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
    EXPECT_EQ(QStringList(rowOf.keys()), systemMessageCodes())
        << "each message of the seed is declared with what it tells (services/coded_messages.h), and only those";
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
