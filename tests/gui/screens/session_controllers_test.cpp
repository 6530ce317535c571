// The session controllers: the screens they keep and tell, their registry, and the start of the
// game from the logo through the loading screen to the first screen.
#include "gui/screens/screens_fixture.h"

#include "gui/app/game_functions.h"
#include "gui/app/packet_sender.h"
#include "gui/menus/LogoScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/SessionControllers.h"
#include "gui/screens/SingleSessionController.h"

#include "Core/cursors/CursorManager.h"
#include "Core/session/Session.h"
#include "lumo/gui/LogoFaderScreen.h"
#include "zorva/screens/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using gui_test::Log;
using gui_test::NotedScreen;
using gui_test::ScreensTest;
namespace gui = zorva::game::gui;

bool listed(const gui::SessionControllerBase& controller, const zorva::screens::Screen* screen) {
    const auto& screens = controller.screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const auto& kept) { return kept.get() == screen; });
}

TEST_F(ScreensTest, APoppedScreenLivesUntilTheNextUpdateAndAnUnpoppedOneStays) {
    at_main_menu();
    auto popped = noted("popped");
    auto staying = noted("staying");
    // The tests watch through weak pointers and move their own shares into the controller, so that
    // expiry shows when the program lets go of the screen.
    std::weak_ptr<NotedScreen> popped_watch = popped;
    std::weak_ptr<NotedScreen> staying_watch = staying;
    controller().push_screen(std::move(staying));
    controller().push_screen(std::move(popped));
    step();
    controller().pop_screen();
    // Drops the pushed notices and the revealed notice that pop_screen has already given to the
    // screen below.
    take();
    step(); // the pop runs, then the controller's update forgets the screen
    EXPECT_EQ(take(), (Log{"popped popped", "popped destroyed"}));
    EXPECT_TRUE(popped_watch.expired());
    EXPECT_FALSE(staying_watch.expired());
    EXPECT_EQ(screens().top_screen(), staying_watch.lock().get());

    // Popped and pushed again before the update: it is on its way back and stays.
    auto again = noted("again");
    std::weak_ptr<NotedScreen> again_watch = again;
    // Passes a copy, so that the test still holds the screen for the second push.
    controller().push_screen(again);
    step();
    controller().pop_screen();
    // Queued behind the pop, so one step runs both and the screen is on the stack again when the
    // controller's update looks for screens to forget.
    controller().push_screen(std::move(again));
    step();
    // A second update, in case the screen were forgotten one step late.
    step();
    ASSERT_FALSE(again_watch.expired());
    EXPECT_EQ(screens().top_screen(), again_watch.lock().get());
}

TEST_F(ScreensTest, APushTellsTheScreenOnceRightAfterQueueingIt) {
    at_main_menu();
    auto plain = noted("plain");
    auto modal = noted("modal");
    // Taken before the moves empty the shared pointers; the controller keeps the screens alive
    // after that.
    NotedScreen* plain_screen = plain.get();
    NotedScreen* modal_screen = modal.get();
    controller().push_screen(std::move(plain));
    EXPECT_EQ(take(), (Log{"plain pushed"}));
    // No step has run yet, so the snapshot has to include pushes that are still queued.
    EXPECT_EQ(screens().screens_snapshot().back(), plain_screen) << "queued before the notice";
    controller().push_modal_screen(std::move(modal));
    EXPECT_EQ(take(), (Log{"modal pushed"}));
    step();
    EXPECT_TRUE(take().empty()) << "no second notice when the push runs";
    EXPECT_TRUE(modal_screen->is_modal());
}

