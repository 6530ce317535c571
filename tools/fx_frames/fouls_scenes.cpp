// The scenes of the penalties of wrong clicks, the persons and the editor's places:
//   "ghost"     — the big ghost fades in and sways along the smooth paths of its region, ten kicks
//                 beat it while its life bar eases up and shrinks, then it vanishes and the bar
//                 slides away (400 frames at 1/30 s); over it, the path it follows now (pale
//                 dots) and the track of its last second and a half (yellow);
//   "take_away" — a wrong click takes the cursor: it is dragged about the square round where it
//                 stood while it fades out, stays away for five seconds and fades back in, and
//                 only then do clicks come back (about 100 frames at 1/15 s, round the cursor);
//                 the desktop draws no cursor, so the frames draw an arrow at the system
//                 cursor with the cursor manager's alpha, and the track of its last second;
//   "blots"     — four wrong clicks lay 1, 2, 3 ink blots, then 3 of twice the size; the mouse
//                 goes over the ink and the eraser (a ring of its size, drawn by the frames)
//                 rubs it away until clicks come back (1/30 s frames);
//   "person" — a person slides in, the scene darkens under it and its tooltip shows; the
//              tooltip's button is pressed, the tooltip goes and the person leaves;
//   "places" — the editor's view of the level's marking places, each with its object's
//              picture, the cup's selected and outlined.
#include "Core/cursors/CursorManager.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "fx_frames/stage.h"
#include "gui/editor/EditorInterface.h"
#include "gui/effects/FoulBlot.h"
#include "gui/effects/FoulCursorTakeAway.h"
#include "gui/effects/Ghost.h"
#include "gui/effects/RegionPath.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/renderers/characters/PersonRenderer.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "gui/screens/ScreenSystem.h"
#include "lib/controls/Tooltip_Text_Button.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "logic/game/persons/Person.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/curves/CubicInterpolator.h"
#include "logic/objects/placement/Place.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace fx_frames {

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

using Pixel = zorva::math::Point2<int>;

constexpr float k_fouls_dt = 1.0f / 30.0f;
constexpr float k_take_away_dt = 1.0f / 15.0f;
constexpr int k_places_editing_mode = 1;
constexpr const char* k_foul_blot_path = "menu/game/fouls/FoulBlot";
const Pixel k_take_away_mouse{250, 470};

// A white sprite with a black rim, of the pixels the shape holds.
std::unique_ptr<Lumo::MemoryImage> sprite_(int width, int height,
                                           const std::function<bool(double, double)>& holds) {
    auto sprite = std::make_unique<Lumo::MemoryImage>();
    sprite->Create(width, height);
    std::uint32_t* bits = sprite->GetBits();
    if (!bits)
        fail("no picture for a sprite");
    const auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && holds(x + 0.5, y + 0.5);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool rim = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            bits[y * width + x] = !in(x, y) ? 0u : rim ? 0xFF000000u : 0xFFFFFFFFu;
        }
    sprite->bits_changed();
    return sprite;
}

// The arrow of a pointer, its tip at (0, 0).
std::unique_ptr<Lumo::MemoryImage> arrow_() {
    static const double corners[][2] = {{0, 0},   {0, 17},   {4.5, 13},   {7.5, 20},
                                        {10, 19}, {7, 12.5}, {12.5, 12.5}};
    return sprite_(14, 21, [](double x, double y) {
        // Even-odd crossing of the outline.
        bool inside = false;
        const int n = static_cast<int>(std::size(corners));
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const double* a = corners[i];
            const double* b = corners[j];
            if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
                inside = !inside;
        }
        return inside;
    });
}

// A ring as wide as the eraser.
std::unique_ptr<Lumo::MemoryImage> ring_(int diameter) {
    const double r = diameter / 2.0;
    return sprite_(diameter, diameter, [r](double x, double y) {
        const double d = std::hypot(x - r, y - r);
        return d <= r && d >= r - 3.0;
    });
}

