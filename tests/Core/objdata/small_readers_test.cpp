/*
 * Checks the small helpers that turn skin values, XML attributes and stream bytes into plain
 * values, mostly by what they do with incomplete input. Skin vectors log a report and fall back to
 * zeros, whereas attribute readers return false and leave the output alone when the attribute is
 * missing. Pairs are compared with hand-made bytes in both directions.
 */
#include "Core/objdata/core_skin_fixture.h"
#include "zorva/io/stream_bytes.h"

#include "Core/objdata/small_readers.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

namespace {

using zorva::testing::Bytes;

class SmallReadersTest : public core_test::CoreSkinTest {};

TEST_F(SmallReadersTest, SkinVectorsReportAMissingValueAndThenItsText) {
    EXPECT_EQ(zorva::game::core::skin_common_vector2i("menu/game/interface", "p0"),
              (zorva::math::Vector2<int>{3, 4}));
    EXPECT_EQ(zorva::game::core::skin_common_vector2f("menu/game/interface", "p1"),
              (zorva::math::Vector2<float>{2.5f, -1}));
    EXPECT_EQ(m_log.text(), "");

    // A missing value is reported first, then its empty text still goes to the parser, which
    // reports again; the result is (0, 0).
    EXPECT_EQ(zorva::game::core::skin_common_vector2i("menu/game/interface", "p9"),
              (zorva::math::Vector2<int>{0, 0}));
    std::string text = m_log.text();
    std::size_t empty = text.find("EXPECT: Empty value for Vector2I in skin_common. skin_path = "
                                  "menu/game/interface attr_name = p9");
    std::size_t incorrect = text.find("EXPECT: incorrect string for Vector2I: \n");
    EXPECT_NE(empty, std::string::npos) << text;
    EXPECT_NE(incorrect, std::string::npos) << text;
    EXPECT_LT(empty, incorrect);

    // The component that could be read is kept and the other becomes 0. The value exists, so only
    // the parser reports.
    EXPECT_EQ(zorva::game::core::skin_common_vector2f("menu/game/interface", "bad"),
              (zorva::math::Vector2<float>{7, 0}));
    EXPECT_TRUE(logged("EXPECT: incorrect string for Vector2F: 7")) << m_log.text();
    EXPECT_FALSE(logged("Empty value for Vector2F"));
}

TEST_F(SmallReadersTest, AttributesAsTextAndAsAtoiReadsThem) {
    zorva::lumo::xml::Node node;
    zorva::lumo::xml::set_attribute_narrow(node, "name", "level_1");
    struct Case {
        const char* value;
        std::int32_t number;
    };
    // Leading spaces and a sign are accepted and reading stops at the first other character: "
    // -12x" gives -12. Without digits at the start the number is 0.
    for (Case c :
         {Case{" -12x", -12}, Case{" 12abc", 12}, Case{"+7", 7}, Case{"x5", 0}, Case{"", 0}}) {
        zorva::lumo::xml::set_attribute_narrow(node, "count", c.value);
        // Starts at 99 so that a result of 0 must have been written. True means that the attribute
        // is present, not that it holds a number.
        std::int32_t out = 99;
        EXPECT_TRUE(zorva::game::core::attribute_int(node, "count", out)) << c.value;
        EXPECT_EQ(out, c.number) << c.value;
    }
    std::string text = "kept";
    EXPECT_TRUE(zorva::game::core::attribute_string(node, "name", text));
    EXPECT_EQ(text, "level_1");
    text = "kept";
    std::int32_t number = 5;
    EXPECT_FALSE(zorva::game::core::attribute_string(node, "missing", text));
    EXPECT_FALSE(zorva::game::core::attribute_int(node, "missing", number));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(number, 5);
}

TEST_F(SmallReadersTest, PairsInTheObjectStream) {
    zorva::io::MemBuf buffer;
    zorva::io::OStream out(&buffer);
    zorva::game::core::write_pair(out, {"coins", 250});
    std::string bytes = std::string(1, '\0') + Bytes().name("coins").u32(250).str();
    EXPECT_EQ(zorva::testing::contents(buffer), bytes);

    zorva::io::MemBuf in_buffer;
    // A leading byte of 3, where the writer puts 0, doesn't stop the reading. The value's 32 set
    // bits come back as -1, since the number is signed.
    zorva::testing::fill(in_buffer, "\x03" + Bytes().name("gems").u32(0xFFFFFFFF).str());
    zorva::io::IStream in(&in_buffer);
    // Filled beforehand to show that both fields are overwritten.
    zorva::game::core::NamedValue pair{"old", 1};
    zorva::game::core::read_pair(in, pair);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(pair, (zorva::game::core::NamedValue{"gems", -1}));
}

TEST_F(SmallReadersTest, LevelPathsLieInTheLevelsFolder) {
    // The folder is simply put in front: no extension is added, and subfolders stay as given.
    EXPECT_EQ(zorva::game::core::level_path("a"), "data/logic/levels/a");
    EXPECT_EQ(zorva::game::core::level_path("castle/hall.xml"),
              "data/logic/levels/castle/hall.xml");
}

} // namespace
