// The level desktop's renderer list: it owns the renderers in insertion order, the ghosts and the
// coins drawer among them, and the renderers the last scene left to the upper control. It makes
// the renderers of the level's objects and task elements by their class, answers the level
// game's shape questions, advances and drops the renderers, and puts them in the scene's order
// with the depths at which the lighting, the display and the darkening come among them. The
// desktop owns one and wires it. Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
}
namespace zorva::game::logic {
class Game;
class GameAction;
class MaterialObj;
class Obj;
class Person;
class Shape;
struct TaskElementBase;
class TaskElementGroupElementsManager;
class TaskPlaceObjManager;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class BasicGameRenderer;
class CoinsDrawerRenderer;
class CompoundObjItemsRenderer;
class EditorInterface;
class GameDesktop;
class GameScreenData;
class GhostRenderer;
class Interface;
class ObjRenderer;
class PersonRenderer;
class TaskElementGroupElementsRenderer;
class TaskPlaceObjectRenderer;

class DesktopRenderers {
public:
    using Renderers = std::list<std::shared_ptr<BasicGameRenderer>>;
    using Ghosts = std::list<std::weak_ptr<GhostRenderer>>;
    using UpperRenderers = std::vector<std::weak_ptr<BasicGameRenderer>>;

    // One step of a scene's drawing, in the order the scene takes them.
    struct SceneStep {
        enum Kind {
            k_lighting,  // the level lighting
            k_interface, // the heads-up display
            k_darkening, // black over the desktop, behind the window object
            k_renderer,  // drawn by the scene
            k_upper,     // left to the upper control
        };
        Kind kind;
        std::shared_ptr<BasicGameRenderer> renderer; // for the last two
    };

    // The editor is the desktop's, empty without one; the display is null for a level outside
    // the campaign.
    DesktopRenderers(GameDesktop& desktop, const logic::Game& game,
                     const std::unique_ptr<EditorInterface>& editor, Interface* interface);
    ~DesktopRenderers();
    DesktopRenderers(const DesktopRenderers&) = delete;
    DesktopRenderers& operator=(const DesktopRenderers&) = delete;

    // --- The list.
    // A renderer already finished is dropped at once; ghosts and the coins drawer are noted.
    void add(const std::shared_ptr<BasicGameRenderer>& renderer);
    // The first renderer of the list that shows the object; empty when none.
    std::shared_ptr<BasicGameRenderer> renderer_of(const logic::Obj* obj) const;
    // The list's own pointer of that renderer; empty when it is not listed.
    std::shared_ptr<BasicGameRenderer> shared_renderer(const BasicGameRenderer* renderer) const;
    // Drops the finished renderers and advances the others by dt seconds; the renderers of the
    // window object's layer are lifted above the darkening with it.
    void update(float dt);
    // Empties the list, including what the departing renderers add.
    void drop();
    // At every level set-up: the upper control's, the ghosts and the coins drawer forgotten.
    void forget_level();
    // The hit shape of an object: its renderer's. An object without one raises.
    std::shared_ptr<logic::Shape> obj_shape(const logic::MaterialObj& obj) const;
    // Whether a ghost of the wrong-click penalty still flies.
    bool has_ghost() const;

    Renderers& renderers() { return m_renderers; }
    const Renderers& renderers() const { return m_renderers; }
    const Ghosts& ghosts() const { return m_ghost_renderers; }
    Ghosts& ghosts() { return m_ghost_renderers; }
    UpperRenderers& upper_renderers() { return m_upper_renderers; }
    const std::weak_ptr<CoinsDrawerRenderer>& coins_drawer() const { return m_coins_drawer; }

    // --- The level game's way in.
    // Creates the renderer of a new object by its class: a material object gets an object
    // renderer, a person, a place task and a group task theirs; anything else none.
    void on_obj_created(const std::weak_ptr<logic::Obj>& obj);
    // Drops every renderer bound to the object at that address and creates one again from the
    // last reference found; nothing when none is bound any more.
    void on_obj_recreated(logic::Obj* obj);
    // The renderers finish by themselves once their object is gone.
    void on_obj_removed(const std::weak_ptr<logic::Obj>& obj);
    // Once the level's objects exist: every object renderer takes the drawer the screen data
    // prepared for its object's current presentation and position, when there is one.
    void take_prepared_drawers(const GameScreenData& screen_data);
    // k_task_list_element_shown: an entry of the display's panel has appeared; a compound-complete
    // element whose parts are drawn with it gets its items renderer.
    void on_compound_items_request(logic::GameAction& action);

    // --- The scene.
    // Where the lighting, the display and the darkening come among the renderers.
    std::vector<SceneStep> scene_steps(bool with_lighting) const;
    // Black over the desktop at "draw/@dyn_obj_in_separate_window__dark_alpha".
    void draw_darkening(Lumo::Graphics& g) const;

private:
    struct DrawItem {
        std::int32_t layer;
        std::int32_t order;
        std::shared_ptr<BasicGameRenderer> renderer;
    };
    // The renderers the scene draws now, sorted stably: larger layers first, then smaller
    // orders, equal keys in list order.
    std::vector<DrawItem> draw_items_() const;
    // The renderer of each class, appended to the list as it is, never finished when made; the
    // classes still to come make none yet.
    std::shared_ptr<ObjRenderer> create_obj_renderer(const std::weak_ptr<logic::MaterialObj>& obj);
    std::shared_ptr<PersonRenderer>
    create_person_renderer(const std::weak_ptr<logic::Person>& person);
    std::shared_ptr<TaskPlaceObjectRenderer>
    create_task_place_object_renderer(const std::weak_ptr<logic::TaskPlaceObjManager>& manager);
    std::shared_ptr<TaskElementGroupElementsRenderer> create_group_elements_renderer(
        const std::weak_ptr<logic::TaskElementGroupElementsManager>& manager);
    std::shared_ptr<CompoundObjItemsRenderer>
    create_compound_items_renderer(const std::shared_ptr<logic::TaskElementBase>& element);

    GameDesktop* m_desktop;
    const logic::Game& m_game;
    const std::unique_ptr<EditorInterface>& m_editor;
    Interface* m_interface;
    Renderers m_renderers;                             // in insertion order
    UpperRenderers m_upper_renderers;                  // of the last scene
    Ghosts m_ghost_renderers;                          // since the level was set up
    std::weak_ptr<CoinsDrawerRenderer> m_coins_drawer; // the last one added
};

} // namespace zorva::game::gui
