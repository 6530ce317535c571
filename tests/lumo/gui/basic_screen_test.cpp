// The basic screen: its dimming background, the show effect it hosts, its skin group, the widget
// flags of a covered screen, the cursor and centring on activation, and the screen system's part
// in pushing and popping it.
#include "lumo/gui/screen_fixture.h"

#include "framework/app/cursor_numbers.h"
#include "framework/widgets/WidgetFlags.h"
#include "lumo/controls/ScreenControl.h"
#include "lumo/controls/ScreenEffectControl.h"
#include "zorva/screens/Screen.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using lumo_test::Log;
using lumo_test::LogEffect;
using lumo_test::LogScreen;
using zorva::lumo::BasicScreen;
using zorva::lumo::ScreenEffectControl;
using zorva::lumo::StaticFillRect;

// Loads a minimal skin once the base fixture is set up, so that every test can build screens. A
// test that needs resources of its own calls skins again.
class BasicScreenTest : public lumo_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        skins("<menu/>");
    }
};

TEST_F(BasicScreenTest, EachModalScreenDimsLessThanTheOneBelowAndANormalOneNever) {
    BasicScreen base(*m_screens, "");
    m_screens->push_screen(&base);
    step();
    std::vector<StaticFillRect*> backgrounds = top_level<StaticFillRect>();
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_FALSE(backgrounds[0]->visible()); // a normal screen's background stays hidden
    EXPECT_EQ(backgrounds[0]->rect_dimensions(), zorva::math::Dimensions2<int>(320, 240));

    // Owns the dialogs, while the screen system is handed plain pointers. A popped dialog
    // therefore stays usable until the test ends.
    std::vector<std::unique_ptr<BasicScreen>> dialogs;
    // The expected values match 128 / 1, 128 / 2 and 128 / 3 in whole numbers. The opacity is
    // already right before the push, so each dialog has to be built after the one below it was
    // pushed and stepped.
    for (int alpha : {128, 64, 42}) {
        SCOPED_TRACE(alpha);
        dialogs.push_back(std::make_unique<BasicScreen>(*m_screens, ""));
        EXPECT_FLOAT_EQ(dialogs.back()->background_opacity(), alpha / 255.0f);
        m_screens->push_modal_screen(dialogs.back().get());
        step();
        backgrounds = top_level<StaticFillRect>();
        ASSERT_EQ(backgrounds.size(), dialogs.size() + 1);
        EXPECT_TRUE(backgrounds.back()->visible());
        EXPECT_EQ(backgrounds.back()->color(), Lumo::Color(0, 0, 0, alpha));
    }
    EXPECT_EQ(m_screens->modal_count(), 3);
    m_screens->pop_screen();
    step();
    EXPECT_EQ(m_screens->modal_count(), 2);
    // The base screen's background and those of the two dialogs still on the stack.
    EXPECT_EQ(top_level<StaticFillRect>().size(), 3u);

    dialogs.back()->set_background_opacity(0.5f);
    // The opacity is kept as an alpha in whole steps: 0.5 * 255 = 127.5 comes back as 128 / 255,
    // not as 0.5.
    EXPECT_EQ(dialogs.back()->background_opacity(), 128 / 255.0f);
}

TEST_F(BasicScreenTest, TheStackPutsTheBackgroundBeforeTheControlAndTakesBothOut) {
    BasicScreen dialog(*m_screens, "");
    m_screens->push_modal_screen(&dialog);
    step();
    // The order in the list matters: the background comes first and the control last, so the
    // dimming falls on what lies below the dialog and not on the dialog.
    ASSERT_EQ(m_widgets->m_widgets.size(), 2u);
    EXPECT_NE(dynamic_cast<zorva::lumo::Control_Impl_*>(m_widgets->m_widgets.front())->owner(),
              &dialog.control());
    EXPECT_EQ(m_widgets->m_widgets.back(), dialog.control().widget());
    EXPECT_NE(dynamic_cast<zorva::lumo::ScreenControl*>(&dialog.control()), nullptr);
    m_screens->pop_screen();
    step();
    EXPECT_TRUE(m_widgets->m_widgets.empty());
    EXPECT_EQ(m_screens->modal_count(), 0);

    // A screen of the foundation alone changes neither the widgets nor the count.
    zorva::screens::Screen plain(*m_screens);
    m_screens->push_modal_screen(&plain);
    step();
    EXPECT_TRUE(m_widgets->m_widgets.empty());
    EXPECT_EQ(m_screens->modal_count(), 0);
}