// Which game screens a pop brings into view, told before the pop has run.
TEST_F(ScreensTest, APopTellsTheGameScreensItBringsIntoView) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> stack; // name, modal
        Log revealed;
    };
    // A modal screen leaves the one below it in view, so popping it reveals nothing. In the last
    // case A stays hidden under B, which was visible all along.
    const Case cases[] = {
        {"a plain screen over another", {{"A", false}, {"B", false}}, {"A revealed"}},
        {"a modal over a visible screen", {{"A", false}, {"M", true}}, {}},
        {"a modal over the second of two", {{"A", false}, {"B", false}, {"M", true}}, {}},
    };
    at_main_menu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<NotedScreen>> kept;
        for (const auto& [name, modal] : c.stack) {
            auto screen = noted(name);
            kept.push_back(screen);
            if (modal)
                controller().push_modal_screen(screen);
            else
                controller().push_screen(screen);
        }
        step();
        // Drops the pushed notices, and the destroyed notes left when the previous case's screens
        // went out of scope.
        take();
        controller().pop_screen();
        // Read before the step, because the notice comes from pop_screen itself and not from the
        // pop being run.
        EXPECT_EQ(take(), c.revealed);
        step();
        // Back to the menu alone.
        for (std::size_t i = 1; i < c.stack.size(); ++i)
            controller().pop_screen();
        // Runs the pops queued by the loop: with A, B and M one is gone already, so i = 1 and i =
        // 2 take off the other two.
        step();
        take();
    }
}

TEST_F(ScreensTest, PoppingTheLogoRevealsNothing) {
    started();
    step(); // the logo's push is queued
    step(); // the logo is shown, has no logos and hands over: its pop is queued
    EXPECT_TRUE(take().empty());
    gui_test::run_to_main_menu(*m_app);
    EXPECT_EQ(gui::current_logo_screen(), nullptr) << "released at the end of the loading";
}

TEST_F(ScreensTest, TheAccessorsReachTheApplicationsObjects) {
    zorva::game::GameApp& app = started();
    EXPECT_EQ(zorva::game::app(), &app);
    EXPECT_EQ(zorva::game::screen_system(), &screens());
    EXPECT_EQ(zorva::game::session_controller(), &controller());
    auto* single = dynamic_cast<gui::SingleSessionController*>(&controller());
    // The checks below go through this pointer, so a controller of another class ends the test
    // here.
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(zorva::game::current_session(), &single->single_session());
    EXPECT_EQ(zorva::game::packet_sender(), &single->single_session().packet_sender());
    EXPECT_EQ(zorva::game::objs_data_reader(), &single->single_session().objs_data_reader());
    EXPECT_EQ(zorva::game::current_campaign(), single->single_session().campaign());
    EXPECT_EQ(zorva::game::current_campaign_player(), nullptr) << "no player yet";
    EXPECT_EQ(zorva::game::screen_data_loader(), app.screen_data_loader());
    EXPECT_NE(zorva::game::screen_data_loader(), nullptr);
    EXPECT_EQ(zorva::game::screen_data_requests(), app.screen_data_requests());
    EXPECT_NE(zorva::game::screen_data_requests(), nullptr);
    EXPECT_EQ(zorva::game::is_3d_accelerated(), app.is_3d_accelerated());
}

TEST_F(ScreensTest, TheRegistryKeepsOneControllerPerClass) {
    started();
    gui::SessionControllers& registry = screens().controllers();
    const std::shared_ptr<gui::SingleSessionController> first =
        gui::single_session_controller(screens());
    EXPECT_EQ(gui::single_session_controller(screens()), first);
    EXPECT_EQ(registry.find<gui::SingleSessionController>(), first);
    // Creating a class that is already registered hands back the kept controller, so this adds no
    // second one.
    EXPECT_EQ(registry.create<gui::SingleSessionController>(), first);
    EXPECT_EQ(screens().session_controller(), first) << "installed by the screen system";
}

// The loading screen as the game's will be: once told it is done, it pops itself at its next
// step on top with nothing queued and hands its prepared screen to the callback.
class LoadingStandIn : public gui::BasicScreen {
public:
    LoadingStandIn(gui::ScreenSystem& system,
                   std::function<void(std::shared_ptr<gui::BasicScreen>)> on_finished)
        : BasicScreen(system, ""), m_on_finished(std::move(on_finished)) {}

