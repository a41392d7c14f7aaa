// What a DataStore tells its observers: the notices a Qt model needs, in order, once per change.
#include "dw/testing/data_store_test_fixture.h"

using namespace Qt::StringLiterals;

namespace rt::dwtest {
namespace {

// Checks the exact order of observer notices by writing each callback as a line of text and
// comparing the whole log with an expected list. Entries ending in "?" before any numbers are the
// "about to" notices, so a missing, repeated or misplaced one fails the comparison. The fixture
// registers one recorder on the shared store before each test, and tests clear its log after their
// setup so that only the calls under test count. The last two tests build stores of their own, for
// copying between stores and for observer lifetime.
class Recorder : public DataStoreObserver
{
public:
    void rowsAboutToBeInserted(int first, int last) override { add("insert?", first, last); }
    void rowsInserted(int first, int last) override { add("insert", first, last); }
    void rowsAboutToBeRemoved(int first, int last) override { add("remove?", first, last); }
    void rowsRemoved(int first, int last) override { add("remove", first, last); }
    void itemChanged(int row, int column) override { add("item", row, column); }
    void aboutToReset() override { log.push_back("reset?"); }
    void resetDone() override { log.push_back("reset"); }
    void definitionChanged() override { log.push_back("definition"); }
    void storeDestroyed(DataStore *) override { log.push_back("destroyed"); }

    std::vector<std::string> log;

private:
    void add(const char *what, int a, int b)
    {
        log.push_back(std::string(what) + " " + std::to_string(a) + "," + std::to_string(b));
    }
};

class DataStoreObserverTest : public LinesDatabase
{
protected:
    void SetUp() override
    {
        LinesDatabase::SetUp();
        m_store.addObserver(&m_recorder);
    }
    // The recorder is a member of the derived fixture and dies before the inherited store, which
    // announces its own destruction to observers still registered.
    void TearDown() override { m_store.removeObserver(&m_recorder); }

    Recorder m_recorder;
};

TEST_F(DataStoreObserverTest, RowAndItemChangesAreReportedWithTheirRows)
{
    retrieveT1();
    m_recorder.log.clear();
    ASSERT_EQ(m_store.insertRow(2), 2);
    ASSERT_EQ(m_store.setItem(2, "d_qty", 5), 1);
    // Rows are numbered as they stand after the insert, so row 4 here was row 3 when retrieved.
    ASSERT_EQ(m_store.deleteRow(4), 1);
    // Failed calls must leave no entry, not even an "about to" notice without its partner.
    EXPECT_EQ(m_store.setItem(9, "d_qty", 5), -1);
    EXPECT_EQ(m_store.deleteRow(9), -1);
    EXPECT_EQ(m_recorder.log,
              (std::vector<std::string>{"insert? 2,2", "insert 2,2", "item 2,4", "remove? 4,4", "remove 4,4"}));
}

TEST_F(DataStoreObserverTest, WholeBufferChangesAreOneResetEach)
{
    ASSERT_EQ(m_store.setFilter(u"d_qty > 2"_s), 1);
    ASSERT_EQ(m_store.setSort(u"d_qty D"_s), 1);
    m_recorder.log.clear();
    ASSERT_EQ(m_store.retrieve({u"T1"_s}), 2); // filters and sorts inside
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"reset?", "reset"}));
    m_recorder.log.clear();
    m_store.filter();
    m_store.sort();
    m_store.reset();
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"reset?", "reset", "reset?", "reset", "reset?", "reset"}));
}

TEST_F(DataStoreObserverTest, ModifyChangesTheDefinitionNotTheRowsAndAFailedOneNothing)
{
    retrieveT1();
    m_recorder.log.clear();
    EXPECT_EQ(m_store.modify(u"d_qty.protect=1"_s), QString());
    // A non-empty result is the error; the log below then holds one "definition", from the
    // successful call alone.
    EXPECT_NE(m_store.modify(u"no_such.protect=1"_s), QString());
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"definition"}));
}

TEST_F(DataStoreObserverTest, RowsCopiedIntoThePrimaryBufferAreInsertedThere)
{
    retrieveT1();
    DataStore target;
    target.setDataObject(linesDefinition());
    Recorder recorder;
    target.addObserver(&recorder);
    ASSERT_EQ(m_store.copyRows(1, 2, Buffer::Primary, target, 0, Buffer::Primary), 1);
    // Copying into the filter buffer gives no notice, as observers follow the primary buffer only.
    ASSERT_EQ(m_store.copyRows(3, 3, Buffer::Primary, target, 0, Buffer::Filter), 1);
    // Inserted before row 1, so it is reported as 1,1 although two rows are already there.
    ASSERT_EQ(m_store.copyRows(3, 3, Buffer::Primary, target, 1, Buffer::Primary), 1);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"insert? 1,2", "insert 1,2", "insert? 1,1", "insert 1,1"}));
    // Declared after the target, the recorder is destroyed first and so must be unregistered here.
    target.removeObserver(&recorder);
}

// An observer that removes another while it is told: the removed one hears nothing more.
TEST(DataStoreObserverLifetime, RemovedObserversAreNotToldAndDestructionIsAnnounced)
{
    Recorder second;
    struct Remover : DataStoreObserver
    {
        DataStore *store = nullptr;
        DataStoreObserver *other = nullptr;
        void rowsAboutToBeInserted(int, int) override { store->removeObserver(other); }
    } remover;
    // Declared outside the store's scope so that it is still alive to log "destroyed".
    Recorder survivor;
    {
        DataStore store;
        store.setDataObject(linesDefinition());
        remover.store = &store;
        remover.other = &second;
        // The order of registration matters: the remover is told first and drops the second before
        // its turn, while the survivor behind them must still get every notice.
        store.addObserver(&remover);
        store.addObserver(&second);
        store.addObserver(&survivor);
        store.insertRow(0);
        store.removeObserver(&remover);
    }
    EXPECT_TRUE(second.log.empty());
    EXPECT_EQ(survivor.log, (std::vector<std::string>{"insert? 1,1", "insert 1,1", "destroyed"}));
}

} // namespace
} // namespace rt::dwtest
