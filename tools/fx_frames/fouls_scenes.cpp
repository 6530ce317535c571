// The scenes of the ghost penalty, the persons and the editor's places:
//   "ghost"  — the big ghost fades in and drifts, ten kicks beat it while its life bar eases up
//              and shrinks, then it vanishes and the bar slides away (400 frames at 1/30 s);
//   "person" — a person slides in, the scene darkens under it and its tooltip shows; the
//              tooltip's button is pressed, the tooltip goes and the person leaves;
//   "places" — the editor's view of the level's marking places, each with its object's
//              picture, the cup's selected and outlined.
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "fx_frames/stage.h"
#include "gui/editor/EditorInterface.h"
#include "gui/effects/Ghost.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/renderers/characters/PersonRenderer.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "lib/controls/Tooltip_Text_Button.h"
#include "logic/game/persons/Person.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/placement/Place.h"

#include <functional>
#include <list>
#include <memory>

namespace fx_frames {

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

constexpr float k_fouls_dt = 1.0f / 30.0f;
constexpr int k_places_editing_mode = 1;

// A pale striped ground, so that a darkening shows.
void draw_backdrop_(Lumo::Graphics& g) {
    for (int y = 0; y < k_screen_height; y += 16) {
        const int shade = 150 + (y / 16 % 2) * 40;
        g.set_color(Lumo::Color(shade, shade + 20, 230));
        g.fill_rect(0, y, k_screen_width, 16);
    }
}

// Frames of the scene, over the backdrop when asked, with what it leaves to the upper control,
// and the control on top when one is shown.
void run_with_upper_(Stage& stage, int frames, const std::function<void(int)>& before,
                     const std::function<zorva::lumo::Control*()>& on_top = {},
                     bool backdrop = false) {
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
    // Ten kicks on the ghost's middle, once it has appeared.
    run_with_upper_(stage, 400, [&](int frame) {
        if (frame >= 45 && frame < 245 && (frame - 45) % 20 == 0) {
            const auto& at = ghost->ghost()->place();
            ghost->on_click({static_cast<int>(at.x), static_cast<int>(at.y)});
        }
    });
    if (ghost->life() > 0.0f)
        fail("ten kicks did not beat the ghost");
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
