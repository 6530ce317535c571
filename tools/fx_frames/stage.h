// What every effects scene runs on: the game application on the headless backend over a copy
// of the repository's data in a sandbox, the effects' skin nodes laid into its common skin, and a
// level desktop of the screen's size set up on the level "demo_fx". A scene builds its effect on
// the desktop (or draws by itself), then runs a fixed number of updates of a fixed dt, one frame
// kept after each. Anything that cannot be done raises SceneError.
//
// The session reads its penalty of wrong clicks from the common skin once, for a player: a
// stage for a scene of one penalty lays that type into the effects' "fouls" node and starts with
// a player, so that the desktop sets that penalty up as the game does.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
}
namespace ImageLib {
class Image;
}
namespace zorva::game {
class GameApp;
}
namespace zorva::game::core {
class Session;
}
namespace zorva::game::logic {
class MaterialObj;
}
namespace zorva::game::gui {
class GameDesktop;
class GameScreenData;
class ObjRenderer;
} // namespace zorva::game::gui
namespace win::testing {
class Sandbox;
}

namespace fx_frames {

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
[[noreturn]] void fail(const std::string& why);

inline constexpr int k_screen_width = 1024;
inline constexpr int k_screen_height = 768;

class Stage {
public:
    // The penalty's type by the skin's word ("blot", …); none keeps the skin's own.
    explicit Stage(const char* foul_type = nullptr);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    zorva::game::gui::GameDesktop& desktop() const { return *m_desktop; }
    // The renderer of the level's object of that name; raises when there is none.
    zorva::game::gui::ObjRenderer& obj_renderer(const std::string& name) const;
    // obj_renderer once the desktop's renderers have been updated by no time, so that its drawer
    // has chosen its picture; raises when it shows none.
    zorva::game::gui::ObjRenderer& shown_obj_renderer(const std::string& name);

    using Draw = std::function<void(Lumo::Graphics& g)>;

    // frames times: before(frame) when given, the desktop's renderers advanced by dt, then a
    // frame captured of draw, or of the scene without the display and the lighting.
    void run(int frames, float dt, const std::function<void(int frame)>& before = {},
             const Draw& draw = {});
    // One frame drawn onto an opaque black picture of the screen's size; the frame box of it
    // kept.
    void capture(const Draw& draw);
    // The part of the screen the frames keep, the whole screen until set.
    void set_frame_box(const zorva::math::Box2<int>& box);

    const std::vector<std::unique_ptr<ImageLib::Image>>& frames() const { return m_frames; }

private:
    std::unique_ptr<win::testing::Sandbox> m_sandbox;
    std::unique_ptr<zorva::game::GameApp> m_app;
    std::unique_ptr<zorva::game::gui::GameScreenData> m_data;
    std::unique_ptr<zorva::game::gui::GameDesktop> m_desktop;
    std::vector<std::unique_ptr<ImageLib::Image>> m_frames;
    zorva::math::Box2<int> m_frame_box{0, 0, k_screen_width, k_screen_height};
};

// A new player of that name, as whom the session plays from now on.
zorva::game::core::Session& play_as(const std::string& name);
// The mouse goes there as the screen system hears it from the window.
void move_mouse(const zorva::math::Point2<int>& point);
// Where the system cursor stands, in the screen system's coordinates.
zorva::math::Point2<int> system_cursor();

// The object of that name in the desktop's game; raises when there is none.
std::shared_ptr<zorva::game::logic::MaterialObj>
level_obj(const zorva::game::gui::GameDesktop& desktop, const std::string& name);

// The demo level once more, as a campaign level with its heads-up display, set up on a desktop
// of the screen's size beside the stage's; fails when it cannot be.
class CampaignLevel {
public:
    explicit CampaignLevel(Stage& stage);
    ~CampaignLevel();
    zorva::game::gui::GameDesktop& desktop() const { return *m_desktop; }

private:
    std::unique_ptr<zorva::game::gui::GameScreenData> m_data;
    std::unique_ptr<zorva::game::gui::GameDesktop> m_desktop;
};

// A scene: builds its effect on the stage and runs it; a penalty's scene names its type.
struct Scene {
    const char* name;
    void (*run)(Stage& stage);
    const char* foul_type = nullptr;
};
// Every effect's scenes (scenes.cpp).
const std::vector<Scene>& scenes();

// The frames side by side, ten to a row, each shrunk by a whole factor to at most 256 pixels
// wide.
std::unique_ptr<ImageLib::Image>
contact_sheet(const std::vector<std::unique_ptr<ImageLib::Image>>& frames);

} // namespace fx_frames