// The picture drawn with its alpha scaled, as the cursor manager draws its cursor.
void draw_faded_(Lumo::Graphics& g, Lumo::MemoryImage& picture, int x, int y, int alpha) {
    const Lumo::Color colour = g.get_color();
    const bool colorize = g.get_colorize_images();
    g.set_color(Lumo::Color(255, 255, 255, alpha));
    g.set_colorize_images(true);
    g.draw_image(&picture, x, y);
    g.set_colorize_images(colorize);
    g.set_color(colour);
}

// Small squares at the points, the older ones first.
template <class Points>
void draw_dots_(Lumo::Graphics& g, const Points& points, const Lumo::Color& colour, int size) {
    g.set_color(colour);
    for (const auto& at : points)
        g.fill_rect(static_cast<int>(at.x) - size / 2, static_cast<int>(at.y) - size / 2, size,
                    size);
}

// The game's own step of the level as far as the penalties need it: its clock and objects,
// then the desktop's penalties.
void step_penalties_(gui::GameDesktop& desktop, float dt) {
    desktop.game().update(dt);
    gui::GameDesktopTestAccess::impl(desktop).m_fouls.update(dt);
}

void wrong_click_(gui::GameDesktop& desktop) {
    desktop.on_game_action(std::make_shared<logic::GameAction>(logic::k_foul));
}

// A pale striped ground, so that a darkening shows.
void draw_backdrop_(Lumo::Graphics& g) {
    for (int y = 0; y < k_screen_height; y += 16) {
        const int shade = 150 + (y / 16 % 2) * 40;
        g.set_color(Lumo::Color(shade, shade + 20, 230));
        g.fill_rect(0, y, k_screen_width, 16);
    }
}

// Frames of the scene, over the backdrop when asked, with what it leaves to the upper control,
// the control on top when one is shown, and what the scene draws over it all.
void run_with_upper_(Stage& stage, int frames, const std::function<void(int)>& before,
                     const std::function<zorva::lumo::Control*()>& on_top = {},
                     bool backdrop = false, const Stage::Draw& over = {}) {
    gui::GameDesktop& desktop = stage.desktop();
    for (int frame = 0; frame < frames; ++frame) {
        if (before)
            before(frame);
        desktop.update_renderers(k_fouls_dt);
        stage.capture([&](Lumo::Graphics& g) {
            if (backdrop)
                draw_backdrop_(g);
            desktop.draw_scene(g, false, false);
            desktop.draw_upper(g);
            if (zorva::lumo::Control* control = on_top ? on_top() : nullptr) {
                const auto at = control->screen_position();
                control->draw_into(g, at.x, at.y);
            }
            if (over)
                over(g);
        });
    }
}

// The editor the places scene stands in: the first place selected.
class PlacesEditor : public gui::EditorInterface {
public:
    PlacesEditor(gui::GameDesktop& desktop, logic::Place* selected)
        : EditorInterface(desktop), m_selected(selected) {}
    logic::Place* first_selected_place() const override { return m_selected; }

private:
    logic::Place* m_selected;
};

} // namespace

