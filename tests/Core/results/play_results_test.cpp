/*
 * Checks how play results rank against one another and how they are stored, alone and inside named
 * entries. The helpers build results with known values, and the tests compare them or send them
 * through memory streams. A stored form goes through an OStream into a MemBuf, and an IStream over
 * that buffer reads it back; the writer sits in an inner block, so it is destroyed before the
 * buffer is read.
 */
#include "Core/results/results_fixture.h"

#include "Core/results/ResultEntry.h"
#include "zorva/factory/RefsIoFactory.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using core_test::bytes_of;
using zorva::BasicStrDup;
using zorva::game::core::GameScoreResult;
using zorva::game::core::GameTimeResult;
using zorva::game::core::LevelResultBase;
using zorva::game::core::PlayResultI;
using zorva::game::core::ResultEntry;
using zorva::game::core::ScoreLevelResult;

// A time result as only a stored file can make one.
GameTimeResult time_result(std::int32_t time) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        out << std::int32_t(0) << time;
    }
    zorva::io::IStream in(&buffer);
    GameTimeResult result;
    result.read(in);
    // ASSERT works only in functions that return void, so a failed read is just reported here.
    EXPECT_TRUE(in.good());
    return result;
}

ScoreLevelResult score_result(std::int32_t score) {
    return ScoreLevelResult(BasicStrDup("Ann"), BasicStrDup("0;1"), score);
}

TEST(PlayResultsTest, HigherScoresAndShorterTimesRankHigher) {
    const ScoreLevelResult five = score_result(5), seven = score_result(7),
                           other_five = score_result(5);
    // To be less is to rank lower; equal scores are less in neither direction.
    EXPECT_TRUE(five.less(seven));
    EXPECT_FALSE(seven.less(five));
    EXPECT_FALSE(five.equals(seven));
    EXPECT_FALSE(seven.equals(five));
    EXPECT_TRUE(five.equals(other_five));
    EXPECT_FALSE(five.less(other_five));
    EXPECT_FALSE(other_five.less(five));

    EXPECT_TRUE(GameScoreResult(3).less(GameScoreResult(4)));
    EXPECT_TRUE(GameScoreResult(4).equals(GameScoreResult(4)));

    const GameTimeResult thirty = time_result(30), forty = time_result(40);
    // Times run the other way: the longer 40 is less than 30.
    EXPECT_TRUE(forty.less(thirty));
    EXPECT_FALSE(thirty.less(forty));
    EXPECT_TRUE(thirty.equals(time_result(30)));

    // A result of another class ranks equal and never equals.
    const GameScoreResult game_five(5);
    // The casts give the braced list the single element type that the loop must deduce.
    for (const PlayResultI* other :
         {static_cast<const PlayResultI*>(&thirty), static_cast<const PlayResultI*>(&five)}) {
        EXPECT_FALSE(game_five.less(*other));
        EXPECT_FALSE(other->less(game_five));
        EXPECT_FALSE(game_five.equals(*other));
    }
}

// The expected length is 4 + 4 + 3 + 4 + 3 + 4 + 4 = 26 bytes. It is passed explicitly because the
// text holds zero bytes, and the literal is split before "0;1" so that its 0 does not join the
// octal escape in front of it.
TEST(PlayResultsTest, StoredFormsAfterTheirRecordKey) {
    const ScoreLevelResult result = score_result(40);
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        result.write(out);
    }
    // int 0, "Ann", "0;1", int 0, 40.
    EXPECT_EQ(bytes_of(buffer), std::string("\0\0\0\0\3\0\0\0Ann\3\0\0\0"
                                            "0;1\0\0\0\0\x28\0\0\0",
                                            26));
    zorva::io::IStream in(&buffer);
    ScoreLevelResult back;
    back.read(in);
    EXPECT_EQ(back.player_name(), result.player_name()); // the pooled entries
    EXPECT_EQ(back.level_id().pooled(), result.level_id().pooled());
    EXPECT_EQ(back.score(), 40);

    // A negative score shows the byte order: -12 is 0xFFFFFFF4, stored lowest byte first.
    GameScoreResult game(-12);
    zorva::io::MemBuf game_buffer;
    {
        zorva::io::OStream out(&game_buffer);
        game.write(out);
    }
    EXPECT_EQ(bytes_of(game_buffer), std::string("\0\0\0\0\xF4\xFF\xFF\xFF", 8));
}

TEST(PlayResultsTest, AnotherVersionLeavesTheFieldsAsTheyWere) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        // The base part of version 1, then the score part of version 0.
        out << std::int32_t(1) << std::int32_t(0) << std::int32_t(40);
        // A game score of version 3, its value left.
        out << std::int32_t(3) << std::int32_t(77);
    }
    zorva::io::IStream in(&buffer);
    ScoreLevelResult level;
    // The base part stops after its version 1, so the next int, 0, is taken as the score part's
    // version and 40 as the score.
    level.read(in);
    EXPECT_TRUE(level.player_name().empty());
    EXPECT_TRUE(level.level_id().empty());
    EXPECT_EQ(level.score(), 40);
    GameScoreResult game(9);
    game.read(in);
    EXPECT_EQ(game.score(), 9);
}

TEST(PlayResultsTest, ACopiedEntrySharesItsResult) {
    const ResultEntry entry("Bea", std::make_shared<GameScoreResult>(10));
    const ResultEntry copy = entry;
    EXPECT_EQ(copy.result(), entry.result());
    // The owners are entry and copy; the temporary from make_shared is gone, and result() adds
    // none.
    EXPECT_EQ(entry.result().use_count(), 2);
    EXPECT_EQ(copy.name(), "Bea");
    ResultEntry assigned;
    assigned = copy;
    EXPECT_EQ(entry.result().use_count(), 3);
    // By name "a" sorts after "Bea", so the order must come from the results, 1 against 10.
    EXPECT_TRUE(ResultEntry("a", std::make_shared<GameScoreResult>(1)) < entry);
}

TEST(PlayResultsTest, EntriesRoundTripThroughTheirFactories) {
    const auto shared = std::make_shared<GameScoreResult>(25);
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        ResultEntry("Cy", shared).write(out);
        ResultEntry("Di", shared).write(out);
        ASSERT_TRUE(out.good());
    }
    zorva::io::IStream in(&buffer);
    ResultEntry first, second;
    first.read(in);
    second.read(in);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(first.name(), "Cy");
    EXPECT_EQ(second.name(), "Di");
    // The entry holds its result by the base interface, so the cast also proves that the stored
    // class came back.
    auto score = std::dynamic_pointer_cast<GameScoreResult>(first.result());
    ASSERT_TRUE(score);
    EXPECT_EQ(score->score(), 25);
    // One object written twice is one object read back.
    EXPECT_EQ(first.result(), second.result());
}

} // namespace
