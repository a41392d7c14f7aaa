/*
 * Holds the stored message table against the codes declared in the program, in both directions.
 * The first loop walks the rows, checks their order and that each code is declared, and notes its
 * row; the second uses those notes to check the texts of each declared code.
 */
#include "db/transaction.h"
#include "dw/data_store.h"
#include "services/coded_messages.h"
#include "testing/test_database.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MessagesSeed, EveryCodeHasTextsThatFitTheirColumns)
{
    rt::testing::TestDatabase db;
    ASSERT_TRUE(db.ok()) << qPrintable(db.error());
    rt::DataStore messages;
    ASSERT_TRUE(messages.setDataObject(u"dw_messages"_s)) << qPrintable(messages.lastError());
    messages.setTransaction(&db.transaction());
    // With no rows the first loop would pass without checking anything.
    ASSERT_GE(messages.retrieve(), 1) << qPrintable(messages.lastError());

    const QStringList declared = services::declaredMessageCodes();
    QMap<QString, int> rowOf;
    QString previous;
    for (int row = 1; row <= messages.rowCount(); ++row) {
        const QString code = messages.getItemString(row, u"s_message_code"_s).toString();
        // Strictly less, so a code stored twice fails here too.
        EXPECT_LT(previous, code) << "the list is sorted by code";
        // Its kind decides whether its box takes the keys typed ahead of it.
        EXPECT_TRUE(declared.contains(code)) << qPrintable(code) << " has no kind declared";
        previous = code;
        rowOf.insert(code, row);
    }
    for (const QString &code : declared) {
        SCOPED_TRACE(qPrintable(code));
        // Fatal, because rowOf[code] below would insert a missing code with row 0, and rows count
        // from 1.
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
