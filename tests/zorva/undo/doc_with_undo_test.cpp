// Whole-document undo over a document of one int: the sequences of edits, undos and redos, the
// cap on the snapshots, the log lines, and snapshots that cannot be written or read.
#include "zorva/undo/DocWithUndo.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/log/LogLevels.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using zorva::testing::LogCapture;

class IntDoc : public zorva::DocWithUndo {
public:
    enum class Save { whole, failed, short_ };
    enum class Load { checked, raising };

    void save(zorva::io::OStream& stream) const override {
        if (m_save == Save::short_) {
            stream << static_cast<std::uint8_t>(value);
            return;
        }
        stream << value;
        if (m_save == Save::failed)
            stream.setstate(zorva::io::Stream::k_failure);
    }
    bool load(zorva::io::IStream& stream) override {
        if (m_load == Load::raising)
            stream.exceptions(zorva::io::Stream::k_failure);
        std::int32_t read = 0;
        stream >> read;
        if (stream.fail())
            return false;
        value = read;
        return true;
    }

    // The editor's way: a snapshot, then the change.
    void edit(std::int32_t new_value) {
        ASSERT_TRUE(save_state());
        value = new_value;
    }

    std::int32_t value = 0;
    Save m_save = Save::whole;
    Load m_load = Load::checked;
};

// Steps: a number n edits the value to n; 'u' undoes, 'r' redoes.
void run(IntDoc& doc, const std::string& steps) {
    std::int32_t edits = 0;
    for (char step : steps) {
        if (step == 'u')
            ASSERT_TRUE(doc.undo_state());
        else if (step == 'r')
            ASSERT_TRUE(doc.redo_state());
        else
            doc.edit(++edits);
    }
}

