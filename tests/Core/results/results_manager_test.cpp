/*
 * Tests the manager of score tables and level records together with the file it keeps them in. A
 * change made through the manager updates its maps and saves the file at once, and a new manager
 * on the same path loads that file while it is constructed. The tests therefore look at both
 * sides: what the manager answers, and which bytes and files are left in the sandbox. Some put
 * hand-made bytes at the path first, and there the order matters, since a later change through the
 * manager would write over them.
 */
#include "Core/results/results_fixture.h"

#include "Core/results/ResultEntry.h"
#include "zorva/factory/Factory.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/str_dup_stream.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using core_test::k_results_native;
using core_test::k_results_path;
using core_test::OtherLevelResult;
using core_test::ResultsTest;
using zorva::BasicStrDup;
using zorva::game::core::GameScoreResult;
using zorva::game::core::GameTimeResult;
using zorva::game::core::LevelResultBase;
using zorva::game::core::PlayResultI;
using zorva::game::core::ResultEntry;
using zorva::game::core::ResultsManager;
using zorva::game::core::ScoreLevelResult;

// A namespace-scope object is built before the tests run, so the class has its factory before a
// result of it is stored.
zorva::Factory<OtherLevelResult, 3> g_other_level_result_factory;

ResultEntry game_entry(const std::string& name, std::int32_t score) {
    return ResultEntry(name, std::make_shared<GameScoreResult>(score));
}

std::shared_ptr<ScoreLevelResult> level_result(const char* player, const char* level,
                                               std::int32_t score) {
    return std::make_shared<ScoreLevelResult>(BasicStrDup(player), BasicStrDup(level), score);
}

// The entries must hold GameScoreResult objects: the cast gives null for another class, and its
// result is used directly.
std::vector<std::int32_t> scores_of(const std::vector<ResultEntry>& entries) {
    std::vector<std::int32_t> scores;
    for (const ResultEntry& entry : entries)
        scores.push_back(std::dynamic_pointer_cast<GameScoreResult>(entry.result())->score());
    return scores;
}

std::vector<std::string> names_of(const std::vector<ResultEntry>& entries) {
    std::vector<std::string> names;
    for (const ResultEntry& entry : entries)
        names.push_back(entry.name());
    return names;
}

// The header of an object file and the bytes after it, as the results file is written.
std::string results_file(const std::function<void(zorva::io::OStream&)>& body) {
    // Callers write what follows the header themselves, starting with the version, so a body can
    // be cut short or damaged at a chosen spot.
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        out.write_header();
        body(out);
    }
    return core_test::bytes_of(buffer);
}

