/*
 * Checks where a holder's values end up in the managers and what they do to a spot. Tests seed the
 * managers with put, build a holder, and read the stored texts back with value, past the holder.
 * For LumoPropertyHolder the flag picks the manager, true for common and false for language, and
 * reading a value first brings it over from the other one. For PropertySpotHolder the flag means
 * position only, and the id picks the manager. While such a holder lives, changes of the stored
 * text reach its spot.
 */
#include "lumo/properties/property_registry_fixture.h"

#include "lumo/properties/LumoPropertyHolder.h"
#include "lumo/properties/PropertySpotHolder.h"
#include "lumo/properties/RectanglePropertyHolder.h"
#include "lumo/spots/BasicSpot.h"

#include <gtest/gtest.h>

namespace {

using lumo_test::PropertyRegistryTest;
using zorva::lumo::LumoPropertyHolder;
using zorva::lumo::PropertySpotHolder;
using zorva::lumo::RectanglePropertyHolder;
using Point = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;
namespace ids = zorva::properties;

// Counts the notifications a holder's updaters cause.
class CountingSpot : public zorva::lumo::BasicSpot {
public:
    // Raised by the spot's own change hooks, so setting the spot up can count too; a test clears
    // or copies the counter before the step it measures.
    int moved = 0;
    int resized = 0;

protected:
    void on_position_changed() override { ++moved; }
    void on_dimensions_changed() override { ++resized; }
};

using HolderMoves = PropertyRegistryTest;

TEST_F(HolderMoves, AValueReadThroughTheOtherKindMovesWithItsValue) {
    put(m_common, "menu/title", "position", "1; 2");
    {
        LumoPropertyHolder holder("menu/title", false);
        // The default differs from the stored text, so "1; 2" as the answer shows that the move
        // comes before any default is stored.
        EXPECT_EQ(holder.get_value("position", "9; 9", {}), "1; 2");
    }
    EXPECT_EQ(value(m_lang, "menu/title", "position"), "1; 2");
    // It was the last property of that holder name in the common file.
    EXPECT_EQ(m_common->find_properties("menu/title"), nullptr);
}

TEST_F(HolderMoves, AValueInBothFilesKeepsTheReadKindsTextAndLeavesTheOther) {
    put(m_common, "menu/title", "color", "1; 1; 1; 1");
    put(m_lang, "menu/title", "color", "2; 2; 2; 2");
    put(m_lang, "menu/title", "font", "big");
    // The common manager already has a color, so its text wins and the language copy is dropped
    // instead of moved.
    LumoPropertyHolder holder("menu/title", true);
    EXPECT_EQ(holder.get_value("color", "0", {}), "1; 1; 1; 1");
    EXPECT_EQ(value(m_lang, "menu/title", "color"), std::nullopt);
    EXPECT_EQ(value(m_lang, "menu/title", "font"), "big"); // the set stays with its other values
}

TEST_F(HolderMoves, AHolderOfAThirdIdMovesNothing) {
    zorva::lumo::LumoPropertyManager* third = m_registry->register_manager("third", "third.xml");
    put(m_common, "menu/title", "position", "1; 2");
    put(m_lang, "menu/title", "size", "3; 4");
    // Values move only between the common and the language manager. A holder on a third one sees
    // neither text and answers its own defaults, leaving both where they are.
    LumoPropertyHolder holder("menu/title", "third");
    EXPECT_EQ(holder.manager(), third);
    EXPECT_EQ(holder.get_value("position", "5; 6", {}), "5; 6");
    EXPECT_EQ(holder.get_value("size", "7; 8", {}), "7; 8");
    EXPECT_EQ(value(m_common, "menu/title", "position"), "1; 2");
    EXPECT_EQ(value(m_lang, "menu/title", "size"), "3; 4");
}

TEST_F(HolderMoves, AnUnregisteredIdGivesADetachedHolder) {
    LumoPropertyHolder holder("menu/title", "nobody");
    EXPECT_EQ(holder.properties(), nullptr);
    EXPECT_EQ(holder.get_value("position", "5; 6", {}), "5; 6");
    EXPECT_EQ(holder.get_int("count", 3), 3);
}

using RectangleHolders = PropertyRegistryTest;

TEST_F(RectangleHolders, AFreshSpotHolderPlacesItsSpotAndStoresBothValues) {
    CountingSpot spot;
    // Away from the holder's default place and size, so that the checks below can see both being
    // applied.
    spot.set_rect({5, 5, 12, 12});
    spot.moved = spot.resized = 0;
    {
        // With false the holder drives the size as well as the position. Nothing is stored yet, so
        // the defaults are written as text and also given to the spot.
        PropertySpotHolder holder(&spot, nullptr, "menu/logo", false,
                                  ids::lang_property_manager_id);
        EXPECT_EQ(spot.position(), Point(0, 0));
        EXPECT_EQ(spot.dimensions(), Size(50, 50));
        EXPECT_EQ(value(m_lang, "menu/logo", "position"), "0; 0");
        EXPECT_EQ(value(m_lang, "menu/logo", "dimensions"), "50; 50");

        // An edit in the property window reaches the spot at once.
        m_lang->find_properties("menu/logo")->find_property("position")->set_value("30; 40");
        EXPECT_EQ(spot.position(), Point(30, 40));
        holder.set_dimensions(Size(60, 70));
        EXPECT_EQ(spot.dimensions(), Size(60, 70));
        EXPECT_EQ(holder.dimensions(), Size(60, 70));

        // Moving to where it already is changes nothing.
        const int moved = spot.moved;
        holder.set_position(Point(30, 40));
        EXPECT_EQ(spot.moved, moved);
    }
    // The holder is gone: the text changes, the spot stays.
    m_lang->find_properties("menu/logo")->find_property("position")->set_value("1; 1");
    EXPECT_EQ(spot.position(), Point(30, 40));
    EXPECT_EQ(value(m_lang, "menu/logo", "position"), "1; 1");
}

TEST_F(RectangleHolders, StoredValuesWinAndAPositionOnlyHolderLeavesTheSize) {
    put(m_common, "menu/logo", "position", "100; 200");
    put(m_common, "menu/logo", "dimensions", "10; 20");
    CountingSpot spot;
    spot.set_dimensions(Size(3, 4));
    // With true only the position is applied: the stored "10; 20" does not replace the spot's size
    // of 3 by 4, nor does the later edit to "5; 5".
    PropertySpotHolder holder(&spot, nullptr, "menu/logo", true, ids::common_property_manager_id);
    EXPECT_EQ(spot.position(), Point(100, 200));
    EXPECT_EQ(spot.dimensions(), Size(3, 4));
    m_common->find_properties("menu/logo")->find_property("dimensions")->set_value("5; 5");
    EXPECT_EQ(spot.dimensions(), Size(3, 4));
}

TEST_F(RectangleHolders, APositionTextThatIsNotTwoNumbersLeavesTheSpot) {
    put(m_common, "menu/logo", "position", "1; 2; 3");
    CountingSpot spot;
    spot.set_position(Point(8, 9));
    // The two readers differ: the updater wants exactly two numbers and skips this text, while the
    // holder's getter takes the first two.
    PropertySpotHolder holder(&spot, nullptr, "menu/logo", true, ids::common_property_manager_id);
    EXPECT_EQ(spot.position(), Point(8, 9));
    EXPECT_EQ(holder.position(), Point(1, 2));
}

TEST_F(RectangleHolders, AnExplicitRectangleReplacesSizesOfZeroOrLess) {
    // Width 0 and height -3 each become 50, while the position is kept as given.
    RectanglePropertyHolder holder("box", Point(4, 5), Size(0, -3), true);
    EXPECT_EQ(value(m_common, "box", "position"), "4; 5");
    EXPECT_EQ(value(m_common, "box", "dimensions"), "50; 50");
    EXPECT_EQ(holder.screen_position(), Point(4, 5));
    EXPECT_TRUE(holder.is_shown());
    RectanglePropertyHolder fallback("other", ids::lang_property_manager_id);
    EXPECT_EQ(fallback.position(), Point(0, 0));
    EXPECT_EQ(fallback.dimensions(), Size(50, 50));
}

} // namespace
