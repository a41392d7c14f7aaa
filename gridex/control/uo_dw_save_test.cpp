// Linked and single-control saves: one unit of work on sqlca, links in link order and the
// anchor last, nothing stored and nothing left pending when a save is refused or fails.
#include "gridex/control/testing/uo_dw_test_fixture.h"

#include "dw/data_row.h"
#include "gridex/control/unit_of_work.h"
#include "testing/busy_write_lock.h"

#include <vector>

namespace uodwtest {
namespace {

// A document as the entry forms link it: the header and a posting control linked to the
// lines, which are the anchor of the save.
class LinkedSave : public UoDwTest
{
protected:
    void SetUp() override
    {
        UoDwTest::SetUp();
        if (HasFatalFailure())
            return;
        build(header, u"d_uo_dw_header"_s);
        build(log, u"d_uo_dw_log"_s);
        build(lines, u"d_uo_dw_lines"_s);
        lines.uf_link_to(header);
        lines.uf_link_to(log);
        for (uo_dw *dw : {&header, &log, &lines}) {
            rt::setScript(dw, "sqlpreview", [this, dw](const rt::EventArgs &) -> long {
                written << dw->objectName();
                return 0;
            });
        }
    }

    void fillDocument(const QString &tranNo, const QString &logKey)
    {
        header.InsertRow(0);
        header.SetItem(1, "s_tran_no", tranNo);
        header.SetItem(1, "s_name", u"Ann"_s);
        log.InsertRow(0);
        log.SetItem(1, "s_key", logKey);
        log.SetItem(1, "s_tran_no", tranNo);
        for (int i = 1; i <= 2; ++i) {
            const int row = lines.InsertRow(0);
            lines.SetItem(row, "s_tran_no", tranNo);
            lines.SetItem(row, "i_no", i);
            lines.SetItem(row, "s_item", u"ITEM%1"_s.arg(i));
        }
    }

