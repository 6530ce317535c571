/*
 * Checks how a trophy's description is read from the common skin and how trophy keys are ordered.
 * The fixture writes one skin with five entries, each whole or spoiled in one way, and a test
 * picks an entry by its number. A missing place gives false, a bad depth throws, and in both cases
 * the checked fields keep their old values.
 */
#include "lumo/gui/skin_fixture.h"

#include "Core/campaign/TrophyItemInfo.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using zorva::game::core::TrophyItemInfo;
using zorva::game::core::TrophyKey;

class TrophyItems : public lumo_test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // Entry 0 is complete, 1 has no pos, 2 no group, 3 no depth, and 4 a depth that is not a
        // number.
        put("common_skin.xml",
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
            "<menu><trophies><items_sell><slot0>"
            "<trophy0 fname=\"vase.png\" price=\"120\" pos=\"12;34\" depth=\"3\" group=\"g\"/>"
            "<trophy1 fname=\"cup.png\" price=\"5\" depth=\"1\"/>"
            "<trophy2 fname=\"lamp.png\" price=\"7\" pos=\"1;2\" depth=\"2\"/>"
            "<trophy3 fname=\"box.png\" price=\"9\" pos=\"3;4\"/>"
            "<trophy4 fname=\"rug.png\" price=\"11\" pos=\"5;6\" depth=\"deep\"/>"
            "</slot0></items_sell></trophies></menu>");
        common_skin();
    }
    // Has to match the nesting of the skin above, root element included.
    static std::string entry(int n) {
        return "menu/trophies/items_sell/slot0/trophy" + std::to_string(n);
    }
};

TEST_F(TrophyItems, AnEntryIsReadWhenItsNameItsPriceAndItsPlaceExist) {
    TrophyItemInfo read;
    ASSERT_TRUE(read.load(entry(0)));
    EXPECT_EQ(read.fname, "vase.png");
    EXPECT_EQ(read.price, 120);
    EXPECT_EQ(read.pos, (zorva::game::lib::Vector2I{12, 34}));
    EXPECT_EQ(read.depth, 3);
    EXPECT_EQ(read.group, "g");

    // Without "pos" nothing changes.
    TrophyItemInfo kept = read;
    EXPECT_FALSE(kept.load(entry(1)));
    EXPECT_EQ(kept.fname, "vase.png");
    EXPECT_EQ(kept.pos, read.pos);

    // Without "group" the group is empty.
    ASSERT_TRUE(kept.load(entry(2)));
    EXPECT_EQ(kept.fname, "lamp.png");
    // The "g" copied from entry 0 must not survive the second load.
    EXPECT_EQ(kept.group, "");
}

TEST_F(TrophyItems, AMissingOrMalformedDepthRaisesTheSkinsError) {
    for (int n : {3, 4}) {
        TrophyItemInfo info;
        info.fname = "before";
        try {
            info.load(entry(n));
            FAIL() << "no error raised for " << n;
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Attempt to read incorrect value of parameter 'depth' on a path '" +
                          entry(n) + "'");
        }
        // The exception comes before the name is stored, so a failed load does not leave a
        // half-filled item.
        EXPECT_EQ(info.fname, "before");
    }
}

// In each pair the left key is larger or equal in the later fields, so only the earlier field can
// decide: {0, 9, 9} comes before {1, 0, 0}.
TEST(TrophyKeys, CompareByChapterThenSlotThenEntry) {
    EXPECT_LT((TrophyKey{0, 9, 9}), (TrophyKey{1, 0, 0}));
    EXPECT_LT((TrophyKey{1, 0, 9}), (TrophyKey{1, 1, 0}));
    EXPECT_LT((TrophyKey{1, 1, 0}), (TrophyKey{1, 1, 1}));
    EXPECT_EQ((TrophyKey{-1, 2, 3}), (TrophyKey{-1, 2, 3}));
}

} // namespace
