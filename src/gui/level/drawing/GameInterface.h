// What the presentation drawers ask of the level they draw for, so that the same drawers also
// paint pictures where no level runs. GameInterfaceByGameDesktop answers from the running
// level's desktop, which it must not outlive: the object drawers keep one each and live in
// renderers, which the desktop drops at the level's end before its own parts go; the task-list
// panel builds one for a moment to make an element's picture. GameInterfaceDummy answers
// everything with nothing: the gallery and the main menu's localisation dump build drawers over
// it on the stack.
#pragma once

#include "zorva/math/Point2.h"

#include <functional>
#include <memory>

namespace Lumo {
class Image;
}
namespace zorva {
class BasicStrDup;
}
namespace zorva::game::core {
class ShadowImagesCache;
}
namespace zorva::game::logic {
class Game;
class ObjsDataManager;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class GameDesktop;
class ObjDrawer;
namespace lighting {
class Darkening;
}

class GameInterface {
public:
    using DarkeningAdder = std::function<void(std::weak_ptr<lighting::Darkening>)>;

    virtual ~GameInterface();

    // The level runs in its editing mode.
    virtual bool is_editor_mode() const = 0;
    virtual const logic::ObjsDataManager& objs_data_manager() const = 0;
    // Seconds of the level game's clock.
    virtual float game_time() const = 0;
    // The drawer showing the named object; null when there is none. Used at once: it lives as
    // long as the object's renderer.
    virtual ObjDrawer* obj_drawer(const BasicStrDup& obj_name) const = 0;
    // Registers a darkening with the level's lighting; empty where there is none.
    virtual DarkeningAdder darkening_adder() const = 0;
    // The torch light picture, and in position its corner when centred on the mouse, (0, 0)
    // when it could not be loaded. Without a picture the position may be left unwritten.
    virtual std::shared_ptr<Lumo::Image>
    light_source_image(math::Point2<float>& position) const = 0;
    // Pixels per second, smoothed, of the mouse over the desktop.
    virtual float cursor_speed() const = 0;
    // Seconds the 3D animations must have played before the level may complete.
    virtual float a3d_play_time_min_before_level_complete() const = 0;
};

class GameInterfaceByGameDesktop : public GameInterface {
public:
    explicit GameInterfaceByGameDesktop(GameDesktop& desktop) : m_desktop(&desktop) {}

    // The game's editing state is 1.
    bool is_editor_mode() const override;
    const logic::ObjsDataManager& objs_data_manager() const override;
    float game_time() const override;
    // Through the game's object of that name and its renderer.
    ObjDrawer* obj_drawer(const BasicStrDup& obj_name) const override;
    // Adds to the desktop's lighting.
    DarkeningAdder darkening_adder() const override;
    std::shared_ptr<Lumo::Image> light_source_image(math::Point2<float>& position) const override;
    float cursor_speed() const override;
    // From the level description, as the level marking read it.
    float a3d_play_time_min_before_level_complete() const override;

    GameDesktop& desktop() const { return *m_desktop; }
    // The level's.
    logic::Game& game() const;
    core::ShadowImagesCache& images_cache() const;

private:
    GameDesktop* m_desktop; // not owned
};

class GameInterfaceDummy : public GameInterface {
public:
    bool is_editor_mode() const override;
    // One empty manager for the whole run.
    const logic::ObjsDataManager& objs_data_manager() const override;
    float game_time() const override;
    ObjDrawer* obj_drawer(const BasicStrDup& obj_name) const override;
    DarkeningAdder darkening_adder() const override;
    // Empty; the position unwritten.
    std::shared_ptr<Lumo::Image> light_source_image(math::Point2<float>& position) const override;
    float cursor_speed() const override;
    float a3d_play_time_min_before_level_complete() const override;
};

} // namespace zorva::game::gui
