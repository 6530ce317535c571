// The committed recording of the designer's play of the editor's drawing and small commands in
// the demo level, replayed by the program itself ("-play") on the headless backend with
// "debug/@cheating" on: F4 shows the dialog's panel at the left and marks every place of
// "demo01.places" beside it with a red square of side 6 and shows the plane caption, the click on
// the cup's place outlines its square in black, "+" and "-" keep the caption at "Plane: 1 of 1"
// (the level has one plane), F7 puts the editor's control at the screen's right edge and F4
// takes the marks away. The frames are written to look at.
#include "main/editor_replay.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/editor/EditorInterface.h"
#include "gui/level/GameDesktop.h"
#include "logic/game/game/Game.h"
#include "logic/objects/placement/Place.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "make_demo_level/marking_places.h"
#include "minigames/walk/editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace editor_drawing_replay {
namespace {

namespace gui = zorva::game::gui;
using editor_replay::SettledFrame;

const std::string k_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/editor_drawing_play.dmo";
const char k_stale[] =
    "The recording no longer replays the play: the game behaves otherwise now. Remake it with "
    "\"record_demo_play data tests/fixtures/main/editor_drawing_play.dmo editor_drawing\" and "
    "commit it.";
const char k_caption[] = "Plane: 1 of 1";
const char k_other_caption[] = "Plane: 2 of 1";

using Pixels = std::vector<std::pair<int, int>>;

struct Caption {
    Pixels ink;   // the caption's solid pixels, drawn alone with the game's skin
    Pixels other; // solid in the other plane's caption and clear in this one
};

// The solid pixels of the text where the editor draws its plane caption.
Pixels ink_of(const std::string& text, int width, int height) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    Lumo::Graphics g(image.get());
    g.set_color(Lumo::Color(255, 255, 255, 255));
    g.fill_rect(0, 0, width, height);
    const zorva::math::Point2<int> at =
        zorva::lumo::skin().position("menu/editor-interface/planes_info");
    zorva::walk::draw_debug_text(g, text, at.x, at.y, Lumo::Color(0, 0, 0, 255));
    Pixels ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((image->GetBits()[y * width + x] & 0xFFu) < 64)
                ink.emplace_back(x, y);
    return ink;
}

bool dark(const win::PresentedFrame& frame, int x, int y) {
    const std::uint32_t shown = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
    return (shown & 0xFFu) < 80 && ((shown >> 8) & 0xFFu) < 80 && ((shown >> 16) & 0xFFu) < 80;
}

// Whether the frame shows the caption: every solid pixel of it dark, and not every pixel that
// only the other caption has.
bool shows(const win::PresentedFrame& frame, const Caption& caption) {
    const auto inked = [&frame](const std::pair<int, int>& p) {
        return dark(frame, p.first, p.second);
    };
    return !caption.ink.empty() && std::all_of(caption.ink.begin(), caption.ink.end(), inked) &&
           !std::all_of(caption.other.begin(), caption.other.end(), inked);
}

struct Seen {
    int result = 1;
    SettledFrame entered, selected, right, left;
    std::string selected_name;
    // The frames from the click to F7, which hold "+" and "-": those checked, those without the
    // caption, the last of them and the highest plane the editor was on meanwhile.
    int between_frames = 0;
    int frames_without_caption = 0;
    win::PresentedFrame before_right;
    std::uint32_t highest_plane = 0;
    int right_x = -1;
    int right_expected_x = -2;
    int panel_width = 0; // the editor control's, which its dialog's panel covers at the left
    Caption caption;
};

class EditorDrawingReplayTest : public editor_replay::EditorReplayTest {
protected:
    Seen replay() {
        Seen seen;
        bool caption_read = false;
        zorva::lumo::ConfigValueReadOnly<int> screen_lx("screen/@lx", 1024);
        seen.result = run(k_fixture, [&](gui::GameDesktop& desktop, int ticks) {
            gui::EditorInterface* editor = desktop.editor();
            if (!editor)
                return false;
            if (!caption_read) {
                caption_read = true;
                seen.panel_width = editor->dimensions().width;
                const auto size = desktop.dimensions();
                const Pixels ink = ink_of(k_caption, size.width, size.height);
                const Pixels other = ink_of(k_other_caption, size.width, size.height);
                seen.caption.ink = ink;
                for (const auto& p : other)
                    if (std::find(ink.begin(), ink.end(), p) == ink.end())
                        seen.caption.other.push_back(p);
            }
            const int mode = desktop.game().marking_mode();
            if (!seen.entered.take(mode == 1, ticks))
                return false;
            const zorva::game::logic::Place* place = editor->first_selected_place();
            const bool cup_selected =
                place && place->m_obj_creation_data.obj_name.str() == m_cup.obj;
            if (!seen.selected.take(cup_selected && !editor->holds_point(), ticks))
                return false;
            if (seen.selected_name.empty())
                seen.selected_name = place ? place->m_obj_creation_data.obj_name.str() : "none";
            // The control stays at the left until F7; the frame never shows a later state.
            if (!seen.right.taken() && editor->position().x == 0) {
                seen.before_right = win::presented_frame();
                ++seen.between_frames;
                if (!shows(seen.before_right, seen.caption))
                    ++seen.frames_without_caption;
                seen.highest_plane = std::max(seen.highest_plane, editor->plane_index());
                return false;
            }
            if (!seen.right.take(true, ticks))
                return false;
            if (seen.right_x == -1) {
                seen.right_x = editor->position().x;
                seen.right_expected_x = screen_lx.value() - editor->dimensions().width;
            }
            return seen.left.take(mode == 0, ticks);
        });
        return seen;
    }
};