    // A document whose log key is stored already: its save fails at the log's INSERT.
    void fillClashingDocument()
    {
        ASSERT_EQ(db.transaction().execute(u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES ('L1', 'OLD')"_s), 0);
        ASSERT_EQ(db.transaction().commit(), 0);
        fillDocument(u"T1"_s, u"L1"_s);
    }

    // Records in lockedWhileAsked whether sqlca held its write lock while a message waited.
    void watchTheLockWhileAsked()
    {
        user.prompter().answer([this](const rt::Question &) {
            lockedWhileAsked = sqlca.inTransaction();
            return 1;
        });
    }

    // The lines' validation writes as a number drawn at the save does (a row of the log).
    void validationDrawsANumber()
    {
        rt::setScript(&lines, "ue_validate", [](const rt::EventArgs &) -> long {
            return sqlca.execute(u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES ('NUM', 'T1')"_s) == 0 ? 0 : 1;
        });
    }

    static int changed(const uo_dw &dw) { return dw.store().modifiedCount(); }

    uo_dw header{u"dw_2"_s};
    uo_dw log{u"uo_log"_s};
    uo_dw lines{u"dw_1"_s};
    QStringList written;
    bool lockedWhileAsked = true;
};

TEST_F(LinkedSave, WritesTheLinksInLinkOrderThenTheAnchorInOneCommit)
{
    EXPECT_FALSE(header.i_b_root);
    EXPECT_TRUE(header.i_b_updating_all);
    EXPECT_TRUE(lines.i_b_root);
    fillDocument(u"T1"_s, u"L1"_s);
    // The validation's own statements (a number drawn, a lock) belong to the same unit of work.
    validationDrawsANumber();

    ASSERT_EQ(lines.uf_update_all(), 1);

    EXPECT_EQ(written, (QStringList{u"dw_2"_s, u"uo_log"_s, u"dw_1"_s, u"dw_1"_s}));
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_hdr"_s), 1);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_line"_s), 2);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_log"_s), 2);
    EXPECT_EQ(changed(header) + changed(log) + changed(lines), 0) << "every control of the set is clean";
    EXPECT_TRUE(lines.i_b_updating_all);
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_TRUE(codesShown().isEmpty());
}

TEST_F(LinkedSave, AFailureInTheMiddleStoresNothingKeepsTheChangesAndARetryStoresAllOnce)
{
    fillClashingDocument();
    // The error is shown once the save has rolled back: no write lock waits for the user.
    watchTheLockWhileAsked();

    EXPECT_EQ(lines.uf_update_all(), -1);

    EXPECT_FALSE(lockedWhileAsked);
    EXPECT_EQ(written, (QStringList{u"dw_2"_s, u"uo_log"_s})) << "the anchor is not written after a failed link";
    EXPECT_EQ(codesShown(), QStringList{u"SYS0000004"_s});
    EXPECT_FALSE(sqlca.inTransaction()) << "the header's INSERT must not wait for a later COMMIT";
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_hdr"_s), 0);
    EXPECT_EQ(changed(header), 1);
    EXPECT_EQ(changed(log), 1);
    EXPECT_EQ(changed(lines), 2);
    EXPECT_FALSE(sqlca.AutoCommit());

    log.SetItem(1, "s_key", u"L2"_s);
    written.clear();
    ASSERT_EQ(lines.uf_update_all(), 1);
    EXPECT_EQ(written, (QStringList{u"dw_2"_s, u"uo_log"_s, u"dw_1"_s, u"dw_1"_s}));
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_hdr WHERE s_tran_no = 'T1'"_s), 1);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_line WHERE s_tran_no = 'T1'"_s), 2);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_log"_s), 2);
}

TEST_F(LinkedSave, ARefusedValidationWritesNothingAndLeavesNothingPending)
{
    fillDocument(u"T1"_s, u"L1"_s);
    int validations = 0;
    rt::setScript(&lines, "ue_validate", [&](const rt::EventArgs &) -> long {
        ++validations;
        sqlca.execute(u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES ('NUM', 'T1')"_s);
        return 1;
    });

    EXPECT_EQ(lines.uf_update_all(), 0);

    EXPECT_EQ(validations, 1);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(sqlca.AutoCommit());
    EXPECT_FALSE(sqlca.inTransaction()) << "nothing is left for a later COMMIT";
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_log"_s), 0);
    EXPECT_EQ(changed(lines), 2);

    EXPECT_EQ(lines.uf_update_all(false), 1) << "without validation the writes go ahead";
    EXPECT_EQ(validations, 1);
}

// The links have no validation of their own: a value their definitions require (the header's
// customer name here, a document's date in the forms) missing from a row they store stops the
// save, with or without the anchor's validation, before anything is written.
TEST_F(LinkedSave, AValueALinkRequiresMissingStopsTheSaveNamingItAndWritesNothing)
{
    fillDocument(u"T1"_s, u"L1"_s);
    header.SetItem(1, "s_name", u"   "_s);
    validationDrawsANumber();
    watchTheLockWhileAsked();

    EXPECT_EQ(lines.uf_update_all(), 0);

    EXPECT_FALSE(lockedWhileAsked);
    EXPECT_TRUE(written.isEmpty());
    ASSERT_EQ(codesShown(), QStringList{u"SYS0000003"_s});
    EXPECT_EQ(user.prompter().asked().first().extras, QStringList{u"Customer Name"_s});
    EXPECT_EQ(header.GetColumnName(), u"s_name"_s);
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_log"_s), 0) << "the number the checks drew is given back";
    EXPECT_EQ(changed(header) + changed(log) + changed(lines), 4) << "every change stays on the form";

    header.SetItem(1, "s_name", rt::Value());
    EXPECT_EQ(lines.uf_update_all(false), 0) << "a save without the validation checks it too";
    EXPECT_EQ(codesShown().size(), 2);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_hdr"_s), 0);

    header.SetItem(1, "s_name", u"Ann"_s);
    ASSERT_EQ(lines.uf_update_all(), 1);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_hdr"_s), 1);
}

TEST_F(LinkedSave, ARefusedCommitIsAFailureThatKeepsEveryChange)
{
    // Lines of a document whose header is not written: the database refuses the COMMIT.
    for (int i = 1; i <= 2; ++i) {
        const int row = lines.InsertRow(0);
        lines.SetItem(row, "s_tran_no", u"T9"_s);
        lines.SetItem(row, "i_no", i);
    }

    EXPECT_EQ(lines.uf_update_all(), -1);

    ASSERT_EQ(codesShown(), QStringList{u"SYS0000010"_s});
    // No statement to correct: COMMIT is not shown as one. What the failure left is said.
    const QStringList extras = user.prompter().asked().first().extras;
    EXPECT_FALSE(extras.join(QString()).contains(u"SQL Code"_s)) << qPrintable(extras.join(u'|'));
    EXPECT_EQ(extras.value(extras.size() - 1), u"Nothing was saved."_s);
    EXPECT_EQ(changed(lines), 2);
    EXPECT_FALSE(sqlca.inTransaction()) << "nothing is left for a later COMMIT";
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_line"_s), 0);

    header.InsertRow(0);
    header.SetItem(1, "s_tran_no", u"T9"_s);
    header.SetItem(1, "s_name", u"Ann"_s);
    EXPECT_EQ(lines.uf_update_all(), 1);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_line WHERE s_tran_no = 'T9'"_s), 2);
}

// A posting's (or a deletion's) unit of work takes the write lock, does its own writes and then
// runs the linked save, which commits or rolls back all of it: the enclosing unit ends with the
// save's, so leaving its scope afterwards touches nothing begun since.
TEST_F(LinkedSave, AUnitEnclosingTheSaveIsCommittedByItAndLeavesLaterWorkAlone)
{
    fillDocument(u"T1"_s, u"L1"_s);
    {
        gridex::UnitOfWork posting(sqlca, gridex::UnitOfWork::Encloses::Save);
        ASSERT_TRUE(posting.begin());
        EXPECT_TRUE(sqlca.inTransaction()) << "the lock comes before the posting's reads";
        ASSERT_EQ(sqlca.execute(u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES ('POST', 'T1')"_s), 0);

        ASSERT_EQ(lines.uf_update_all(), 1);

        EXPECT_TRUE(posting.committed());
        EXPECT_FALSE(gridex::UnitOfWork::holdsMessages());
        ASSERT_EQ(sqlca.execute(u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES ('LATER', 'T1')"_s), 0);
    }
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_log WHERE s_key IN ('POST', 'L1')"_s), 2);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_line WHERE s_tran_no = 'T1'"_s), 2);
    EXPECT_TRUE(sqlca.inTransaction()) << "work begun after the save is not the posting's to roll back";
    ASSERT_EQ(sqlca.commit(), 0);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_log WHERE s_key = 'LATER'"_s), 1);
}

TEST_F(LinkedSave, AUnitEnclosingAFailedSaveEndsWithItBeforeTheMessage)
{
    fillClashingDocument();
    watchTheLockWhileAsked();
    {
        gridex::UnitOfWork posting(sqlca, gridex::UnitOfWork::Encloses::Save);
        ASSERT_TRUE(posting.begin());
        ASSERT_EQ(sqlca.execute(u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES ('POST', 'T1')"_s), 0);

        EXPECT_EQ(lines.uf_update_all(), -1);

        EXPECT_FALSE(posting.committed());
        EXPECT_EQ(codesShown(), QStringList{u"SYS0000004"_s}) << "shown when the save ends, not the posting's scope";
        EXPECT_FALSE(lockedWhileAsked);
    }
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_log WHERE s_key = 'POST'"_s), 0);
}

// A posting of a stored document that fails says the document is still saved, open.
TEST_F(LinkedSave, AFailedPostingSaysTheDocumentStaysSavedAndOpen)
{
    fillClashingDocument();
    {
        gridex::UnitOfWork posting(sqlca, gridex::UnitOfWork::Encloses::Save, gridex::UnitOfWork::postingNotSaved());
        ASSERT_TRUE(posting.begin());
        EXPECT_EQ(lines.uf_update_all(), -1);
    }
    ASSERT_EQ(codesShown(), QStringList{u"SYS0000004"_s});
    const QStringList extras = user.prompter().asked().first().extras;
    EXPECT_EQ(extras.value(extras.size() - 1), gridex::UnitOfWork::postingNotSaved());
    EXPECT_FALSE(extras.join(QString()).contains(u"Nothing was saved"_s));
}

// Another program kept the write lock past the wait while the save's check took it; the check
// went on as if it had it, and the save's own writes found the lock free again. Half of the
// work was done without the lock: nothing is committed, and the busy message says so.
TEST_F(LinkedSave, AWriteLockRefusedDuringTheSaveStopsItWhateverFollowed)
{
    fillDocument(u"T1"_s, u"L1"_s);
    rt::setScript(&lines, "ue_validate", [](const rt::EventArgs &) -> long {
        rt::UnitOfWork::lockOpenWork(sqlca); // its failure unheeded, as a numbering step that gave up once was
        return 0;
    });
    {
        rt::testing::BusyWriteLock busy(db, sqlca, 1);
        ASSERT_EQ(busy.error(), QString());
        EXPECT_EQ(lines.uf_update_all(), -1);
        EXPECT_TRUE(busy.fired());
    }
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_hdr"_s) + committed(u"SELECT count(*) FROM t_uo_dw_line"_s), 0);
    ASSERT_EQ(codesShown(), QStringList{u"SYS0000001"_s});
    const rt::Question &told = user.prompter().asked().first();
    EXPECT_EQ(told.extras.value(told.extras.size() - 1), u"Nothing was saved."_s);
    EXPECT_TRUE(told.text.startsWith(nv_misc::failure_cause(rt::Transaction::BusyCode) + u"\nNothing was saved.\n\n"_s
                                     + nv_misc::failure_advice(rt::Transaction::BusyCode)))
        << qPrintable(told.text);
    EXPECT_EQ(changed(lines), 2) << "the document stays on screen for another try";

    EXPECT_EQ(lines.uf_update_all(), 1);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_line"_s), 2);
}

TEST_F(LinkedSave, AUnitLeftBeforeItsSaveRollsBackItsWork)
{
    {
        gridex::UnitOfWork posting(sqlca, gridex::UnitOfWork::Encloses::Save);
        ASSERT_TRUE(posting.begin());
        ASSERT_EQ(sqlca.execute(u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES ('POST', 'T1')"_s), 0);
    }
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_log"_s), 0);
}

// A save's own unit covers whatever is pending when it ends, so a unit ended inside it (a check
// that commits a step of its own) does not end it.
TEST_F(LinkedSave, ASavesUnitOutlivesAUnitEndedInsideIt)
{
    gridex::UnitOfWork save(sqlca);
    {
        gridex::UnitOfWork step(sqlca);
        ASSERT_EQ(sqlca.execute(u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES ('STEP', 'T1')"_s), 0);
        ASSERT_TRUE(step.commit());
    }
    EXPECT_TRUE(gridex::UnitOfWork::holdsMessages());
    ASSERT_EQ(sqlca.execute(u"INSERT INTO t_uo_dw_log (s_key, s_tran_no) VALUES ('SAVE', 'T1')"_s), 0);

    save.rollback();

    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_log WHERE s_key = 'SAVE'"_s), 0);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_log WHERE s_key = 'STEP'"_s), 1);
}

class SingleSave : public UoDwTest
{
protected:
    void SetUp() override
    {
        UoDwTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(db.transaction().execute(u"INSERT INTO t_uo_dw_hdr (s_tran_no, s_name) VALUES ('T1', 'Ann')"_s), 0);
        ASSERT_EQ(db.transaction().commit(), 0);
        build(lines, u"d_uo_dw_lines"_s);
        build(header, u"d_uo_dw_header"_s);
        for (uo_dw *dw : {&lines, &header})
            rt::setScript(dw, "ue_after_update", [this](const rt::EventArgs &) -> long {
                ++afterUpdates;
                return 0;
            });
    }

    uo_dw lines{u"dw_1"_s};
    uo_dw header{u"dw_2"_s};
    int afterUpdates = 0;
};

TEST_F(SingleSave, UntouchedNewLinesAreLeftOutAndStayAndTheRestIsSaved)
{
    // new, edited, new, new: the three untouched ones are neither checked nor written, wherever
    // they stand, and stay as new as they were.
    for (int i = 1; i <= 4; ++i)
        lines.InsertRow(0);
    lines.SetItem(2, "s_tran_no", u"T1"_s);
    lines.SetItem(2, "i_no", 1);
    lines.SetItem(2, "s_item", u"A"_s);
    lines.SetRow(4);

    EXPECT_EQ(lines.uf_update(), 1);

    EXPECT_EQ(lines.RowCount(), 4);
    EXPECT_EQ(lines.GetRow(), 4);
    for (const int row : {1, 3, 4})
        EXPECT_EQ(lines.store().getItemStatus(row, 0), rt::RowStatus::New) << row;
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_line"_s), 1);
    EXPECT_EQ(afterUpdates, 1);
    EXPECT_EQ(lines.store().modifiedCount(), 0);

    EXPECT_EQ(lines.uf_update(), 1);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_line"_s), 1) << "nor written by the next save";
}

TEST_F(SingleSave, ABlankRequiredValueIsNamedAndNothingIsWrittenOrLeftPending)
{
    header.InsertRow(0);
    header.SetItem(1, "s_tran_no", u"T2"_s);
    header.SetItem(1, "s_name", u"   "_s);
    ASSERT_EQ(sqlca.execute(u"INSERT INTO t_uo_dw_log (s_key) VALUES ('EARLIER')"_s), 0);

    EXPECT_EQ(header.uf_update(), -1);

    ASSERT_EQ(codesShown(), QStringList{u"SYS0000003"_s});
    EXPECT_EQ(user.prompter().asked().first().extras, QStringList{u"Customer Name"_s});
    EXPECT_EQ(header.GetColumnName(), u"s_name"_s);
    EXPECT_EQ(afterUpdates, 0);
    EXPECT_FALSE(sqlca.inTransaction()) << "nothing is left for a later COMMIT";
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_hdr"_s), 1);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_log"_s), 0);
}

TEST_F(SingleSave, AFailedWriteIsRolledBackAndKeepsTheChanges)
{
    header.InsertRow(0);
    header.SetItem(1, "s_tran_no", u"T1"_s); // stored already
    header.SetItem(1, "s_name", u"Bob"_s);

    EXPECT_EQ(header.uf_update(), -1);

    EXPECT_EQ(codesShown(), QStringList{u"SYS0000004"_s});
    EXPECT_EQ(afterUpdates, 0);
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(header.store().modifiedCount(), 1);
    header.SetItem(1, "s_tran_no", u"T2"_s);
    EXPECT_EQ(header.uf_update(), 1);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_hdr"_s), 2);
}

// The lines' item and the header's name as codes of master tables (the entry forms' codeOf).
class CodedSave : public LinkedSave
{
protected:
    void SetUp() override
    {
        UoDwTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(db.transaction().executeImmediate(
                      u"CREATE TABLE t_uo_dw_item (s_item VARCHAR(10) COLLATE NOCASE PRIMARY KEY);"
                      u"CREATE TABLE t_uo_dw_who (s_name VARCHAR(20) COLLATE NOCASE PRIMARY KEY);"
                      u"INSERT INTO t_uo_dw_item (s_item) VALUES ('ITEM1'), ('ITEM2');"
                      u"INSERT INTO t_uo_dw_who (s_name) VALUES ('Ann')"_s),
                  0)
            << qPrintable(db.transaction().SQLErrText());
        ASSERT_EQ(db.transaction().commit(), 0);
        const auto coded = [](QByteArray json, const char *name, const char *tag, const char *master) {
            json.replace(QByteArray("\"name\": \"d_uo_dw_") + name, QByteArray("\"name\": \"d_uo_dw_coded_") + name);
            json.replace(QByteArray("\"tag\": \"") + tag + "\"",
                         QByteArray("\"tag\": \"") + tag + "\", \"codeOf\": \"" + master + "\"");
            return json;
        };
        for (const QByteArray &json : {coded(LinesJson, "lines", "Item Code", "t_uo_dw_item.s_item"),
                                       coded(HeaderJson, "header", "Customer Name", "t_uo_dw_who.s_name")}) {
            QString error;
            ASSERT_TRUE(rt::DefinitionRegistry::registerDefinition(json, &error)) << qPrintable(error);
        }
        build(header, u"d_uo_dw_coded_header"_s);
        build(log, u"d_uo_dw_log"_s);
        build(lines, u"d_uo_dw_coded_lines"_s);
        lines.uf_link_to(header);
        lines.uf_link_to(log);
        for (uo_dw *dw : {&header, &log, &lines}) {
            rt::setScript(dw, "sqlpreview", [this, dw](const rt::EventArgs &) -> long {
                written << dw->objectName();
                return 0;
            });
        }
    }
    void TearDown() override
    {
        for (const char *name : {"d_uo_dw_coded_lines", "d_uo_dw_coded_header"})
            rt::DefinitionRegistry::unregisterDefinition(QString::fromLatin1(name));
        LinkedSave::TearDown();
    }
};

// A code no master row has stops the save after its checks and before anything is written:
// what the checks drew is given back, no write lock waits on the message, the message names
// the field by its label with the code as typed, and the cursor goes to its row.
TEST_F(CodedSave, ACodeThatNamesNothingStopsTheSaveNamingTheFieldAndWritesNothing)
{
    fillDocument(u"T1"_s, u"L1"_s);
    lines.SetItem(2, "s_item", u" ITEM1"_s);
    validationDrawsANumber();
    watchTheLockWhileAsked();

    EXPECT_EQ(lines.uf_update_all(), 0);

    EXPECT_FALSE(lockedWhileAsked);
    EXPECT_TRUE(written.isEmpty());
    ASSERT_EQ(codesShown(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().first().extras, (QStringList{u"Item Code"_s, u"' ITEM1' on line 2"_s}));
    EXPECT_EQ(lines.GetRow(), 2) << "the line's code, as its first column, is protected once it holds one";
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_log"_s), 0) << "the number the checks drew is given back";
    EXPECT_EQ(changed(header) + changed(log) + changed(lines), 4) << "every change stays on the form";

    // The header is looked at first, as it is linked first; a name is found without case.
    lines.SetItem(2, "s_item", u"item2"_s);
    header.SetItem(1, "s_name", u"Bob"_s);
    EXPECT_EQ(lines.uf_update_all(), 0);
    ASSERT_EQ(codesShown().size(), 2);
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"Customer Name"_s, u"'Bob'"_s}));
    EXPECT_EQ(header.GetColumnName(), u"s_name"_s);

    header.SetItem(1, "s_name", u"ANN"_s);
    ASSERT_EQ(lines.uf_update_all(), 1);
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_line"_s), 2);
    EXPECT_EQ(codesShown().size(), 2);
    // Codes typed in another case are stored, and shown, as their master rows spell them.
    QVariantList stored;
    ASSERT_EQ(db.transaction().selectInto(u"SELECT s_item FROM t_uo_dw_line WHERE s_item = 'item2'"_s, {}, stored), 0);
    EXPECT_EQ(stored.value(0).toString(), u"ITEM2"_s);
    EXPECT_EQ(lines.GetItemString(2, "s_item").toString(), u"ITEM2"_s);
    EXPECT_EQ(header.GetItemString(1, "s_name").toString(), u"Ann"_s);
}

// A single control's save refuses such a code the same way.
TEST_F(CodedSave, ASingleControlsSaveRefusesItToo)
{
    header.InsertRow(0);
    header.SetItem(1, "s_tran_no", u"T9"_s);
    header.SetItem(1, "s_name", u"Nobody"_s);

    EXPECT_EQ(header.uf_update(), -1);

    EXPECT_EQ(codesShown(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(committed(u"SELECT count(*) FROM t_uo_dw_hdr"_s), 0);
    EXPECT_FALSE(sqlca.inTransaction());
}

} // namespace
} // namespace uodwtest