void ghost_scene(Stage& stage) {
    gui::GameDesktop& desktop = stage.desktop();
    auto ghost =
        std::make_shared<gui::GhostRenderer>(desktop, std::make_shared<gui::Ghost>(desktop, 0.0f));
    desktop.add_renderer(ghost);
    if (!ghost->ghost() || !ghost->ghost()->image())
        fail("the ghost penalty has no picture");
    constexpr std::size_t k_track = 45;
    std::deque<zorva::math::Vector2<float>> track;
    float turned = 0.0f;   // radians the flight turned through, either way
    float flown = 0.0f;    // pixels
    float off_path = 0.0f; // the farthest the ghost was from the path it follows
    float heading = 0.0f;
    bool headed = false;
    std::vector<zorva::math::Vector2<float>> path_dots;
    // Ten kicks on the ghost's middle, once it has appeared.
    run_with_upper_(
        stage, 400,
        [&](int frame) {
            if (frame >= 45 && frame < 245 && (frame - 45) % 20 == 0) {
                const auto& at = ghost->ghost()->place();
                ghost->on_click({static_cast<int>(at.x), static_cast<int>(at.y)});
            }
        },
        {}, false,
        [&](Lumo::Graphics& g) {
            const gui::Ghost& flier = *ghost->ghost();
            // Once gone the ghost flies no more.
            if (flier.is_finished())
                return;
            const zorva::math::Vector2<float> at = flier.place();
            if (!track.empty()) {
                const zorva::math::Vector2<float> step = at - track.back();
                const float length = std::hypot(step.x, step.y);
                if (length > 0.5f) {
                    const float now = std::atan2(step.y, step.x);
                    if (headed)
                        turned += std::abs(std::remainder(now - heading, 2.0f * 3.14159265f));
                    heading = now;
                    headed = true;
                    flown += length;
                }
            }
            track.push_back(at);
            if (track.size() > k_track)
                track.pop_front();
            // The path as it stands, sampled along its keys' times.
            path_dots.clear();
            if (!flier.path().empty()) {
                zorva::g::CubicInterpolator<zorva::math::Vector2<float>> curve =
                    flier.path().path();
                const float first = curve.keys().front().time;
                const float last = curve.keys().back().time;
                float nearest = 1e9f;
                // Samples far closer together than the distance allowed.
                constexpr int k_samples = 4000;
                for (int n = 0; n <= k_samples; ++n) {
                    const zorva::math::Vector2<float> dot =
                        curve.value_at(first + (last - first) * static_cast<float>(n) / k_samples);
                    nearest = std::min(nearest, std::hypot(dot.x - at.x, dot.y - at.y));
                    if (n % 80 == 0)
                        path_dots.push_back(dot);
                }
                off_path = std::max(off_path, nearest);
            }
            draw_dots_(g, path_dots, Lumo::Color(200, 220, 255), 3);
            draw_dots_(g, track, Lumo::Color(255, 220, 60), 4);
        });
    if (ghost->life() > 0.0f)
        fail("ten kicks did not beat the ghost");
    if (flown < 500.0f)
        fail("the ghost hardly flew: " + std::to_string(flown) + " pixels");
    // Straight runs would turn only where one path meets the next, and seldom all the way round.
    if (turned < 2.0f * 3.14159265f)
        fail("the ghost flew straight: it turned through " + std::to_string(turned) + " radians");
    if (off_path > 2.0f)
        fail("the ghost left its path by " + std::to_string(off_path) + " pixels");
}

