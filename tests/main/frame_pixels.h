// Pixels of a presented frame as the replay tests look at them: a channel's steps of leeway for
// the path's rounding, a picture's pixel under the tutor's black at an alpha, and a tutor's
// lesson over a picture as its frames show it.
#pragma once

#include "main/program_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/tutor/EmptyScreen.h"
#include "gui/tutor/TutorTooltip.h"
#include "platform/ddraw/desktop.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <ios>
#include <string>
#include <vector>

namespace main_test {

inline std::uint32_t pixel(const win::PresentedFrame& frame, int x, int y) {
    return frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
}

inline int channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// Each channel of the shown pixel within a few steps of the expected one.
inline bool near(std::uint32_t shown, std::uint32_t expected) {
    for (int shift : {0, 8, 16})
        if (std::abs(channel(shown, shift) - channel(expected, shift)) > 6)
            return false;
    return true;
}

// The pixel under black at the alpha.
inline std::uint32_t dimmed(std::uint32_t pixel, int alpha) {
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= static_cast<std::uint32_t>(channel(pixel, shift) * (255 - alpha) / 255) << shift;
    return out;
}

// A tooltip's rectangle on the screen.
struct TipRectangle {
    int x = 0, y = 0, width = 0, height = 0;
};

// The lesson's first tooltip; an empty rectangle without one.
inline TipRectangle first_tip(const zorva::game::gui::EmptyScreen& lesson) {
    if (lesson.tooltips().empty())
        return {};
    const zorva::game::gui::TutorTooltip& tip = *lesson.tooltips().front();
    return {tip.screen_position().x, tip.screen_position().y, tip.dimensions().width,
            tip.dimensions().height};
}

// A frame and the name of the PNG it is saved as, for a person to look at.
struct NamedFrame {
    const win::PresentedFrame& frame;
    const char* png;
};

// A lesson of the tutor over a picture of the data folder: at a point of the picture away from
// the tooltip the dimmed frame shows the picture's pixel under black at the alpha and each
// undimmed frame the pixel as it is; the tooltip's frame's left border, at its middle row, shows
// in the dimmed frame and is gone from the undimmed ones.
inline void expect_lesson_frames(const NamedFrame& dimmed_frame,
                                 std::initializer_list<NamedFrame> undimmed,
                                 const std::string& picture, int x, int y, int alpha,
                                 const TipRectangle& tip) {
    std::vector<const NamedFrame*> all = {&dimmed_frame};
    for (const NamedFrame& shown : undimmed)
        all.push_back(&shown);
    for (const NamedFrame* shown : all) {
        ASSERT_FALSE(shown->frame.pixels.empty()) << shown->png;
        save_frame(shown->frame, shown->png);
    }
    const auto background = ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/" + picture);
    ASSERT_TRUE(background) << picture;
    const std::uint32_t at_point =
        background->m_bits[static_cast<std::size_t>(y * background->m_width + x)];
    for (const NamedFrame& shown : undimmed)
        EXPECT_TRUE(near(pixel(shown.frame, x, y), at_point))
            << std::hex << pixel(shown.frame, x, y) << " for " << at_point << " in " << shown.png;
    const win::PresentedFrame& lesson = dimmed_frame.frame;
    EXPECT_TRUE(near(pixel(lesson, x, y), dimmed(at_point, alpha)))
        << std::hex << pixel(lesson, x, y) << " for " << dimmed(at_point, alpha);

    ASSERT_GT(tip.width, 16);
    ASSERT_GT(tip.height, 16);
    const auto frame =
        ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/Gui/tooltips/tooltip_with_pointer.png");
    ASSERT_TRUE(frame);
    // The frame's left border at its middle row, as the picture has it there.
    const std::uint32_t border =
        frame->m_bits[static_cast<std::size_t>(frame->m_height / 2 * frame->m_width + 3)];
    const int border_x = tip.x + 3, border_y = tip.y + tip.height / 2;
    EXPECT_TRUE(near(pixel(lesson, border_x, border_y), border))
        << std::hex << pixel(lesson, border_x, border_y) << " for " << border;
    for (const NamedFrame& shown : undimmed)
        EXPECT_FALSE(near(pixel(shown.frame, border_x, border_y), border))
            << "the tooltip's frame gone with the lesson in " << shown.png;
}

} // namespace main_test