TEST_F(EditorDrawingReplayTest, TheCommittedRecordingShowsTheMarksTheOutlineAndTheCaption) {
    ASSERT_TRUE(std::filesystem::exists(k_fixture)) << k_stale;
    const Seen seen = replay();
    ASSERT_TRUE(seen.left.taken()) << k_stale;
    EXPECT_EQ(seen.result, 0);
    main_test::save_frame(seen.entered.frame, "editor_drawing_entered.png");
    main_test::save_frame(seen.selected.frame, "editor_drawing_selected.png");
    main_test::save_frame(seen.before_right, "editor_drawing_previous_plane.png");
    main_test::save_frame(seen.right.frame, "editor_drawing_at_right.png");
    main_test::save_frame(seen.left.frame, "editor_drawing_left.png");

    std::ostringstream read_errors;
    const std::optional<demo_level::PlacePoints> places = demo_level::read_place_points(
        std::string(LUMO_DATA_DIR) + "/logic/levels/demo01.places", read_errors);
    ASSERT_TRUE(places) << read_errors.str();
    ASSERT_FALSE(places->places.empty());
    const win::PresentedFrame& entered = seen.entered.frame;
    for (const demo_level::PlacePoint& place : places->places) {
        SCOPED_TRACE(place.obj);
        const int x = place.x, y = place.y;
        // A square of side 6 round the point, from x - 3 to x + 2, as far as it is on the screen.
        // The dialog's panel at the left lies over the scene and its marks.
        const auto on_screen = [&entered, &seen](int px, int py) {
            return px >= seen.panel_width && py >= 0 && px < entered.width && py < entered.height;
        };
        for (const auto& [dx, dy] : {std::pair{-3, -3}, {2, 2}, {-3, 2}, {2, -3}, {0, 0}})
            if (on_screen(x + dx, y + dy)) {
                EXPECT_TRUE(place_mark_at(entered, x + dx, y + dy)) << dx << ", " << dy;
            }
        for (const auto& [dx, dy] : {std::pair{-4, 0}, {3, 0}, {0, -4}, {0, 3}})
            if (on_screen(x + dx, y + dy)) {
                EXPECT_FALSE(place_mark_at(entered, x + dx, y + dy)) << dx << ", " << dy;
            }
        EXPECT_FALSE(place_mark_at(seen.left.frame, x, y)) << "no marks out of edit mode";
    }
    EXPECT_EQ(seen.panel_width, 300);
    const std::uint32_t panel_grey = 0xD4D0C8u; // the panel's background, in its right margin
    EXPECT_TRUE(editor_replay::near(entered, seen.panel_width - 3, 700, panel_grey));
    EXPECT_FALSE(editor_replay::near(seen.left.frame, seen.panel_width - 3, 700, panel_grey))
        << "the panel goes with edit mode";

    // The outline two pixels outside the cup's square, from x - 5 to x + 4.
    EXPECT_EQ(seen.selected_name, m_cup.obj);
    const int x = m_cup.x, y = m_cup.y;
    const std::uint32_t black = 0x000000u;
    for (const auto& [dx, dy] : {std::pair{-5, 0}, {4, 0}, {0, -5}, {0, 4}, {-5, -5}, {4, 4}}) {
        EXPECT_TRUE(editor_replay::near(seen.selected.frame, x + dx, y + dy, black))
            << dx << ", " << dy;
        EXPECT_FALSE(editor_replay::near(entered, x + dx, y + dy, black)) << "before the click";
    }
    EXPECT_FALSE(editor_replay::near(seen.selected.frame, x - 4, y, black)) << "the gap";
    EXPECT_TRUE(place_mark_at(seen.selected.frame, x, y));

    EXPECT_EQ(seen.highest_plane, 0u) << "\"+\" and \"-\" on a level with one plane";
    EXPECT_TRUE(shows(entered, seen.caption));
    EXPECT_GT(seen.between_frames, 0);
    EXPECT_EQ(seen.frames_without_caption, 0) << "\"+\" and \"-\" keep the caption";
    EXPECT_FALSE(shows(seen.left.frame, seen.caption)) << "no caption out of edit mode";

    EXPECT_EQ(seen.right_x, seen.right_expected_x) << "F7: the control's left edge";
    EXPECT_TRUE(shows(seen.right.frame, seen.caption));
}

} // namespace
} // namespace editor_drawing_replay