void take_away_scene(Stage& stage) {
    gui::GameDesktop& desktop = stage.desktop();
    const gui::FoulCursorTakeAway& take_away =
        gui::GameDesktopTestAccess::impl(desktop).m_foul_cursor_take_away;
    zorva::game::CursorManager& cursor = desktop.screen_system_of().cursor_manager();
    // The mouse and the system cursor both at the start.
    gui::set_mouse_position(desktop, k_take_away_mouse);
    move_mouse(k_take_away_mouse);
    if (system_cursor() != k_take_away_mouse)
        fail("the system cursor did not go to the start");
    stage.set_frame_box({k_take_away_mouse.x - 128, k_take_away_mouse.y - 96,
                         k_take_away_mouse.x + 128, k_take_away_mouse.y + 96});
    const std::unique_ptr<Lumo::MemoryImage> arrow = arrow_();
    constexpr int k_before = 4;
    constexpr int k_after = 8;
    constexpr std::size_t k_track = 15;
    std::deque<Pixel> track;
    int lowest_alpha = 255;
    int farthest = 0;
    int ended_at = -1;
    bool clicks_while_away = false;
    const float start_time = desktop.game_time();
    for (int frame = 0; ended_at < 0 || frame <= ended_at + k_after; ++frame) {
        if (frame == k_before) {
            wrong_click_(desktop);
            if (!take_away.running())
                fail("the wrong click did not take the cursor away");
        }
        step_penalties_(desktop, k_take_away_dt);
        desktop.update_renderers(k_take_away_dt);
        // The window reports the moved system cursor back, and the screen system follows it.
        const Pixel at = system_cursor();
        move_mouse(at);
        track.push_back(at);
        if (track.size() > k_track)
            track.pop_front();
        stage.capture([&](Lumo::Graphics& g) {
            draw_backdrop_(g);
            desktop.draw_scene(g, false, false);
            draw_dots_(g, track, Lumo::Color(230, 90, 40), 3);
            if (cursor.is_visible())
                draw_faded_(g, *arrow, at.x, at.y, cursor.alpha());
        });
        if (frame >= k_before) {
            lowest_alpha = std::min(lowest_alpha, static_cast<int>(cursor.alpha()));
            farthest = std::max(farthest, std::max(std::abs(at.x - k_take_away_mouse.x),
                                                   std::abs(at.y - k_take_away_mouse.y)));
            if (take_away.running() && desktop.game_input_enabled())
                clicks_while_away = true;
            if (!take_away.running() && ended_at < 0)
                ended_at = frame;
        }
        if (frame > 200)
            fail("the cursor never came back");
    }
    if (desktop.game_time() <= start_time)
        fail("the level's clock stood still");
    if (farthest < 10)
        fail("the cursor was not dragged: it went " + std::to_string(farthest) + " pixels");
    if (lowest_alpha > 0)
        fail("the cursor never faded out: its alpha went down to " + std::to_string(lowest_alpha));
    if (clicks_while_away)
        fail("clicks on the scene stayed on while the cursor was away");
    if (cursor.alpha() != 255 || !desktop.game_input_enabled())
        fail("the cursor came back without its alpha or the clicks");
}

void blots_scene(Stage& stage) {
    gui::GameDesktop& desktop = stage.desktop();
    const gui::FoulBlot& blots = gui::GameDesktopTestAccess::impl(desktop).m_foul_blot;
    zorva::lumo::Skin& skin = zorva::lumo::skin_common();
    const std::string eraser = std::string(k_foul_blot_path) + "/BrushParams";
    if (!skin.attribute_exist(eraser, "size") ||
        blots.brush_params().size != skin.float_value(eraser, "size"))
        fail("the blots did not take the effects' eraser of " + eraser);
    const int eraser_size = static_cast<int>(blots.brush_params().size);
    const std::unique_ptr<Lumo::MemoryImage> ring = ring_(eraser_size);
    Pixel mouse{8, 8};
    move_mouse(mouse);
    const auto frame_ = [&] {
        step_penalties_(desktop, k_fouls_dt);
        desktop.update_renderers(k_fouls_dt);
        stage.capture([&](Lumo::Graphics& g) {
            draw_backdrop_(g);
            desktop.draw_scene(g, false, false);
            if (blots.rubbing())
                g.draw_image(ring.get(), mouse.x - eraser_size / 2, mouse.y - eraser_size / 2);
        });
    };
    // Four wrong clicks a little apart: each lays the blots of its count anew.
    for (int penalty = 1; penalty <= 4; ++penalty) {
        wrong_click_(desktop);
        if (blots.count() != penalty || !blots.rubbing() || blots.visible_pixels() <= 0)
            fail("wrong click " + std::to_string(penalty) + " laid no blot");
        if (desktop.game_input_enabled())
            fail("clicks on the scene stayed on under the blots");
        for (int n = 0; n < 12; ++n)
            frame_();
    }
    const int laid = blots.visible_pixels();
    // Over the ink cell by cell, row by row there and back, until it is rubbed out.
    constexpr int k_cell = 40;
    for (int pass = 0; blots.rubbing(); ++pass) {
        if (pass == 4)
            fail("four passes left " + std::to_string(blots.visible_pixels()) + " of " +
                 std::to_string(laid) + " pixels of ink");
        const std::shared_ptr<Lumo::MemoryImage> ink = blots.painted();
        const int width = ink->get_width();
        const int height = ink->get_height();
        const std::uint32_t* bits = ink->GetBits();
        std::vector<Pixel> cells;
        for (int row = 0; row * k_cell < height; ++row) {
            std::vector<Pixel> line;
            for (int column = 0; column * k_cell < width; ++column) {
                bool inked = false;
                for (int y = row * k_cell; y < std::min(height, (row + 1) * k_cell) && !inked; ++y)
                    for (int x = column * k_cell; x < std::min(width, (column + 1) * k_cell); ++x)
                        if (static_cast<int>(bits[y * width + x] >> 24) >=
                            blots.visible_pixel_alpha()) {
                            inked = true;
                            break;
                        }
                if (inked)
                    line.push_back({blots.position().x + column * k_cell + k_cell / 2,
                                    blots.position().y + row * k_cell + k_cell / 2});
            }
            if (row % 2)
                std::reverse(line.begin(), line.end());
            cells.insert(cells.end(), line.begin(), line.end());
        }
        for (const Pixel& cell : cells) {
            mouse = cell;
            move_mouse(mouse);
            frame_();
            if (!blots.rubbing())
                break;
        }
    }
    if (!desktop.game_input_enabled())
        fail("the blots were rubbed away but clicks stayed off");
    for (int n = 0; n < 8; ++n)
        frame_();
}

