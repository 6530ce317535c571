#include "gui/story/AnimationA3D_Screen.h"

#include "gui/screen_data/AnimationScreenData.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"

#include "lumo/a3d/render/AnimationRender.h"

namespace zorva::game::gui {

namespace {

const char* const k_animation_screen_skin_name = "menu/AnimationA3D_Screen";

} // namespace

AnimationA3D_Screen::AnimationA3D_Screen(AnimationScreenData& data)
    : BasicScreen(*data.screen_system(), k_animation_screen_skin_name),
      m_render(std::make_unique<lumo::a3d::AnimationRender>()) {
    m_render->set_animation(data.images_cache().load_a3d(animation_a3d_path(data.name())));
}

AnimationA3D_Screen::~AnimationA3D_Screen() = default;

std::string AnimationA3D_Screen::screen_skin_name() {
    return k_animation_screen_skin_name;
}

void AnimationA3D_Screen::on_calculate() {
    BasicScreen::on_calculate();
    if (const ScreenSystem* system = screen_system())
        m_render->update(static_cast<float>(system->step_ms()) / 1000.0f);
    if (m_render->finished())
        close_(false);
}

void AnimationA3D_Screen::on_any_input() {
    close_(!m_render->finished());
}

void AnimationA3D_Screen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    m_render->set_position(0.0f, 0.0f);
    m_render->draw(g);
}

void AnimationA3D_Screen::close_(bool interrupted) {
    if (m_closed || !is_top_and_idle())
        return;
    m_closed = true;
    m_render->stop_sounds(true);
    pop_screen();
    if (m_on_finished)
        m_on_finished(interrupted);
}

std::string animation_a3d_path(const std::string& animation_name) {
    return "data/Gui/LevelsActions/AnimationsA3D/" + animation_name + "/animation.a3d";
}

std::unique_ptr<AnimationA3D_Screen> create_animation_a3d_screen(ScreenDataBasic& data) {
    auto* animation = dynamic_cast<AnimationScreenData*>(&data);
    if (!animation || !animation->screen_system())
        return nullptr;
    return std::make_unique<AnimationA3D_Screen>(*animation);
}

} // namespace zorva::game::gui
