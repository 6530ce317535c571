// The control mover over a real button: the button hidden while it moves and shown at the
// place it was heading to, the state image drawn along the path in pixels or in path lengths,
// and starts during a move and after an arrival.
#include "gui/menus/menus_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/controls/ControlMover.h"
#include "lumo/controls/Control.h"
#include "lumo/controls/ImageTextPushButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace {

namespace gui = zorva::game::gui;
namespace lib = zorva::game::lib;
namespace lumo = zorva::lumo;
using Point = zorva::math::Point2<int>;

constexpr std::uint32_t k_look = 0xFF20C040u;
constexpr int k_look_size = 6;
constexpr int k_canvas = 640;

// The look of every state of the moved button.
std::unique_ptr<Lumo::MemoryImage> solid_look() {
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->Create(k_look_size, k_look_size);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < k_look_size * k_look_size; ++i)
        bits[i] = k_look;
    return image;
}

class ControlMoverTest : public gui_test::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        start();
        m_button = std::make_unique<lumo::ImageTextPushButton>(&m_parent, "menu/main/play");
        m_button->set_position(k_from);
    }
    void give_looks() {
        for (int state = 0; state < 4; ++state)
            m_button->set_state_image(m_look.get(), state);
    }
    // What the mover draws, over a clear canvas.
    std::unique_ptr<Lumo::MemoryImage> drawn(const gui::ControlMover& mover) const {
        auto image = std::make_unique<Lumo::MemoryImage>();
        image->Create(k_canvas, k_canvas);
        image->clear();
        Lumo::Graphics g(image.get());
        mover.draw(g);
        return image;
    }
    static std::uint32_t pixel(Lumo::MemoryImage& image, int x, int y) {
        return image.GetBits()[y * k_canvas + x];
    }
    static bool any_drawn(Lumo::MemoryImage& image) {
        for (int i = 0; i < k_canvas * k_canvas; ++i)
            if (image.GetBits()[i] != 0)
                return true;
        return false;
    }

    static inline const Point k_from{100, 100};
    lumo::Control m_parent;
    std::unique_ptr<lumo::ImageTextPushButton> m_button;
    std::unique_ptr<Lumo::MemoryImage> m_look = solid_look();
};

TEST_F(ControlMoverTest, MovesHiddenAndArrivesShownAtTheTarget) {
    // At the top speed from the first step: 200 pixels, or a fifth of the path, a second.
    const lib::MotionParams pixels(1.0e6f, 200.0f, 0.0f);
    const lib::MotionParams lengths(1.0e6f, 0.2f, 0.0f);
    struct Row {
        const char* what;
        Point target;
        lib::MotionParams params;
        bool unit_path;
        bool looks;
        float seconds;             // updated in steps of a tenth
        bool finish;               // finished at once after the updates
        bool moving;               // then
        Point at;                  // where the button stands then
        std::optional<Point> draw; // where its look is drawn then; none: nothing drawn
    };
    const Row rows[] = {
        {"both places equal: complete at once, shown at the next update", k_from, pixels, false,
         true, 0.1f, false, false, k_from, std::nullopt},
        {"along the pixels after half a second",
         {400, 500},
         pixels,
         false,
         true,
         0.5f,
         false,
         true,
         k_from,
         Point{160, 180}},
        {"along the path's length after half a second",
         {400, 500},
         lengths,
         true,
         true,
         0.5f,
         false,
         true,
         k_from,
         Point{130, 140}},
        {"finished during the move: shown at the target",
         {400, 500},
         pixels,
         false,
         true,
         0.5f,
         true,
         false,
         {400, 500},
         std::nullopt},
        {"no look: nothing drawn while moving",
         {400, 500},
         pixels,
         false,
         false,
         0.5f,
         false,
         true,
         k_from,
         std::nullopt},
        {"no look: shown at the end",
         {400, 500},
         pixels,
         false,
         false,
         2.6f,
         false,
         false,
         {400, 500},
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_button->set_position(k_from);
        m_button->set_visible(true);
        for (int state = 0; state < 4; ++state)
            m_button->set_state_image(nullptr, state);
        if (row.looks)
            give_looks();
        gui::ControlMover mover;
        mover.setup(*m_button, row.target, row.params, row.unit_path);
        mover.start();
        EXPECT_TRUE(mover.moving());
        EXPECT_FALSE(m_button->visible()) << "hidden from the start, so it cannot be clicked";
        for (float t = 0.05f; t < row.seconds; t += 0.1f)
            mover.update(0.1f);
        if (row.finish)
            mover.finish();
        EXPECT_EQ(mover.moving(), row.moving);
        EXPECT_EQ(m_button->visible(), !row.moving);
        EXPECT_EQ(m_button->position(), row.at);
        const auto image = drawn(mover);
        if (!row.draw) {
            EXPECT_FALSE(any_drawn(*image));
            continue;
        }
        const Point at = *row.draw;
        EXPECT_PRED2(gui_test::near_colour, pixel(*image, at.x + 1, at.y + 1), k_look);
        EXPECT_PRED2(gui_test::near_colour,
                     pixel(*image, at.x + k_look_size - 2, at.y + k_look_size - 2), k_look);
        EXPECT_EQ(pixel(*image, at.x - 2, at.y - 2), 0u);
        EXPECT_EQ(pixel(*image, at.x + k_look_size + 1, at.y + k_look_size + 1), 0u);
    }
}

TEST_F(ControlMoverTest, AStartDuringAMoveOrAfterTheArrivalHeadsForTheOtherPlace) {
    give_looks();
    const Point target{400, 100};
    gui::ControlMover mover;
    mover.setup(*m_button, target, lib::MotionParams(1.0e6f, 100.0f, 0.0f), false);
    mover.start();
    mover.update(1.0f);
    ASSERT_TRUE(mover.moving());
    // From the place it was heading to, back towards the first.
    mover.start();
    EXPECT_EQ(mover.index(), 0u);
    mover.update(1.0f);
    auto image = drawn(mover);
    EXPECT_PRED2(gui_test::near_colour, pixel(*image, 301, 101), k_look)
        << "a hundred pixels back from the target";
    for (int i = 0; i < 30 && mover.moving(); ++i)
        mover.update(0.1f);
    EXPECT_FALSE(mover.moving());
    EXPECT_EQ(m_button->position(), k_from);
    EXPECT_TRUE(m_button->visible());
    // Arrived: the next start goes to the target again.
    mover.start();
    EXPECT_EQ(mover.index(), 1u);
    mover.finish();
    EXPECT_EQ(m_button->position(), target);
    // At rest a finish shows the button where it stands.
    m_button->hide();
    mover.finish();
    EXPECT_TRUE(m_button->visible());
    EXPECT_EQ(m_button->position(), target);
}

} // namespace