void person_scene(Stage& stage) {
    gui::GameDesktop& desktop = stage.desktop();
    logic::PersonParams params;
    params.image_path = "data/gui/persons/fx_person";
    params.lang_xml_path = "menu/game/persons/fx_person";
    params.move_params = {1000.0f, 4.0f, 1000.0f};
    params.tooltip_position = {100, 40};
    auto person = std::make_shared<logic::Person>(params);
    desktop.game().add_obj(person);
    std::shared_ptr<gui::PersonRenderer> renderer;
    for (const auto& listed : desktop.renderers())
        if (auto made = std::dynamic_pointer_cast<gui::PersonRenderer>(listed))
            renderer = made;
    if (!renderer)
        fail("the person got no renderer");
    int pressed_at = -1;
    run_with_upper_(
        stage, 90,
        [&](int frame) {
            person->update(k_fouls_dt);
            if (pressed_at < 0 && renderer->tooltip() && frame >= 45) {
                renderer->on_tooltip_button();
                pressed_at = frame;
            }
        },
        [&]() -> zorva::lumo::Control* {
            const auto& tooltip = renderer->tooltip();
            return tooltip && tooltip->parent() ? tooltip.get() : nullptr;
        },
        true);
    if (pressed_at < 0)
        fail("the person's tooltip never showed");
}

void places_scene(Stage& stage) {
    gui::GameDesktop& desktop = stage.desktop();
    std::list<logic::Place> places(desktop.game().level_marking_data().places().begin(),
                                   desktop.game().level_marking_data().places().end());
    if (places.empty())
        fail("the level has no marking places");
    // The cup's place selected, the first one when the level has none.
    logic::Place* selected = &places.front();
    for (logic::Place& place : places)
        if (place.m_obj_creation_data.obj_name.str() == "fx_place_cup")
            selected = &place;
    gui::GameDesktopTestAccess::impl(desktop).m_editor =
        std::make_unique<PlacesEditor>(desktop, selected);
    desktop.game().set_marking_mode(k_places_editing_mode);
    for (logic::Place& place : places)
        desktop.add_renderer(std::make_shared<gui::PlaceRenderer>(desktop, place));
    run_with_upper_(stage, 2, {});
    desktop.game().set_marking_mode(0);
    desktop.update_renderers(0.0f);
}

} // namespace fx_frames
