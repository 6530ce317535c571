// The screen effects' base behaviour and the control that hosts a running one.
#include "lumo/gui/screen_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "lumo/controls/ScreenEffectControl.h"
#include "lumo/input/events.h"

#include <gtest/gtest.h>

namespace {

using lumo_test::Log;
using lumo_test::LogEffect;
using zorva::lumo::PushScreenEffect;
using zorva::lumo::ScreenEffect;
using zorva::lumo::ScreenEffectControl;

// The base effects accept the full sequence of calls but draw nothing, and calculate() returns
// false even after start() and update(). The running flag is a plain setting that set_running()
// can raise after stop().
TEST(ScreenEffect, ThePlainEffectsEndAtOnceAndDoNothing) {
    ScreenEffect plain(nullptr);
    PushScreenEffect push(nullptr);
    Lumo::testing::RecordingImage frame(10, 10);
    Lumo::Graphics g(&frame);
    // The cast gives both list entries the same type, without which the loop's list could not be
    // deduced.
    for (ScreenEffect* effect : {&plain, static_cast<ScreenEffect*>(&push)}) {
        EXPECT_FALSE(effect->is_running());
        effect->start();
        effect->update(0.5f);
        effect->draw(g);
        EXPECT_FALSE(effect->calculate());
        effect->stop();
        effect->set_running(true);
        EXPECT_TRUE(effect->is_running());
        EXPECT_EQ(effect->screen(), nullptr);
    }
    EXPECT_FALSE(push.advance(0.5f));
    EXPECT_EQ(frame.take(), std::vector<std::string>{});
}

class ScreenEffectControlTest : public lumo_test::ScreenTest {};

// The host answers true to these events with or without an effect, so nothing behind it gets to
// react while it is in place. Without an effect, update and draw do nothing.
TEST_F(ScreenEffectControlTest, SwallowsEveryEventAndDrivesItsEffect) {
    const zorva::lumo::Input& input = m_screens->input();
    ScreenEffectControl empty(nullptr);
    Lumo::testing::RecordingImage frame(10, 10);
    Lumo::Graphics g(&frame);
    EXPECT_TRUE(empty.accepts(zorva::lumo::SelectPressEvent(input)));
    EXPECT_TRUE(empty.handle(zorva::lumo::SelectPressEvent(input)));
    EXPECT_TRUE(empty.handle(zorva::lumo::KeyPressEvent(input, 13, false)));
    EXPECT_TRUE(empty.handle(zorva::lumo::CharEvent(input, 'a', false)));
    empty.update(0.1f);
    empty.draw_into(g, 0, 0);
    EXPECT_EQ(frame.take(), std::vector<std::string>{});

    LogEffect effect(nullptr, &m_log, 0);
    ScreenEffectControl host(&effect);
    host.update(0.1f);
    host.draw_into(g, 0, 0);
    EXPECT_EQ(m_log, (Log{"effect update", "effect draw"}));
    // Detaching the effect stops the forwarding at once: the log stays at its two entries after
    // another update, yet events are still swallowed.
    host.set_effect(nullptr);
    host.update(0.1f);
    EXPECT_EQ(m_log.size(), 2u);
    EXPECT_TRUE(host.handle(zorva::lumo::SelectReleaseEvent(input)));
}

} // namespace