TEST_F(BasicScreenTest, TheContentStaysHiddenUntilTheShowEffectEnds) {
    LogScreen screen(*m_screens, "", &m_log);
    // The screen takes ownership through m_effect and the plain pointer is kept for the checks. It
    // is still read after the effect has ended, so the screen must not destroy the effect at that
    // point.
    auto* effect = new LogEffect(&screen, &m_log, 2);
    screen.m_effect.reset(effect);
    m_screens->push_modal_screen(&screen);
    step(); // pushed: the effect starts; the stack calculates the screen once
    ASSERT_EQ(top_level<ScreenEffectControl>().size(), 1u);
    EXPECT_EQ(m_widgets->m_widgets.back(), top_level<ScreenEffectControl>()[0]->widget());
    EXPECT_EQ(top_level<ScreenEffectControl>()[0]->dimensions(),
              zorva::math::Dimensions2<int>(320, 240));
    EXPECT_TRUE(effect->is_running());
    EXPECT_FALSE(screen.control().visible());
    // The dimming background waits for the effect as well, not just the content.
    EXPECT_FALSE(top_level<StaticFillRect>()[0]->visible());
    step();
    EXPECT_FALSE(screen.control().visible());
    step(); // the third calculate answers false
    // With a count of 2 the effect goes on after two calculates and ends on the third. The first
    // step both starts it and calculates it, so three steps give three calculates. An effect that
    // ends by itself is stopped first and then reported as finished.
    EXPECT_EQ(m_log, (Log{"effect start", "effect calculate", "effect calculate",
                          "effect calculate", "effect stop", "effect finished"}));
    EXPECT_FALSE(effect->is_running());
    EXPECT_TRUE(screen.control().visible());
    EXPECT_TRUE(top_level<StaticFillRect>()[0]->visible());
    EXPECT_TRUE(top_level<ScreenEffectControl>().empty());
    m_log.clear();
    step();
    EXPECT_EQ(m_log, Log{}); // ended for good
}

TEST_F(BasicScreenTest, HidingAScreenStopsItsEffectAndTurnsItsWidgetFlagsOff) {
    LogScreen screen(*m_screens, "", &m_log);
    // With 100 calculates to go, the effect cannot end by itself within this test, so the stop can
    // only come from the screen being covered.
    auto* effect = new LogEffect(&screen, &m_log, 100);
    screen.m_effect.reset(effect);
    m_screens->push_screen(&screen);
    step();
    EXPECT_EQ(screen.control().widget()->m_flags_mod, Lumo::FlagModifier(0x3f, 0));
    BasicScreen cover(*m_screens, "");
    m_screens->push_screen(&cover);
    step();
    EXPECT_FALSE(effect->is_running());
    // An interrupted effect is stopped but gets no "effect finished", unlike one that runs to its
    // end.
    EXPECT_EQ(m_log, (Log{"effect start", "effect calculate", "effect stop"}));
    EXPECT_TRUE(screen.control().visible());
    // The same six bits, 0x3f, have moved from the first argument to the second. The control
    // itself stays visible, so a covered screen is switched off through these flags and not by
    // hiding it.
    EXPECT_EQ(screen.control().widget()->m_flags_mod, Lumo::FlagModifier(0, 0x3f));
    EXPECT_TRUE(top_level<ScreenEffectControl>().empty());
    // The covered screen's widgets stay in the widget manager.
    EXPECT_TRUE(m_widgets->has_widget(screen.control().widget()));
    m_screens->pop_screen();
    step();
    // Popping the cover makes this screen active again and must restore the flags exactly.
    EXPECT_EQ(screen.control().widget()->m_flags_mod, Lumo::FlagModifier(0x3f, 0));
}

