/*
 * Tests the presentation record: what its XML reader accepts, defaults, reports or raises, and
 * what its writer produces. Short elements built from strings cover single attributes. A record
 * with its fields filled for each output type goes through a saved file and back, and must compare
 * equal. Problems come in two grades: soft ones are logged and reading goes on, while malformed
 * numbers throw. A captured log is therefore checked beside the fields.
 */
#include "logic/logic_fixture.h"

#include "logic/objdata/presentations/PresentationData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;
namespace pd = zorva::game::logic::presentation_data;
using logic::OutType;
using logic::PresentationData;
using logic::TakingRegionType;
using zorva::BasicStrDup;
using zorva::lumo::xml::Node;
using zorva::lumo::xml::NodePtr;
using zorva::lumo::xml::XmlNodeReader;

// Holds the two paths shared by the tests: from XML text to a record, and from a record through a
// saved file to a second record.
class PresentationDataTest : public logic_test::LogicTest {
protected:
    // The presentation element "p" of the body, read.
    PresentationData read_p(const std::string& attributes, const std::string& children = "") {
        read("<p " + attributes + ">" + children + "</p>");
        PresentationData presentation;
        // Reading succeeds only if the element has an id or a file name, so the attributes passed
        // in must include one.
        EXPECT_TRUE(presentation.read_xml(m_reader, "p"));
        return presentation;
    }
    // Written into "root/p" of a saved file and read back from it.
    PresentationData round_trip(const PresentationData& presentation) {
        XmlNodeReader document;
        // The root element is needed because paths are relative to it after the reload: what is
        // written as "root/p" is read as "p".
        presentation.write_xml(*document.add_node("root/p"));
        reload(document);
        PresentationData back;
        EXPECT_TRUE(back.read_xml(m_reader, "p"));
        return back;
    }
};

