// The logo fader: its phases counted in calculation steps that follow a drawn frame, an
// animation's own hold, a stalled frame holding the sequence, skipping without taking the
// event, and a movie logo running on the same timers.
#include "lumo/gui/screen_fixture.h"

#include "lumo/a3d/animation_scenes.h"
#include "lumo/gui/LogoFaderScreen.h"
#include "lumo/input/events.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "platform/ole/flash_control.h"
#include "platform/ole/ole.h"
#include "platform/win32/keys.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace zorva::lumo;

// Sees every key press after the logo screen's controls, and what handled it by then: the
// screen's own control, never the control that skips.
class KeyWatcher : public Control {
public:
    bool accepts(const events::Event& event) override {
        return dynamic_cast<const KeyPressEvent*>(&event) != nullptr;
    }
    // Returning false keeps the watcher from becoming the handler itself, so it records the
    // dispatch without changing it.
    bool handle(const events::Event& event) override {
        m_handlers.push_back(event.handled());
        return false;
    }
    // The pointers are only compared, never dereferenced: the first screen's control is already
    // destroyed when the list is checked.
    std::vector<const Control*> m_handlers;
};

// Drives the fader by hand: step() runs the screen system's calculate and draw() paints into a
// memory image, so a test decides which steps have a fresh frame before them.
class LogoFaderTest : public lumo_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        skins("<menu/>");
        m_target.Create(320, 240);
        m_screen = std::make_unique<LogoFaderScreen>(*m_screens);
        m_screen->set_finish_callback([this] { ++m_finished; });
    }
    void TearDown() override {
        // Popping only queues a command; the calculate carries it out. The screen must be off the
        // stack before it is destroyed, and m_screens must still exist, so the base TearDown comes
        // last.
        m_screens->pop_all_screens();
        m_screens->calculate();
        m_screen.reset();
        ScreenTest::TearDown();
    }
    // The first step after a drawn frame starts the fade in.
    void start() {
        // The push waits until step() carries it out. That step is also the first of the fade in,
        // hence 1 + steps_in_phase() in the tests.
        m_screens->push_screen(m_screen.get());
        draw();
        step();
        draw();
    }
    void draw() {
        Lumo::Graphics g(&m_target);
        m_screen->on_screen_control_draw(g);
    }
    // Steps, each followed by a drawn frame, until the phase changes.
    int steps_in_phase() {
        // The step that changes the phase is counted too. The limit of 1000 turns a phase that
        // does not end into a failed expectation instead of an endless loop.
        const int phase = m_screen->phase();
        int steps = 0;
        while (m_screen->phase() == phase && steps < 1000) {
            step();
            draw();
            ++steps;
        }
        return steps;
    }
    static std::shared_ptr<Lumo::Image> white_image() {
        auto image = std::make_shared<Lumo::MemoryImage>();
        image->Create(4, 4);
        Lumo::Graphics g(image.get());
        g.set_color(Lumo::Color(255, 255, 255));
        g.fill_rect(0, 0, 4, 4);
        return image;
    }

    Lumo::MemoryImage m_target;
    std::unique_ptr<LogoFaderScreen> m_screen;
    int m_finished = 0;
};

TEST_F(LogoFaderTest, DefaultTimesGive63StepsAPhaseAndStalledFramesHoldTheSequence) {
    m_screen->add_image_logo(white_image());
    m_screens->push_screen(m_screen.get());
    draw();
    step();
    EXPECT_EQ(m_screen->phase(), 1);
    // Had these 20 steps counted, 42 more would end the fade in; the expected total of 63 needs
    // 62.
    for (int i = 0; i < 20; ++i)
        step(); // nothing drawn: nothing moves
    draw();
    EXPECT_EQ(1 + steps_in_phase(), 63);
    EXPECT_EQ(m_screen->phase(), 2);
    EXPECT_EQ(steps_in_phase(), 63);
    EXPECT_EQ(m_screen->phase(), 3);
    EXPECT_EQ(m_finished, 0);
    EXPECT_EQ(steps_in_phase(), 63);
    EXPECT_EQ(m_screen->phase(), 0);
    EXPECT_EQ(m_screen->logo_count(), 0u);
    EXPECT_EQ(m_finished, 1);
    // Only the first of these two steps follows a drawn frame, yet both call back: an empty queue
    // does not wait for drawing.
    step();
    step();
    EXPECT_EQ(m_finished, 3); // on every step while the queue is empty
}