TEST_F(BasicScreenTest, EveryActivationSetsCursorZeroAndModalScreensAreCentred) {
    BasicScreen base(*m_screens, "");
    base.control().set_dimensions({100, 50});
    // Another cursor is set beforehand so that a zero afterwards proves the activation changed it.
    m_app->set_cursor(Lumo::cursor_number::hand);
    m_screens->push_screen(&base);
    step();
    EXPECT_EQ(m_app->get_cursor(), 0);
    // A normal screen is left where it is, although it is smaller than the window.
    EXPECT_EQ(base.control().position(), zorva::math::Point2<int>(0, 0));

    BasicScreen dialog(*m_screens, "");
    dialog.control().set_dimensions({101, 51});
    m_screens->push_modal_screen(&dialog);
    step();
    // The odd sizes show the rounding. Half the window less half the control gives 160 - 50 = 110
    // and 120 - 25 = 95, whereas (320 - 101) / 2 in whole numbers would give 109.
    EXPECT_EQ(dialog.control().position(), zorva::math::Point2<int>(110, 95));

    // Coming back to the base screen through a pop counts as an activation too, so the cursor must
    // be reset once more.
    m_app->set_cursor(Lumo::cursor_number::hand);
    m_screens->pop_screen();
    step();
    EXPECT_EQ(m_app->get_cursor(), 0);
}

TEST_F(BasicScreenTest, TheSkinGroupLivesAsLongAsTheScreen) {
    put("properties/resources.xml", R"(<ResourceManifest>
  <Resources id="screens/main"><Image path="data/gfx/cels.png" id="screens/main/background"/></Resources>
</ResourceManifest>)");
    // The skin is loaded again after the manifest is written, so that the new resource group is
    // known before a screen asks for it.
    skins("<menu/>");
    {
        // The inner block destroys the screen, which is what has to release the group. The
        // background image is found under the group's name followed by "/background".
        BasicScreen screen(*m_screens, "screens/main");
        EXPECT_TRUE(m_resources->is_group_loaded("screens/main"));
        EXPECT_EQ(dynamic_cast<zorva::lumo::ScreenControl&>(screen.control()).background_image(),
                  zorva::lumo::skin().find_image("screens/main/background"));
    }
    EXPECT_FALSE(m_resources->is_group_loaded("screens/main"));
    {
        // An empty name means no group: nothing is loaded, and the destructor has nothing to
        // release.
        BasicScreen screen(*m_screens, "");
        EXPECT_FALSE(m_resources->is_group_loaded(""));
    }
    EXPECT_FALSE(m_resources->is_group_loaded(""));

    // A group that fails to load builds no screen.
    put("properties/resources.xml", R"(<ResourceManifest>
  <Resources id="screens/broken"><Image path="data/gfx/missing.png" id="x"/></Resources>
</ResourceManifest>)");
    skins("<menu/>");
    // The failure comes out of the constructor itself, so a caller never holds a screen with half
    // its resources.
    EXPECT_THROW(BasicScreen(*m_screens, "screens/broken"), std::runtime_error);
}

TEST_F(BasicScreenTest, WithoutAControlTheScreenSaysSo) {
    // Building a screen with a null control is allowed; the error comes only when the control is
    // asked for.
    BasicScreen screen(*m_screens, "", nullptr);
    try {
        screen.control();
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "There is no control installed.");
    }
    // A control given to the screen is its root.
    auto given = std::make_unique<StaticFillRect>(std::string());
    // Taken before the move, which leaves the unique_ptr empty. From then on the screen owns the
    // control, and this pointer is valid only as long as the screen is.
    StaticFillRect* root = given.get();
    BasicScreen owner(*m_screens, "", std::move(given));
    EXPECT_EQ(&owner.control(), root);
    root->set_dimensions({7, 8});
    // The screen reports the size of its root control, so a change made directly on the root shows
    // here.
    EXPECT_EQ(owner.control_dimensions(), zorva::math::Dimensions2<int>(7, 8));
}

} // namespace