// Each row reads one element, then checks both the fields and the log.
TEST_F(PresentationDataTest, EdgeCasesAsATable) {
    struct Case {
        const char* what;
        std::string attributes;
        std::string children;
        const char* line; // logged; null for no soft check at all
        std::function<void(const PresentationData&)> check;
    };
    const std::vector<Case> cases = {
        {"the file name serves as id", "file_name=\"vase.png\"", "", nullptr,
         [](const PresentationData& p) {
             // With no id given, the file name is taken for it. The remaining checks fix the
             // defaults of attributes that are left out.
             EXPECT_EQ(p.id.str(), "vase.png");
             EXPECT_EQ(p.file_name, "vase.png");
             EXPECT_TRUE(p.takeable);
             EXPECT_TRUE(p.animation_looped);
             EXPECT_EQ(p.num_rows, 1u);
             EXPECT_EQ(p.out_type, OutType::usual);
             EXPECT_EQ(p.out_mask_type, logic::OutMaskType::default_mask);
         }},
        {"take_by_box gives take_by_image_box and no box",
         "id=\"a\" file_name=\"a.png\" taking_region_type=\"take_by_box\" take_by_box=\"true\"",
         "<taking_box center_shift=\"3;4\" size=\"10;20\"/>", nullptr,
         [](const PresentationData& p) {
             // The take_by_box attribute wins over taking_region_type, and the taking_box element
             // is then ignored although it is present.
             EXPECT_EQ(p.taking_region_type, TakingRegionType::take_by_image_box);
             EXPECT_EQ(p.taking_box, zorva::math::Box2<int>());
         }},
        {"a taking box", "id=\"a\" file_name=\"a.png\" taking_region_type=\"take_by_box\"",
         "<taking_box center_shift=\"3;4\" size=\"10;20\"/>", nullptr,
         [](const PresentationData& p) {
             EXPECT_EQ(p.taking_region_type, TakingRegionType::take_by_box);
             // The file holds a shift and a size, the record two corners: 3 + 10 = 13 and 4 + 20 =
             // 24.
             EXPECT_EQ(p.taking_box, zorva::math::Box2<int>(3, 4, 13, 24));
             Node node;
             p.write_xml(node);
             ASSERT_EQ(node.children.size(), 2u);
             EXPECT_EQ(node.children[0]->name, "taking_box");
             // Writing turns the corners back into shift and size: 13 - 3 = 10 and 24 - 4 = 20.
             EXPECT_EQ(node.children[0]->attributes.at("center_shift"), L"3; 4");
             EXPECT_EQ(node.children[0]->attributes.at("size"), L"10; 20");
         }},
        {"a taking box without size",
         "id=\"a\" file_name=\"a.png\" taking_region_type=\"take_by_box\"",
         "<taking_box center_shift=\"3;4\"/>",
         "EXPECT: xml_reader.exists(center_shift_key) && xml_reader.exists(size_key)",
         [](const PresentationData& p) {
             // The shift is kept and the missing size counts as zero, so both corners are at 3, 4.
             EXPECT_EQ(p.taking_box, zorva::math::Box2<int>(3, 4, 3, 4));
         }},
        {"keys up to the first gap",
         "id=\"a\" file_name=\"a\" key0=\"red\" key1=\"big\" key3=\"x\"", "", nullptr,
         [](const PresentationData& p) {
             // Keys are read by number until one is missing. There is no key2, so key3 is not
             // reached.
             EXPECT_EQ(p.keys.size(), 2u);
             EXPECT_NE(p.keys.find("red"), p.keys.end());
             EXPECT_NE(p.keys.find("big"), p.keys.end());
         }},
        {"a cyclic presentation without output size",
         "id=\"a\" file_name=\"a\" out_type=\"cyclic\"", "<cyclic_out_data cycle_time=\"2\"/>",
         "EXPECT: incorrect string for Vector2I: ",
         [](const PresentationData& p) {
             // The missing size is reported with an empty text and stays zero, while the cycle
             // time beside it is still read.
             EXPECT_EQ(p.out_type, OutType::cyclic);
             EXPECT_EQ(p.cyclic_out_data.cycle_time, 2.0f);
             EXPECT_EQ(p.cyclic_out_data.output_size, zorva::math::Vector2<int>());
         }},
        {"a fractional junction point is cut",
         "id=\"a\" file_name=\"a\" junction_point=\"1.7;2.5\"", "", nullptr,
         [](const PresentationData& p) {
             // The point holds floats, but its text is read as whole numbers: 1.7 gives 1 and 2.5
             // gives 2.
             EXPECT_EQ(p.junction_point, zorva::math::Point2<float>(1, 2));
         }},
        {"an unknown taking region",
         "id=\"a\" file_name=\"a\" taking_region_type=\"take_by_pixel\"",
         "<taking_box center_shift=\"3;4\" size=\"10;20\"/>",
         "EXPECT: Not exists enum string = take_by_pixel",
         [](const PresentationData& p) {
             // An unknown text gives the value 3. That is not take_by_box, so the box element is
             // not read.
             EXPECT_EQ(static_cast<int>(p.taking_region_type), 3);
             EXPECT_EQ(p.taking_box, zorva::math::Box2<int>());
         }},
        {"no file name", "id=\"a\"", "", "EXPECT: xml_reader.exists(value_xml_path)",
         [](const PresentationData& p) {
             // An id alone is enough for the read to succeed. The missing file name is reported
             // and stays empty.
             EXPECT_EQ(p.id.str(), "a");
             EXPECT_EQ(p.file_name, "");
         }},
        {"an unknown out type", "id=\"a\" file_name=\"a\" out_type=\"Rain\"",
         "<rain_data num_per_sec=\"5\"/>", "Not exists OutType for string = Rain",
         [](const PresentationData& p) {
             // An unknown type falls back to usual, and the rain element is left unread.
             EXPECT_EQ(p.out_type, OutType::usual);
             EXPECT_EQ(p.rain_data, pd::RainData());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zorva::testing::LogCapture capture;
        // Runs while the capture is active, so anything logged by the check itself counts for the
        // row too.
        c.check(read_p(c.attributes, c.children));
        // A row without an expected line must log no soft check at all. A row with one needs only
        // that line to appear, among others if need be.
        if (c.line)
            EXPECT_NE(capture.text().find(c.line), std::string::npos) << capture.text();
        else
            EXPECT_EQ(capture.text().find("EXPECT"), std::string::npos) << capture.text();
    }
}

// Three elements: "p" has neither id nor file name and is refused without an error, while "q" and
// "r" have an id and fail on a malformed number.
TEST_F(PresentationDataTest, WhatIsNotReadAndWhatRaises) {
    read("<p title_key=\"t\"/><q id=\"a\" num_rows=\"abc\"/><r id=\"a\" play_time=\"1,5\"/>");
    PresentationData presentation;
    EXPECT_FALSE(presentation.read_xml(m_reader, "p"));
    // A refused element must leave the record as it was.
    EXPECT_EQ(presentation, PresentationData());
    try {
        presentation.read_xml(m_reader, "q");
        ADD_FAILURE() << "no error";
    } catch (const std::domain_error& error) {
        EXPECT_STREQ(error.what(), "Cannot convert value to UInt");
    }
    // A comma is not a decimal separator, so "1,5" raises instead of being read as 1.
    EXPECT_THROW(presentation.read_xml(m_reader, "r"), std::domain_error);
}

// The playing speed is interpolated between two points and held constant outside them.
TEST_F(PresentationDataTest, PlayingSpeedFollowsTheCursorSpeed) {
    pd::PlayingSpeedDependence dependence;
    dependence.cursor_speed_0 = 0;
    dependence.cursor_speed_1 = 10;
    dependence.playing_speed_0 = 1;
    dependence.playing_speed_1 = 3;
    // Halfway from 0 to 10 gives 1 + 0.5 * (3 - 1) = 2. At 2.5, a quarter of the way, it is 1 +
    // 0.25 * 2 = 1.5.
    EXPECT_FLOAT_EQ(dependence.playing_speed(5), 2);
    // Below and above the interval the end values apply, with no extrapolation.
    EXPECT_FLOAT_EQ(dependence.playing_speed(-1), 1);
    EXPECT_FLOAT_EQ(dependence.playing_speed(11), 3);
    EXPECT_FLOAT_EQ(dependence.playing_speed(2.5f), 1.5f);

    // An interval of zero width leaves nothing to interpolate and would mean dividing by zero. The
    // result becomes a step: 0 at the cursor speed 1 and 1 above it, without a report.
    dependence.cursor_speed_0 = dependence.cursor_speed_1 = 1;
    dependence.playing_speed_0 = 0;
    dependence.playing_speed_1 = 1;
    EXPECT_EQ(dependence.playing_speed(1), 0.0f);
    EXPECT_EQ(dependence.playing_speed(1.5f), 1.0f);
    EXPECT_FALSE(logged("EXPECT")) << m_log.text();

    // Now the lower bound, 2, exceeds the upper one, 1. Only the report is checked here, not the
    // returned speed.
    dependence.cursor_speed_0 = 2;
    dependence.playing_speed(1.5f);
    EXPECT_TRUE(logged("EXPECT: cursor_speed_0 <= cursor_speed_1")) << m_log.text();
}

// The writer does not stop at an unknown type: it logs the number and still writes the attribute,
// with an empty text.
TEST_F(PresentationDataTest, AnOutTypeOutsideTheTableWritesAnEmptyText) {
    PresentationData presentation;
    presentation.out_type = static_cast<OutType>(7);
    Node node;
    presentation.write_xml(node);
    EXPECT_TRUE(logged("Not exists string for OutType = 7")) << m_log.text();
    EXPECT_EQ(node.attributes.at("out_type"), L"");
}

// The default depends on how the object came about: a new one draws below, one read without an
// order draws above. Changing either default would alter how such lights are drawn.
TEST_F(PresentationDataTest, ALightSourceDrawsBelowWhenNewAndAboveWhenReadWithoutOrder) {
    EXPECT_EQ(pd::LightSource().draw_order, logic::LightDrawOrder::below_obj);
    PresentationData presentation =
        read_p("id=\"a\" file_name=\"a\"", "<light_source presentation_id=\"flame\"/>");
    ASSERT_NE(presentation.light_source, nullptr);
    EXPECT_EQ(presentation.light_source->draw_order, logic::LightDrawOrder::above_obj);
    EXPECT_EQ(presentation.light_source->presentation_id.str(), "flame");
    // The missing fire point is only reported, and the light source stays attached.
    EXPECT_TRUE(logged("EXPECT: xml_reader.exists(fire_point_key)")) << m_log.text();
}

// The wrong type is reported, but the dependence object is still created, so its pointer is not
// null. Its other attributes are not taken over: cursor_speed_1="4" leaves no trace in the result.
TEST_F(PresentationDataTest, AWrongDependenceTypeStaysAttachedWithZeros) {
    PresentationData presentation =
        read_p("id=\"a\" file_name=\"a\"",
               "<color_dependence type=\"by_torch\" obj_data_id=\"torch\"/>"
               "<playing_speed_dependence type=\"by_mouse\" cursor_speed_1=\"4\"/>");
    EXPECT_TRUE(logged("EXPECT: type_str == \"by_intersection_area_torch_and_obj\""))
        << m_log.text();
    EXPECT_TRUE(logged("EXPECT: type_str == \"by_cursor_speed\"")) << m_log.text();
    EXPECT_TRUE(logged("EXPECT: loaded")) << m_log.text();
    ASSERT_NE(presentation.color_dependence, nullptr);
    EXPECT_EQ(*presentation.color_dependence, pd::ColorDependence());
    ASSERT_NE(presentation.playing_speed_dependence, nullptr);
    EXPECT_EQ(*presentation.playing_speed_dependence, pd::PlayingSpeedDependence());
}

// A default stream prints six significant digits, so 1234567 becomes 1.23457e+06. A value that
// needs more digits does not come back exactly from its file.
TEST_F(PresentationDataTest, FloatsAreWrittenAsADefaultStreamWritesThem) {
    PresentationData presentation;
    presentation.tip_progress = 0.1f;
    presentation.play_time = 1234567.0f;
    Node node;
    presentation.write_xml(node);
    EXPECT_EQ(node.attributes.at("tip_progress"), L"0.1");
    EXPECT_EQ(node.attributes.at("play_time"), L"1.23457e+06");
}

// Every field set away from its default.
PresentationData full_presentation(OutType out_type) {
    // The data of cyclic, rain and compound output is filled only for its own type, and the
    // painted-cells box is left alone. A field added to the record should be set here as well, or
    // the round trip cannot notice that it is lost.
    PresentationData p;
    p.out_type = out_type;
    p.out_mask_type = logic::OutMaskType::by_torch;
    // The type's number is part of the id, so the records of different types have different ids.
    p.id = BasicStrDup("clock_" + std::to_string(static_cast<int>(out_type)));
    p.file_name = "objects/clock.png";
    p.junction_point = {12, -3};
    p.additive = true;
    p.color_dependence = std::make_shared<pd::ColorDependence>();
    p.color_dependence->obj_data_id = BasicStrDup("torch");
    p.playing_speed_dependence = std::make_shared<pd::PlayingSpeedDependence>();
    *p.playing_speed_dependence = {pd::PlayingSpeedDependenceType::by_cursor_speed, 0.5f, 4, 1,
                                   2.25f};
    p.num_rows = 3;
    p.play_time = 2.5f;
    p.animation_looped = false;
    p.animation_cycles_interval = {1.5f, 3};
    p.synchronize_animation_frames_with_obj = BasicStrDup("pendulum");
    p.title_key = BasicStrDup("titles/clock");
    p.takeable = false;
    p.tip_progress = 0.75f;
    p.taking_region_type = TakingRegionType::take_by_box;
    // Given as corners. In the file this becomes the shift -2, 5 and the size 20, 30, so a
    // negative start is covered too.
    p.taking_box = {-2, 5, 18, 35};
    p.keys.insert("round");
    // Bytes outside ASCII, which must survive the change to wide attribute text and back.
    p.keys.insert("\xEA\xEE\xF2");
    p.light_source = std::make_shared<pd::LightSource>();
    *p.light_source = {
        BasicStrDup("candle_light"), {4, 9}, logic::LightDrawOrder::below_obj, "matches", true};
    if (out_type == OutType::cyclic)
        p.cyclic_out_data = {{640, 480}, 12.5f};
    if (out_type == OutType::rain) {
        pd::RainData& rain = p.rain_data;
        rain.drop_image_path = "rain/drop.png";
        rain.drop_landing_image_path = "rain/splash.png";
        rain.speed_interval = {100, 250.5f};
        rain.angle_interval = {-0.25f, 0.25f};
        rain.num_per_sec = 30;
        rain.acceleration = 9.75f;
        rain.drop_landing_animation_time = 0.5f;
        rain.drop_landing_animation_center = {4, 8};
        rain.raining_time_interval = {5, 10};
        rain.between_rainings_time_interval = {20, 40};
        rain.darkening_image_path = "rain/dark.png";
        rain.darkening_animation_data = {{0, 0}, {1.5f, 0.5f}};
        rain.darkening_increasing_decreasing_speed = 0.125f;
    }
    if (out_type == OutType::compound) {
        // The parts are compared as a sequence, so their order in the file matters as well as
        // their content.
        p.compound_out_data.parts = {{"clock/hand.png", {1, 2.5f}}, {"clock/face.png", {-3, 0}}};
        p.compound_out_data.install_parts_in_order = true;
    }
    return p;
}

// Reading back makes new dependence and light source objects, so equality of the whole records has
// to compare what the pointers refer to, not the pointers.
TEST_F(PresentationDataTest, EveryOutTypeComesBackFromItsFileFieldByField) {
    for (OutType out_type : {OutType::usual, OutType::cyclic, OutType::rain, OutType::compound}) {
        SCOPED_TRACE(logic::out_type_to_string(out_type));
        PresentationData original = full_presentation(out_type);
        PresentationData back = round_trip(original);
        EXPECT_EQ(back, original);
        // The parts one by one, for a readable failure.
        EXPECT_EQ(back.rain_data, original.rain_data);
        EXPECT_EQ(back.compound_out_data, original.compound_out_data);
        EXPECT_EQ(back.cyclic_out_data, original.cyclic_out_data);
        EXPECT_EQ(back.taking_box, original.taking_box);
        EXPECT_EQ(*back.light_source, *original.light_source);
        EXPECT_EQ(*back.playing_speed_dependence, *original.playing_speed_dependence);
    }
    // One check after the loop covers the writing and reading of all four types.
    EXPECT_FALSE(logged("EXPECT")) << m_log.text();

    // The painted-cells box stays out of the files.
    PresentationData painted = full_presentation(OutType::usual);
    // Set on the original and absent from the file, so the record read back has the default box.
    painted.painted_cells_box = {1, 2, 3, 4};
    EXPECT_EQ(round_trip(painted).painted_cells_box, zorva::math::Box2<int>());
}

// Starts from two records of different types, so the assignment has to replace real values and not
// just fill empty ones.
TEST_F(PresentationDataTest, CopyAssignmentAndTheIdWithTheFileName) {
    PresentationData registered = full_presentation(OutType::usual);
    PresentationData fresh = full_presentation(OutType::rain);
    fresh.painted_cells_box = {0, 0, 8, 8};
    registered = fresh;
    EXPECT_EQ(registered, fresh);
    // Unlike a trip through a file, an assignment carries the painted-cells box along.
    EXPECT_EQ(registered.painted_cells_box, fresh.painted_cells_box);

    // Both fields change in one call, which replaces the id and file name that came with the
    // assignment.
    registered.set_id_and_file_name(BasicStrDup("mask_7"), "masks/7.png");
    EXPECT_EQ(registered.id, BasicStrDup("mask_7"));
    EXPECT_EQ(registered.file_name, "masks/7.png");
}

} // namespace
