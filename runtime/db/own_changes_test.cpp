/*
 * Checks which written rows OwnChanges reports after a given count, and when it answers nothing so
 * that a list must be read whole. The cases note writes, take count() as the moment of the read
 * and call since() with two marks, of which only the part after the slash is compared. codes()
 * sorts what comes back, because since() walks the changes from the latest to the oldest. The
 * parameterized cases put server snapshots after the slash.
 */
#include "db/own_changes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

sql::WrittenRows itemRow(const QString &code)
{
    return {u"ITEM_MASTER"_s, {u"S_ITEM_CODE"_s}, {code}};
}

// A missing answer becomes a marker entry, which keeps it apart from an empty list: that one means
// nothing needs reading again.
QStringList codes(const std::optional<std::vector<sql::WrittenRows>> &rows)
{
    if (!rows)
        return {u"<not told>"_s};
    QStringList out;
    for (const sql::WrittenRows &r : *rows)
        out << r.values.value(0).toString();
    out.sort();
    return out;
}

// since() only asks whether a write's table is in this set, so words that name no written table do
// no harm.
const QSet<QString> ItemsRead{u"ITEM_MASTER"_s, u"SELECT"_s, u"FROM"_s};

TEST(OwnChanges, TellsTheRowsWrittenSinceInTheTablesRead)
{
    OwnChanges changes;
    changes.noteWrite(u"ITEM_MASTER"_s, itemRow(u"I1"_s));
    const quint64 since = changes.count();
    changes.noteWrite(u"ITEM_MASTER"_s, itemRow(u"I2"_s));
    changes.noteWrite(u"INVENTORY"_s, std::nullopt); // a table the list does not read
    changes.noteWrite(u"ITEM_MASTER"_s, itemRow(u"I3"_s));
    // The count was 1, so changes 2 to 4 are looked at; INVENTORY is passed over before its
    // unknown rows matter.
    EXPECT_EQ(codes(changes.since(since, ItemsRead, u"1/7"_s, u"3/7"_s)), (QStringList{u"I2"_s, u"I3"_s}));
    EXPECT_EQ(codes(changes.since(changes.count(), ItemsRead, u"3/7"_s, u"3/7"_s)), QStringList());

    // Another connection's commit moves SQLite's part of the mark.
    EXPECT_EQ(codes(changes.since(since, ItemsRead, u"1/7"_s, u"3/8"_s)), QStringList{u"<not told>"_s});
    // A write to a table read whose rows are not known, a rollback, a connection made again.
    OwnChanges unnamed = changes, other = changes;
    unnamed.noteWrite(u"ITEM_MASTER"_s, std::nullopt);
    other.noteOther();
    EXPECT_EQ(codes(unnamed.since(since, ItemsRead, u"1/7"_s, u"4/7"_s)), QStringList{u"<not told>"_s});
    EXPECT_EQ(codes(other.since(since, ItemsRead, u"1/7"_s, u"4/7"_s)), QStringList{u"<not told>"_s});
}

TEST(OwnChanges, ForgetsWhatIsTooOld)
{
    OwnChanges changes;
    changes.noteWrite(u"ITEM_MASTER"_s, itemRow(u"I1"_s));
    // That makes 5001 changes with 4096 kept, so the oldest left is number 906 and change 1 can no
    // longer be told.
    for (int i = 0; i < 5000; ++i)
        changes.noteWrite(u"LEDGER"_s, std::nullopt);
    EXPECT_EQ(codes(changes.since(0, ItemsRead, u"0/7"_s, u"1/7"_s)), QStringList{u"<not told>"_s});
    // The last ten are all kept and all to LEDGER, so the answer is a known nothing.
    EXPECT_EQ(codes(changes.since(changes.count() - 10, ItemsRead, u"1/7"_s, u"1/7"_s)), QStringList());
}

// The server's part of a mark is its snapshot, "xmin:xmax:running,...": it moves with every
// transaction's commit, this connection's own among them.
struct SnapshotCase
{
    const char *label;
    QString before;
    QString now;
    std::vector<quint64> own;
    bool onlyOwn;
};

// GoogleTest finds this through the argument's namespace and prints the label in place of the
// struct's bytes.
void PrintTo(const SnapshotCase &c, std::ostream *os)
{
    *os << c.label;
}

class ServerMarks : public ::testing::TestWithParam<SnapshotCase>
{
};

// From 100:100: to 101:103:101 the numbers 100 to 102 are checked: 101 still runs, 100 and 102 are
// noted as own, so the row is told.
TEST_P(ServerMarks, TellTheConnectionsOwnCommitsFromOthers)
{
    const SnapshotCase &c = GetParam();
    OwnChanges changes;
    for (const quint64 id : c.own)
        changes.noteServerTransaction(id);
    const quint64 since = changes.count();
    changes.noteWrite(u"ITEM_MASTER"_s, itemRow(u"I2"_s));
    EXPECT_EQ(codes(changes.since(since, ItemsRead, u"4/"_s + c.before, u"5/"_s + c.now)),
              c.onlyOwn ? QStringList{u"I2"_s} : QStringList{u"<not told>"_s});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Snapshots, ServerMarks,
    ::testing::Values(
        SnapshotCase{"its own commit", u"100:100:"_s, u"101:101:"_s, {100}, true},
        SnapshotCase{"its own commits, another's still running", u"100:100:"_s, u"101:103:101"_s, {100, 102}, true},
        SnapshotCase{"another's commit", u"100:100:"_s, u"102:102:"_s, {100}, false},
        SnapshotCase{"another's that was running then", u"99:101:99"_s, u"101:101:"_s, {100}, false},
        SnapshotCase{"one that was running then, still running", u"99:101:99"_s, u"99:102:99"_s, {101}, true},
        SnapshotCase{"not a snapshot", u"x"_s, u"101:101:"_s, {100}, false}),
    [](const auto &p) { return "case" + std::to_string(p.index); });
// clang-format on

} // namespace
} // namespace rt