TEST(DocWithUndo, SequencesOfEditsUndosAndRedos) {
    struct Case {
        const char* steps; // 'e' an edit to the number of edits so far, 'u' undo, 'r' redo
        std::int32_t value;
        bool can_undo;
        bool can_redo;
        std::size_t snapshots;
    };
    const Case cases[] = {
        {"", 0, false, false, 0},
        {"e", 1, true, false, 1},
        // The live state is kept before the first snapshot is loaded.
        {"eu", 0, false, true, 2},
        {"eur", 1, true, false, 2},
        {"eeuur", 1, true, true, 3},
        {"eeuurr", 2, true, false, 3},
        // An edit after an undo drops the redo tail and writes nothing ...
        {"eeue", 3, true, false, 2},
        // ... and the next undo keeps the live state first again.
        {"eeueu", 1, true, true, 3},
        {"eeueur", 3, true, false, 3},
        {"eeuuee", 4, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        IntDoc doc;
        run(doc, c.steps);
        EXPECT_EQ(doc.value, c.value);
        EXPECT_EQ(doc.can_undo(), c.can_undo);
        EXPECT_EQ(doc.can_redo(), c.can_redo);
        EXPECT_EQ(doc.snapshot_count(), c.snapshots);
    }
}

TEST(DocWithUndo, WithoutAStepToMoveToNothingChanges) {
    IntDoc doc;
    doc.value = 7;
    EXPECT_FALSE(doc.undo_state());
    EXPECT_FALSE(doc.redo_state());
    run(doc, "e");
    EXPECT_FALSE(doc.redo_state());
    EXPECT_EQ(doc.value, 1);
    EXPECT_EQ(doc.snapshot_count(), 1u);
}

TEST(DocWithUndo, TheOldestSnapshotGoesPastAThousand) {
    IntDoc doc;
    for (std::int32_t i = 1; i <= 1001; ++i)
        doc.edit(i);
    EXPECT_EQ(doc.snapshot_count(), zorva::DocWithUndo::k_max_snapshots);
    int undos = 0;
    while (doc.can_undo()) {
        ASSERT_TRUE(doc.undo_state());
        ++undos;
    }
    // The snapshot of 0 went with the 1001st edit; keeping the live 1001 at the first undo
    // dropped the one of 1.
    EXPECT_EQ(doc.value, 2);
    EXPECT_EQ(undos, 999);
    EXPECT_EQ(doc.snapshot_count(), zorva::DocWithUndo::k_max_snapshots);
}

TEST(DocWithUndo, UndoBugLinesFollowTheirChannelsLevel) {
    zorva::LogLevels* table = zorva::find_or_create_log_levels("UndoBug");
    const std::int32_t highest = table->highest(zorva::k_log_info);
    for (bool let_through : {true, false}) {
        SCOPED_TRACE(let_through ? "let through" : "held back");
        if (let_through)
            table->raise(4, std::numeric_limits<std::int32_t>::max());
        else
            table->lower(4, 0);
        LogCapture log;
        IntDoc doc;
        run(doc, "eu");
        // The undo from the live end takes its snapshot through save_state.
        EXPECT_EQ(log.count("[UndoBug] DocWithUndo::save_state()\n"), let_through ? 2u : 0u);
        EXPECT_EQ(log.count("[UndoBug] DocWithUndo::undo_state()\n"), let_through ? 1u : 0u);
        EXPECT_EQ(log.count("UndoBug"), let_through ? 3u : 0u);
    }
    // Back as the test found it.
    table->raise(4, highest);
}

TEST(DocWithUndo, ASnapshotThatCannotBeWrittenIsNotKept) {
    IntDoc doc;
    run(doc, "e");
    doc.m_save = IntDoc::Save::failed;
    LogCapture log;
    EXPECT_FALSE(doc.save_state());
    EXPECT_EQ(doc.snapshot_count(), 1u);
    // Nor does an undo go on when the live state cannot be kept for its redo.
    EXPECT_FALSE(doc.undo_state());
    EXPECT_EQ(doc.value, 1);
    EXPECT_EQ(doc.snapshot_count(), 1u);
    EXPECT_FALSE(doc.can_redo());
    EXPECT_EQ(log.count("the document could not be written"), 2u) << log.text();

    doc.m_save = IntDoc::Save::whole;
    ASSERT_TRUE(doc.undo_state());
    EXPECT_EQ(doc.value, 0);
}

TEST(DocWithUndo, AShortSnapshotIsRefusedAndTheOthersStay) {
    for (IntDoc::Load load : {IntDoc::Load::checked, IntDoc::Load::raising}) {
        SCOPED_TRACE(load == IntDoc::Load::checked ? "checked" : "raising");
        IntDoc doc;
        doc.m_load = load;
        doc.m_save = IntDoc::Save::short_;
        doc.edit(1); // the snapshot of 0 is cut short
        doc.m_save = IntDoc::Save::whole;
        doc.edit(2);
        ASSERT_TRUE(doc.undo_state());
        EXPECT_EQ(doc.value, 1);
        LogCapture log;
        EXPECT_FALSE(doc.undo_state());
        EXPECT_NE(log.text().find("an undo snapshot could not be read"), std::string::npos);
        EXPECT_EQ(doc.value, 1);
        EXPECT_TRUE(doc.can_undo());
        ASSERT_TRUE(doc.redo_state());
        EXPECT_EQ(doc.value, 2);
        EXPECT_EQ(doc.snapshot_count(), 3u);
    }
}

// From the live end a failed read leaves the live state as the current snapshot: the next edit
// takes no snapshot of its own, and undo and redo go on over the whole ones.
TEST(DocWithUndo, AFailedUndoFromTheLiveEndKeepsTheLiveStateAsCurrent) {
    IntDoc doc;
    doc.edit(1);
    doc.m_save = IntDoc::Save::short_;
    doc.edit(2); // the snapshot of 1 is cut short
    doc.m_save = IntDoc::Save::whole;
    EXPECT_FALSE(doc.undo_state());
    EXPECT_EQ(doc.value, 2);
    EXPECT_FALSE(doc.can_redo());
    EXPECT_EQ(doc.snapshot_count(), 3u);
    doc.edit(3);
    EXPECT_EQ(doc.snapshot_count(), 3u);
    ASSERT_TRUE(doc.undo_state());
    EXPECT_EQ(doc.value, 2);
    ASSERT_TRUE(doc.redo_state());
    EXPECT_EQ(doc.value, 3);
}

} // namespace