    // Pops nothing itself, so it may be called at any moment between steps; the handover waits for
    // on_calculate. A null screen is allowed and goes on to the callback as it is.
    void finish(std::shared_ptr<gui::BasicScreen> next) {
        m_next = std::move(next);
        m_done = true;
    }

protected:
    void on_calculate() override {
        BasicScreen::on_calculate();
        gui::ScreenSystem* system = screen_system();
        if (!m_done || system->top_screen() != this || !system->commands_empty())
            return;
        // Cleared before the handover, so that later steps of this screen do not pop and call back
        // again.
        m_done = false;
        // Queued before the callback pushes the next screen. In the other order the pop would take
        // off the new screen and leave this one.
        session_controller()->pop_screen();
        m_on_finished(m_next);
    }

private:
    std::function<void(std::shared_ptr<gui::BasicScreen>)> m_on_finished;
    std::shared_ptr<gui::BasicScreen> m_next;
    bool m_done = false;
};

class StartChain : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // Installed before a test calls started(), since the loading screen is made during the
        // steps that follow it.
        gui::testing::set_loading_screen_maker(
            [this](gui::ScreenSystem& system,
                   std::function<void(std::shared_ptr<gui::BasicScreen>)> on_finished) {
                auto loading = std::make_shared<LoadingStandIn>(system, std::move(on_finished));
                // Kept as a weak pointer, so that the test does not hold the screen itself and can
                // see it expire once popped.
                m_loading = loading;
                return loading;
            });
    }

    // Started, stepped until the stand-in is on top.
    void run_to_loading() {
        started();
        step();
        const zorva::screens::Screen* logo = gui::current_logo_screen();
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(screens().screens_snapshot().back(), logo) << "queued straight on the stack";
        // The logo bypasses the controller, so it is on the stack but not in the controller's
        // list.
        EXPECT_FALSE(listed(controller(), logo));
        EXPECT_FALSE(screens().cursor_manager().is_visible()) << "hidden while the logo shows";
        for (int i = 0; i < 5 && !on_top(m_loading.lock().get()); ++i) {
            step();
            EXPECT_FALSE(listed(controller(), logo));
        }
        ASSERT_TRUE(on_top(m_loading.lock().get()));
        EXPECT_TRUE(listed(controller(), m_loading.lock().get())) << "pushed through it";
        EXPECT_EQ(gui::current_logo_screen(), logo) << "kept until the loading finishes";
        // The logo has left the stack by now, though current_logo_screen still returns it.
        EXPECT_FALSE(screens().contains(logo));
    }
    bool on_top(const zorva::screens::Screen* screen) const {
        return screen && screens().top_screen() == screen && screens().commands_empty();
    }

    std::weak_ptr<LoadingStandIn> m_loading;
};

TEST_F(StartChain, WithoutAPreparedScreenTheLoadingEndsInANewMainMenu) {
    run_to_loading();
    m_loading.lock()->finish(nullptr);
    step(); // the stand-in pops itself and hands over
    EXPECT_EQ(gui::current_logo_screen(), nullptr) << "the logo released";
    EXPECT_TRUE(screens().cursor_manager().is_visible());
    step();
    EXPECT_NE(dynamic_cast<gui::MainMenuScreen*>(screens().top_screen()), nullptr);
    EXPECT_TRUE(m_loading.expired()) << "forgotten once popped";
}

TEST_F(StartChain, APreparedScreenIsPushedAsItIs) {
    run_to_loading();
    auto prepared = noted("prepared");
    NotedScreen* prepared_screen = prepared.get();
    m_loading.lock()->finish(std::move(prepared));
    step();
    // The notice arrives in the step of the handover, one step before the screen is on top.
    EXPECT_EQ(take(), (Log{"prepared pushed"}));
    step();
    EXPECT_EQ(screens().top_screen(), prepared_screen);
    EXPECT_TRUE(listed(controller(), prepared_screen));
    EXPECT_EQ(gui::current_logo_screen(), nullptr);
}

// The application's end while the logo is still shown takes the logo with the controller.
TEST_F(StartChain, ALogoStillShownGoesWithTheController) {
    started();
    step();
    step();
    ASSERT_NE(gui::current_logo_screen(), nullptr);
    // Ends the application inside the test, so that the result can be checked. From here on
    // screens() and controller() cannot be used, as both go through m_app.
    m_app.reset();
    EXPECT_EQ(gui::current_logo_screen(), nullptr);
}

} // namespace