TEST_F(LogoFaderTest, AnAnimationHoldsForItsLengthLessBothFades) {
    // The hold is the length less two fades, over the time step: (5 - 1) / 0.125 = 32. At 0.8 the
    // fades alone exceed the length, and the hold still takes one step.
    struct Case {
        float length;
        int hold_steps;
    } const cases[] = {{5.0f, 32}, {0.8f, 1}};
    for (const Case& row : cases) {
        m_screen = std::make_unique<LogoFaderScreen>(*m_screens);
        m_screen->set_fade_time(0.5f);
        m_screen->set_time_step(0.125f);
        m_screen->add_a3d_logo(a3d_test::animation_of_length(row.length));
        start();
        EXPECT_EQ(1 + steps_in_phase(), 4) << row.length;
        EXPECT_EQ(steps_in_phase(), row.hold_steps) << row.length;
        EXPECT_EQ(steps_in_phase(), 4) << row.length;
        EXPECT_EQ(m_screen->phase(), 0) << row.length;
        // The next round's assignment destroys this screen, so it has to leave the stack first.
        m_screens->pop_all_screens();
        step();
    }
}

TEST_F(LogoFaderTest, AKeySkipsOnlyWhileSkippableAndNeverBecomesTheHandler) {
    KeyWatcher watcher;
    watcher.set_dimensions(zorva::math::Dimensions2<int>(320, 240));
    // Added before any screen is pushed, the watcher lies beneath them and is asked after them.
    m_widgets->add_widget(watcher.widget());
    std::vector<const Control*> expected;
    for (bool skippable : {false, true}) {
        m_screen = std::make_unique<LogoFaderScreen>(*m_screens);
        m_finished = 0;
        m_screen->set_finish_callback([this] { ++m_finished; });
        m_screen->add_image_logo(white_image());
        m_screen->add_image_logo(white_image());
        m_screen->set_skippable(skippable);
        start();
        expected.push_back(&m_screen->control());
        m_screens->translate(win::WM_KEYDOWN, win::VK_SPACE, 0);
        // A skip empties the whole queue, both logos at once, and calls back while the key is
        // being delivered, without a step.
        EXPECT_EQ(m_screen->logo_count(), skippable ? 0u : 2u);
        EXPECT_EQ(m_finished, skippable ? 1 : 0);
        m_screens->pop_all_screens();
        step();
    }
    EXPECT_EQ(watcher.m_handlers, expected);
    // The watcher is a local, so its widget must leave the widget manager before the test returns.
    m_widgets->remove_widget(watcher.widget());
}

TEST_F(LogoFaderTest, AnEmptyQueueFinishesOnTheFirstStep) {
    start();
    EXPECT_EQ(m_finished, 1);
}

TEST_F(LogoFaderTest, AMovieLogoFadesAndHoldsOnTheTimers) {
    win::reset_flash_control();
    win::flash_control_script().scripted = true;
    m_screen->set_fade_time(0.5f);
    m_screen->set_hold_time(1.0f);
    m_screen->set_time_step(0.125f);
    m_screen->add_logo(std::make_shared<FlashLogoFaderObject>("data/logo.swf"));
    start();
    // The hold time set above decides the hold: fades of 0.5 / 0.125 = 4 steps around 1.0 / 0.125
    // = 8.
    EXPECT_EQ(1 + steps_in_phase(), 4);
    EXPECT_EQ(steps_in_phase(), 8);
    EXPECT_EQ(steps_in_phase(), 4);
    EXPECT_EQ(m_finished, 1);
    win::restore_com_classes();
    win::reset_flash_control();
}

} // namespace
