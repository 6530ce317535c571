/*
 * Tests light source records and shadow records as they are read from XML, and for shadows also
 * written back. Light sources are checked for complete data, for defaults, and for the rule that
 * ties the number of animations to the number of timing changes. Shadows are checked by a round
 * trip and by an incomplete element. Soft checks only write to the log and reading goes on, so the
 * tests look at both the log and the resulting fields.
 */
#include "logic/logic_fixture.h"

#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zorva::game::logic::AnimationChange;
using zorva::game::logic::LightSourcePresentationData;
using zorva::game::logic::ShadowData;
using zorva::lumo::xml::XmlNodeReader;
using Point = zorva::math::Point2<float>;

// The text of the failed condition as it appears in the log. It has to match the checked
// expression character for character, so a change to that expression must be repeated here.
const std::string k_count_check =
    "EXPECT: (light_source_animations.size() == 1 && animations_changing.size() == 0) || "
    "light_source_animations.size() == animations_changing.size()";

class LightSourceTest : public logic_test::LogicTest {};

TEST_F(LightSourceTest, TheFixtureFileReadsWhole) {
    read_fixture("light_sources.xml");
    LightSourcePresentationData light;
    ASSERT_TRUE(light.read_xml(m_reader, "obj0"));
    EXPECT_EQ(light.id.str(), "candle_light");
    // Two animations go with the two changes checked further down, which satisfies the count rule,
    // so the log stays free of reports.
    ASSERT_EQ(light.light_source_animations.size(), 2u);
    const auto& flame = light.light_source_animations[0];
    EXPECT_EQ(flame.file_name, "light/flame_a.png");
    EXPECT_EQ(flame.num_rows, 4);
    EXPECT_FALSE(flame.additive);
    EXPECT_EQ(flame.play_time, 2.5f);
    EXPECT_EQ(flame.junction_point, Point(3, 7));
    EXPECT_EQ(flame.lighting_animation, (zorva::game::lib::TimeValueKeys{{0, 0.2f}, {1.5f, 1}}));
    EXPECT_EQ(light.animations_changing, (std::vector<AnimationChange>{{1, 3}, {2, 5}}));
    EXPECT_EQ(light.lighting_image_default, "light/candle.png");
    EXPECT_FALSE(light.lighting_default_center_absent);
    EXPECT_EQ(light.lighting_default_center_pos, Point(12, -4.5f));
    EXPECT_FALSE(logged("EXPECT")) << m_log.text();

    // No id: nothing is read.
    LightSourcePresentationData without_id;
    // The result is false, and the record must still equal a new one.
    EXPECT_FALSE(without_id.read_xml(m_reader, "obj1"));
    EXPECT_EQ(without_id, LightSourcePresentationData());
}

// One animation may stand without changes. Otherwise the two counts must be equal.
TEST_F(LightSourceTest, TheCountCheckAsATable) {
    struct Case {
        int animations;
        int changes;
        bool logged;
    };
    // {1, 0} passes by the exception, {2, 2} and {0, 0} by equality. {2, 1} and {0, 1} meet
    // neither condition and are reported.
    for (const Case& c : {Case{1, 0, false}, Case{2, 2, false}, Case{0, 0, false}, Case{2, 1, true},
                          Case{0, 1, true}}) {
        std::string body = "<l id=\"x\">";
        for (int i = 0; i < c.animations; ++i)
            body += "<light_source_animation_" + std::to_string(i) + " file_name=\"f\"/>";
        body += "<animations_changing>";
        // Both times are given, since a change that lacks one would end the list and spoil the
        // count for the row.
        for (int i = 0; i < c.changes; ++i)
            body += "<animation_" + std::to_string(i) + " times_min=\"0\" times_max=\"1\"/>";
        body += "</animations_changing></l>";
        read(body);
        // A new capture for each row, so a report from one row cannot be taken for another's.
        zorva::testing::LogCapture capture;
        LightSourcePresentationData light;
        // A wrong count is only reported: the read still succeeds and both lists keep what they
        // got.
        EXPECT_TRUE(light.read_xml(m_reader, "l"));
        EXPECT_EQ(light.light_source_animations.size(), std::size_t(c.animations));
        EXPECT_EQ(light.animations_changing.size(), std::size_t(c.changes));
        EXPECT_EQ(capture.text().find(k_count_check) != std::string::npos, c.logged)
            << c.animations << ", " << c.changes << ": " << capture.text();
    }
}

TEST_F(LightSourceTest, DefaultsOfAnAnimationAChangeAndTheCentre) {
    // The second change is complete, but it comes after an incomplete one and is never reached.
    // That leaves one animation and no changes, which the count rule allows.
    read("<l id=\"x\"><light_source_animation_0 file_name=\"only.png\"/>"
         "<animations_changing><animation_0 times_min=\"1\"/>"
         "<animation_1 times_min=\"1\" times_max=\"2\"/></animations_changing></l>");
    LightSourcePresentationData light;
    ASSERT_TRUE(light.read_xml(m_reader, "l"));
    ASSERT_EQ(light.light_source_animations.size(), 1u);
    const auto& only = light.light_source_animations[0];
    EXPECT_EQ(only.num_rows, 1);
    EXPECT_TRUE(only.additive);
    EXPECT_EQ(only.play_time, 1.0f);
    EXPECT_EQ(only.junction_point, Point());
    EXPECT_TRUE(only.lighting_animation.empty());
    // A change with only times_min ends the list.
    EXPECT_TRUE(light.animations_changing.empty());
    // The flag tells a missing centre from one given as 0;0, because the position is zero in both
    // cases.
    EXPECT_TRUE(light.lighting_default_center_absent);
    EXPECT_EQ(light.lighting_default_center_pos, Point());
    EXPECT_EQ(light.lighting_image_default, "");
    EXPECT_FALSE(logged("EXPECT")) << m_log.text();
}

class ShadowDataTest : public logic_test::LogicTest {};

TEST_F(ShadowDataTest, WrittenAndReadBack) {
    ShadowData shadow;
    shadow.file_name = "shadows/vase.png";
    shadow.junction_point = {1.5f, -2};
    XmlNodeReader document;
    // Written below a root element. After reload() the paths start inside that root, so the same
    // node is read as "obj0".
    shadow.write_xml(document, "root/obj0");
    auto node = document.find_node("root/obj0");
    ASSERT_NE(node, nullptr);
    // The writer puts a space after the semicolon, and the reader must accept it for the round
    // trip to hold.
    EXPECT_EQ(node->attributes.at("junction_point"), L"1.5; -2");
    EXPECT_EQ(node->attributes.at("file_name"), L"shadows/vase.png");
    reload(document);
    ShadowData back;
    back.read_xml(m_reader, "obj0");
    EXPECT_EQ(back, shadow);
    EXPECT_FALSE(logged("EXPECT")) << m_log.text();
}

// Both faults are reported and neither stops the read: the file name stays empty, and "4" without
// a second number gives the point 4, 0.
TEST_F(ShadowDataTest, AShadowWithoutFileNameIsReported) {
    read("<obj0 junction_point=\"4\"/>");
    ShadowData shadow;
    shadow.read_xml(m_reader, "obj0");
    EXPECT_EQ(shadow.file_name, "");
    EXPECT_EQ(shadow.junction_point, Point(4, 0));
    EXPECT_TRUE(logged("EXPECT: xml_reader.exists(name_key)")) << m_log.text();
    EXPECT_TRUE(logged("EXPECT: incorrect string for Vector2F: 4")) << m_log.text();
}

} // namespace
