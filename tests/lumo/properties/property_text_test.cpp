/*
 * Tests how property texts become numbers, points, sizes and colours, from the plain splitter up
 * to the updaters and the typed getters. The two upper ways in differ in strictness: a getter
 * reads a point from the first two numbers of a longer text, while an updater calls its function
 * only for exactly two. The TypedValuesTest cases run both over one holder and a manager in
 * memory, where a getter stores its default if there is no text yet, and a stored text wins over
 * the default.
 */
#include "lumo/properties/PropertyValueUpdater.h"
#include "lumo/properties/property_text.h"
#include "lumo/properties/property_values.h"

#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyHolder.h"
#include "zorva/properties/PropertyManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using zorva::lumo::from_property_text;
using zorva::lumo::PropertyValueUpdater;
using zorva::lumo::split_numbers;
using zorva::lumo::to_property_text;
using Point = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;

TEST(PropertyText, SplitNumbersTakesOneSeparatorAfterEachInteger) {
    struct Row {
        const char* text;
        std::vector<int> numbers;
    };
    // After an integer, white space is skipped and one character of any kind is taken as the
    // separator. In "10 20" that is the 2, which leaves 0 as the second number. Reading stops
    // where no integer follows, so "10; x; 20" gives just 10.
    const Row rows[] = {
        {"10; 20", {10, 20}},
        {"10;20", {10, 20}},
        {"10, 20", {10, 20}},
        {"10 20", {10, 0}}, // the "2" is the separator
        {"10; x; 20", {10}},
        {"  -3 ;\t+4;5", {-3, 4, 5}},
        {"1; 2; 3; 4; 5", {1, 2, 3, 4, 5}},
        {"", {}},
        {"x", {}},
        {"7", {7}},
        {"7;", {7}},
        {"99999999999; 1", {}}, // out of range reads nothing
        {"+-1", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(split_numbers(row.text), row.numbers) << '"' << row.text << '"';
}

TEST(PropertyText, TextFormsWriteAndReadBack) {
    EXPECT_EQ(to_property_text(Point(-5, 12)), "-5; 12");
    EXPECT_EQ(to_property_text(Size(640, 480)), "640; 480");
    // The alpha is written even when the colour was made from three numbers, and is then 255.
    EXPECT_EQ(to_property_text(Lumo::Color(1, 2, 3)), "1; 2; 3; 255");

    Point point(9, 9);
    // Numbers past the second are ignored. Too few give false, as below, and leave the target as
    // it was.
    EXPECT_TRUE(from_property_text("1; 2; 3", point));
    EXPECT_EQ(point, Point(1, 2));
    EXPECT_FALSE(from_property_text("4", point));
    EXPECT_EQ(point, Point(1, 2)); // untouched

    Lumo::Color color(9, 9, 9, 9);
    EXPECT_TRUE(from_property_text("10; 20; 30", color));
    EXPECT_EQ(color, Lumo::Color(10, 20, 30, 255));
    // The fourth number is the alpha and the fifth is dropped. A colour needs at least three, so
    // "1; 2" fails.
    EXPECT_TRUE(from_property_text("10; 20; 30; 40; 50", color));
    EXPECT_EQ(color, Lumo::Color(10, 20, 30, 40));
    EXPECT_FALSE(from_property_text("1; 2", color));
    EXPECT_EQ(color, Lumo::Color(10, 20, 30, 40));
}

// What each updater hands its function for each stored text; nullopt: not called.
TEST(PropertyText, UpdatersCallTheirFunctionOnlyWithAWholeValue) {
    struct Row {
        const char* text;
        std::optional<Point> point;
        std::optional<Lumo::Color> color;
    };
    // Every text goes to both updaters. Colour channels keep their lowest 8 bits: 300 gives 44,
    // 256 gives 0, and -1 and 511 both give 255.
    const Row rows[] = {
        {"1; 2", Point(1, 2), std::nullopt},
        {"1; 2; 3", std::nullopt, Lumo::Color(1, 2, 3, 255)}, // a point needs exactly two
        {"10 20", Point(10, 0), std::nullopt},
        {"300; 0; 0", std::nullopt, Lumo::Color(44, 0, 0, 255)}, // lowest 8 bits
        {"255; 0; 0; 128", std::nullopt, Lumo::Color(255, 0, 0, 128)},
        {"-1; 256; 0; 511", std::nullopt, Lumo::Color(255, 0, 0, 255)},
        {"oops", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        // New for each row, so that an empty value means the function was not called for this
        // text.
        std::optional<Point> point;
        std::optional<Lumo::Color> color;
        PropertyValueUpdater<Point>([&](Point p) { point = p; }).update(row.text);
        PropertyValueUpdater<Lumo::Color>([&](Lumo::Color c) { color = c; }).update(row.text);
        EXPECT_EQ(point, row.point) << row.text;
        EXPECT_EQ(color, row.color) << row.text;
    }
    int number = 0;
    float real = 0;
    std::string text;
    Size size;
    // Digits at the start are enough for an integer, and what follows them is ignored. A string is
    // passed on whole, with its outer spaces.
    PropertyValueUpdater<int>([&](int v) { number = v; }).update("42abc");
    PropertyValueUpdater<float>([&](float v) { real = v; }).update("2.5");
    PropertyValueUpdater<std::string>([&](std::string v) { text = v; }).update(" as is ");
    PropertyValueUpdater<Size>([&](Size v) { size = v; }).update("3;4");
    EXPECT_EQ(number, 42);
    EXPECT_EQ(real, 2.5f);
    EXPECT_EQ(text, " as is ");
    EXPECT_EQ(size, Size(3, 4));
}

class TypedValuesTest : public ::testing::Test {
protected:
    // Looks the property up without a null check, so it has to exist already, through store or a
    // getter.
    std::string stored(const std::string& name) {
        return m_manager.find_properties("holder")->find_property(name)->value();
    }
    // Asking with the text as the default creates the property if it is missing, so the lookup
    // after it finds one. Where it exists, get_value leaves the old text and set_value replaces
    // it.
    void store(const std::string& name, const std::string& text) {
        m_holder.get_value(name, text, {});
        m_manager.find_properties("holder")->find_property(name)->set_value(text);
    }

    // Declared before the holder, which is given its address: members are destroyed in reverse
    // order, so the manager outlives the holder.
    zorva::properties::PropertyManager m_manager;
    zorva::properties::PropertyHolder m_holder{&m_manager, "holder"};
};

TEST_F(TypedValuesTest, DefaultsAreStoredAsTextAndStoredTextsWin) {
    EXPECT_EQ(zorva::lumo::point_value(m_holder, "position", Point(3, 4)), Point(3, 4));
    EXPECT_EQ(stored("position"), "3; 4");
    EXPECT_EQ(zorva::lumo::color_value(m_holder, "color", Lumo::Color(1, 2, 3)),
              Lumo::Color(1, 2, 3, 255));
    EXPECT_EQ(stored("color"), "1; 2; 3; 255");

    store("position", "1; 2; 3");
    EXPECT_EQ(zorva::lumo::point_value(m_holder, "position", Point()), Point(1, 2));
    store("position", "10 20");
    EXPECT_EQ(zorva::lumo::point_value(m_holder, "position", Point()), Point(10, 0));
    store("position", "5");
    // One number is too few for a point, so the caller's default is the answer.
    EXPECT_EQ(zorva::lumo::point_value(m_holder, "position", Point(7, 8)), Point(7, 8));
    store("dimensions", "100;50");
    EXPECT_EQ(zorva::lumo::dimensions_value(m_holder, "dimensions", Size()), Size(100, 50));

    store("color", "300; 0; 0");
    EXPECT_EQ(zorva::lumo::color_value(m_holder, "color", Lumo::Color()),
              Lumo::Color(300, 0, 0, 255));
    store("color", "255; 0; 0; 128");
    EXPECT_EQ(zorva::lumo::color_value(m_holder, "color", Lumo::Color()),
              Lumo::Color(255, 0, 0, 128));
    store("color", "1; 2");
    // Colours differ from points here: a text with too few numbers gives opaque black, not the
    // caller's default.
    EXPECT_EQ(zorva::lumo::color_value(m_holder, "color", Lumo::Color(9, 9, 9, 9)),
              Lumo::Color(0, 0, 0, 255));
}

TEST_F(TypedValuesTest, AnUpdaterHearsTheStoredTextAndEveryWholeChange) {
    store("position", "1; 2; 3");
    std::vector<Point> heard;
    auto updater =
        std::make_shared<PropertyValueUpdater<Point>>([&](Point p) { heard.push_back(p); });
    // Read as (1, 2), but the updater ignores a text of three numbers.
    EXPECT_EQ(zorva::lumo::point_value(m_holder, "position", Point(), updater), Point(1, 2));
    EXPECT_TRUE(heard.empty());
    store("position", "5; 6");
    store("position", "5; 6"); // unchanged: no call
    store("position", "7");
    // Of the three later texts only the first calls the updater: the second is the same again, and
    // "7" is not a whole point.
    EXPECT_EQ(heard, (std::vector<Point>{Point(5, 6)}));

    std::vector<Lumo::Color> colors;
    store("color", "300; 0; 0");
    EXPECT_EQ(zorva::lumo::color_value(m_holder, "color", Lumo::Color(),
                                       std::make_shared<PropertyValueUpdater<Lumo::Color>>(
                                           [&](Lumo::Color c) { colors.push_back(c); })),
              Lumo::Color(300, 0, 0, 255));
    // No text is stored after the updater is passed in, so this one call comes from the getter
    // handing it the text already there, with 300 cut to 44.
    EXPECT_EQ(colors, (std::vector<Lumo::Color>{Lumo::Color(44, 0, 0, 255)}));
}

TEST(TypedValues, ADetachedHolderAnswersDefaultsAndCallsNothing) {
    zorva::properties::PropertyHolder detached(nullptr, "nothing");
    bool called = false;
    auto updater = std::make_shared<PropertyValueUpdater<Point>>([&](Point) { called = true; });
    // Without a manager there is no stored text to hand on. The default goes back to the caller,
    // but the updater does not hear it.
    EXPECT_EQ(zorva::lumo::point_value(detached, "p", Point(1, 1), updater), Point(1, 1));
    EXPECT_EQ(zorva::lumo::dimensions_value(detached, "d", Size(2, 2)), Size(2, 2));
    EXPECT_EQ(zorva::lumo::color_value(detached, "c", Lumo::Color(3, 3, 3)), Lumo::Color(3, 3, 3));
    EXPECT_FALSE(called);
}

} // namespace