TEST_F(ResultsTest, AddingToATableOfTenRows) {
    struct Case {
        const char* name;
        const char* table;
        std::int32_t score;
        // The place is one more than the number of rows that beat the new one, or 0 if it is not
        // ranked. For 55 the five rows from 100 to 60 are better, so the place is 6. For 5 ten
        // rows are better, and an eleventh place does not exist.
        int place;
        std::vector<std::int32_t> rows;
    };
    const std::vector<std::int32_t> ten = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
    const Case cases[] = {
        {"below the last row", "best", 5, 0, ten},
        {"ties with the last row and is cut off", "best", 10, 10, ten},
        {"between two rows", "best", 55, 6, {100, 90, 80, 70, 60, 55, 50, 40, 30, 20}},
        {"a table that does not exist", "other", 1, 1, ten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultsManager manager(k_results_path, 10);
        // The cases share one sandbox, so the constructor has just loaded the rows that the case
        // before saved.
        manager.clear();
        for (std::int32_t score : ten)
            manager.add_entry("best", game_entry("old", score));
        EXPECT_EQ(manager.add_entry(c.table, game_entry("new", c.score)), c.place);
        // Asking for 20 rows shows that the table itself was cut to ten, not just the answer.
        EXPECT_EQ(scores_of(manager.table_entries("best", 20)), c.rows);
        // The scores look the same whichever 10 was dropped, so the name tells that the older row
        // stayed.
        if (c.place == 10) {
            EXPECT_EQ(names_of(manager.table_entries("best", 20)).back(), "old");
        }
        // Adding to an unknown table creates it and leaves "best" alone.
        if (std::string(c.table) == "other") {
            EXPECT_EQ(scores_of(manager.table_entries("other", 20)),
                      (std::vector<std::int32_t>{1}));
        }
    }
}

TEST_F(ResultsTest, TableEntriesAndTies) {
    ResultsManager manager(k_results_path, 10);
    manager.add_entry("t", game_entry("a", 5));
    // A tie goes after the older row and answers the place of the first of them.
    EXPECT_EQ(manager.add_entry("t", game_entry("b", 5)), 1);
    EXPECT_EQ(names_of(manager.table_entries("t", 3)), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(manager.table_entries("t", 0).empty());
    EXPECT_TRUE(manager.table_entries("none", 3).empty());
    // An entry without a result is refused.
    EXPECT_EQ(manager.add_entry("t", ResultEntry()), 0);
    // The refused entry left no row behind, only the logged check.
    EXPECT_EQ(manager.table_entries("t", 9).size(), 2u);
    EXPECT_EQ(expects(), (std::vector<std::string>{"EXPECT: entry.result()"}));
}

TEST_F(ResultsTest, LevelRecordsBestFirstInOrderOfAddition) {
    ResultsManager manager(k_results_path, 10);
    const auto first40 = level_result("a", "0;1", 40);
    const auto seventy = level_result("b", "0;1", 70);
    const auto second40 = level_result("c", "0;1", 40);
    for (const auto& result : {first40, seventy, second40})
        EXPECT_TRUE(manager.add_level_result(result));
    // This result is accepted and kept under its level, but level_records passes over it because
    // it is not a score.
    EXPECT_TRUE(manager.add_level_result(std::make_shared<OtherLevelResult>("d", "0;1")));
    EXPECT_TRUE(manager.add_level_result(level_result("e", "0;2", 99)));

    const BasicStrDup level("0;1");
    // Comparing shared pointers compares identity, so this checks that the same objects come back,
    // with first40 ahead of second40 although their scores tie.
    EXPECT_EQ(manager.level_records(level, ResultsManager::k_no_limit),
              (std::vector<std::shared_ptr<ScoreLevelResult>>{seventy, first40, second40}));
    EXPECT_EQ(manager.level_records(level, 1),
              (std::vector<std::shared_ptr<ScoreLevelResult>>{seventy}));
    EXPECT_TRUE(manager.level_records(BasicStrDup("5;5"), 10).empty());
    // Places count from 0 here, while add_entry counts from 1.
    EXPECT_EQ(manager.level_place(second40), 2);
    EXPECT_EQ(manager.level_place(seventy), 0);
    // A result is looked up as an object, not by value: an equal copy that was never added gives
    // -1.
    EXPECT_EQ(manager.level_place(level_result("a", "0;1", 40)), -1);

    EXPECT_FALSE(manager.add_level_result(nullptr));
    EXPECT_EQ(expects(), (std::vector<std::string>{"EXPECT: result"}));
    // Three scores and the result of the other class; the null added nothing, and "e" belongs to
    // level "0;2".
    EXPECT_EQ(manager.records().at(level).size(), 4u);
}

TEST_F(ResultsTest, AFreshManagerMakesItsFoldersAndItsFirstChangeTheFile) {
    ResultsManager manager(k_results_path, 10);
    // Construction creates the folder but no file, and load then answers false without one.
    EXPECT_TRUE(has("saves"));
    EXPECT_FALSE(has(k_results_native));
    EXPECT_TRUE(manager.tables().empty());
    EXPECT_TRUE(manager.records().empty());
    EXPECT_FALSE(manager.load());

    // Clearing counts as a change even when there is nothing to clear, so it writes the first
    // file.
    EXPECT_TRUE(manager.clear());
    // The stream header, then the version and two counts of 0.
    EXPECT_EQ(get(k_results_native), results_file([](zorva::io::OStream& out) {
                  out << std::int32_t(0) << std::int32_t(0) << std::int32_t(0);
              }));
    // The three ints after the header take 4 bytes each, 12 together.
    EXPECT_EQ(get(k_results_native).size(), zorva::io::Stream::k_header_size + 12);
    // Neither a work file in the current folder nor the temporary file beside the results may
    // outlast the save.
    EXPECT_FALSE(has("temp_results.dat"));
    EXPECT_FALSE(has("saves/results.bin.tmp"));
}

TEST_F(ResultsTest, ASaveNeedsNoWritableCurrentFolder) {
    // The folder has to exist beforehand, because nothing can be created in the current folder
    // once it is read-only.
    std::filesystem::create_directories(native("saves"));
    m_sandbox->set_writable(m_sandbox->current_folder(), false);
    {
        ResultsManager manager(k_results_path, 10);
        EXPECT_TRUE(manager.add_level_result(level_result("a", "0;0", 1)));
    }
    m_sandbox->set_writable(m_sandbox->current_folder(), true);
    EXPECT_TRUE(has(k_results_native));
    EXPECT_FALSE(has("temp_results.dat"));
    // No load call is needed: the constructor has read the one level back.
    ResultsManager again(k_results_path, 10);
    EXPECT_EQ(again.records().size(), 1u);
}

TEST_F(ResultsTest, ARoundTripKeepsTheMapsAndTheBytes) {
    std::string written;
    {
        ResultsManager manager(k_results_path, 10);
        manager.add_entry("b", game_entry("x", 3));
        manager.add_entry("a", game_entry("y", 8));
        manager.add_entry("a", game_entry("z", 9));
        manager.add_level_result(level_result("p", "0;1", 40));
        manager.add_level_result(level_result("q", "0;0", 50));
        manager.add_level_result(level_result("r", "0;1", 60));
        // The last add has already saved, so the file is complete while the manager still lives.
        written = get(k_results_native);
    }
    ResultsManager manager(k_results_path, 10);
    // The constructor has loaded the file once already. The second load must replace the maps, or
    // the rows checked below would appear twice.
    ASSERT_TRUE(manager.load());
    EXPECT_EQ(names_of(manager.table_entries("a", 9)), (std::vector<std::string>{"z", "y"}));
    EXPECT_EQ(scores_of(manager.table_entries("b", 9)), (std::vector<std::int32_t>{3}));
    ASSERT_EQ(manager.records().size(), 2u);
    const auto records = manager.level_records(BasicStrDup("0;1"), 10);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->player_name().str(), "r");
    EXPECT_EQ(records[1]->score(), 40);
    // A level id read from the file must end up as the same pooled string as one made in code.
    EXPECT_EQ(records[1]->level_id().pooled(), BasicStrDup("0;1").pooled());
    ASSERT_TRUE(manager.save());
    // The tables were added as "b" then "a", yet saving the loaded maps gives the same bytes, so
    // the stored order does not depend on the session.
    EXPECT_EQ(get(k_results_native), written);
    EXPECT_TRUE(expects().empty());
}

TEST_F(ResultsTest, HandMadeFilesRead) {
    struct Case {
        const char* name;
        std::function<void(zorva::io::OStream&)> body;
        bool loads;
        std::size_t tables;
        std::size_t records;
        std::vector<std::string> expects;
    };
    // Writes one table row: an int 0, the name, then the result through a pointer to its
    // interface, which lets a row hold any result class.
    const auto score_row = [](zorva::io::OStream& out, const char* name, std::int32_t score) {
        out << std::int32_t(0);
        out.write_string(name);
        out << std::shared_ptr<PlayResultI>(std::make_shared<GameScoreResult>(score));
    };
    const Case cases[] = {
        {"cut inside the second row",
         [&](zorva::io::OStream& out) {
             out << std::int32_t(0) << std::int32_t(1);
             out.write_string("t");
             out << std::int32_t(2);
             score_row(out, "a", 5);
             // The second row ends after its name. The load fails as a whole, and even the
             // complete row "a" leaves no table.
             out << std::int32_t(0);
             out.write_string("b");
         },
         false,
         0,
         0,
         {}},
        {"a row without a result",
         [&](zorva::io::OStream& out) {
             out << std::int32_t(0) << std::int32_t(1);
             out.write_string("t");
             out << std::int32_t(3);
             score_row(out, "a", 5);
             out << std::int32_t(0);
             out.write_string("null");
             // A null pointer is stored as the row's result. The load logs one failed check and
             // goes on to the rows behind it.
             out << std::shared_ptr<PlayResultI>();
             score_row(out, "c", 7);
             // The count of levels with records, which closes the file.
             out << std::int32_t(0);
         },
         true,
         1,
         0,
         {"EXPECT: entry.result()"}},
        {"a time row in a score table",
         [&](zorva::io::OStream& out) {
             out << std::int32_t(0) << std::int32_t(1);
             out.write_string("t");
             out << std::int32_t(3);
             score_row(out, "a", 5);
             out << std::int32_t(0);
             out.write_string("time");
             // A row of another class is no error: the file loads and no check is logged.
             out << std::shared_ptr<PlayResultI>(std::make_shared<GameTimeResult>());
             score_row(out, "c", 7);
             out << std::int32_t(0);
         },
         true,
         1,
         0,
         {}},
        {"the records count -2 and the real count",
         [&](zorva::io::OStream& out) {
             out << std::int32_t(0) << std::int32_t(0) << std::int32_t(1);
             out.write_string("0;1");
             // The -2 is a marker in place of a count, and the real count of 1 follows it.
             out << std::int32_t(-2) << std::int32_t(1);
             out << std::shared_ptr<LevelResultBase>(level_result("a", "0;1", 4));
         },
         true,
         0,
         1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the constructor would load what the previous case left at the path.
        std::filesystem::remove(native(k_results_native));
        ResultsManager manager(k_results_path, 10);
        // This entry must be gone after the load, whether the load succeeds or fails.
        ASSERT_TRUE(manager.add_entry("kept until the load", game_entry("o", 1)));
        const std::string bytes = results_file(c.body);
        // The bytes go in after add_entry, because its save would overwrite them.
        put(k_results_native, bytes);
        // A capture of its own for each case, started here, holds only what the load logs.
        zorva::testing::LogCapture log;
        EXPECT_EQ(manager.load(), c.loads);
        EXPECT_EQ(manager.tables().size(), c.tables);
        EXPECT_EQ(manager.records().size(), c.records);
        EXPECT_EQ(zorva::testing::soft_checks(log), c.expects);
        if (c.loads)
            continue;
        // The damaged bytes are kept; an empty file stands at the path.
        EXPECT_EQ(get("saves/results.bin.bad"), bytes);
        EXPECT_EQ(get(k_results_native).size(), zorva::io::Stream::k_header_size + 12);
        // The log shows the path as the manager was given it, with a backslash.
        EXPECT_NE(log.messages().find("saves\\results.bin.bad"), std::string::npos);
    }
}

TEST_F(ResultsTest, ARowOfAnotherClassKeepsTheTableOrdered) {
    put(k_results_native, results_file([](zorva::io::OStream& out) {
            out << std::int32_t(0) << std::int32_t(1);
            out.write_string("t");
            out << std::int32_t(2);
            out << std::int32_t(0);
            out.write_string("time");
            out << std::shared_ptr<PlayResultI>(std::make_shared<GameTimeResult>());
            out << std::int32_t(0);
            out.write_string("score");
            out << std::shared_ptr<PlayResultI>(std::make_shared<GameScoreResult>(3));
            out << std::int32_t(0);
        }));
    // Loading keeps the stored order: neither row is less than the other, as their classes differ.
    ResultsManager manager(k_results_path, 10);
    EXPECT_EQ(names_of(manager.table_entries("t", 9)), (std::vector<std::string>{"time", "score"}));
    // No row beats the new score: the time row counts as a tie and 3 is lower, so the place is 1.
    EXPECT_EQ(manager.add_entry("t", game_entry("new", 4)), 1);
}

TEST_F(ResultsTest, AnInterruptedSaveLeavesTheOldFile) {
    ResultsManager manager(k_results_path, 10);
    ASSERT_TRUE(manager.add_level_result(level_result("a", "0;0", 10)));
    const std::string before = get(k_results_native);

    // The statement runs in a child process. There the save is killed after the base part of the
    // new result is written; if it were not, the exit with 0 would fail the test. The child's
    // change to the manager never reaches this process, but its files do.
    EXPECT_EXIT(
        {
            manager.add_level_result(std::make_shared<OtherLevelResult>("k", "0;0", true));
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    EXPECT_EQ(get(k_results_native), before);
    EXPECT_TRUE(has("saves/results.bin.tmp")); // what the child left
    {
        // A new manager reads the old file and is not disturbed by the temporary one next to it.
        ResultsManager reread(k_results_path, 10);
        EXPECT_EQ(reread.records().size(), 1u);
    }
    // The next save must get past the leftover temporary file and clear it away.
    ASSERT_TRUE(manager.add_level_result(level_result("b", "0;0", 20)));
    EXPECT_FALSE(has("saves/results.bin.tmp"));
    ResultsManager reread(k_results_path, 10);
    // The results "a" and "b" are there; "k" existed only in the child.
    EXPECT_EQ(reread.level_records(BasicStrDup("0;0"), 9).size(), 2u);
}

} // namespace
