/*
 * Introduces the fairy once it is fully on the screen. A session event hands over its renderer,
 * which is held weakly, and tooltips() checks its position each time it is asked. The tooltip then
 * points at the fairy's centre and leaves its light undimmed.
 */
#include "gui/tutor/lessons/TutorLesson_Fairy.h"

#include "Core/session/Session.h"
#include "framework/graphics/images/Image.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/renderers/characters/FairyRenderer.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/lessons/lesson_tooltips.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game {

namespace {

lumo::ConfigValueReadOnly<int> g_fairy_lesson_screen_lx("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_fairy_lesson_screen_ly("screen/@ly", 768);

} // namespace

TutorLesson_Fairy::TutorLesson_Fairy() : TutorLessonGameBasic(k_id) {
    set_teach_time(0.0f);
}

TutorLesson_Fairy::~TutorLesson_Fairy() = default;

bool TutorLesson_Fairy::can_teach() {
    return true;
}

void TutorLesson_Fairy::start() {
    TutorLessonGameBasic::start();
    core::Session* session = m_manager->session();
    // With no session nothing is subscribed, so no fairy is ever known and tooltips() adds
    // nothing.
    if (!session)
        return;
    m_packet_client.set_sender(&session->packet_sender());
    m_packet_client.subscribe(logic::k_fairy_added, [this](logic::GameAction& action) {
        // A later fairy replaces the earlier one.
        if (const auto payload = action.data<gui::GameActionData_Fairy>())
            m_fairy = payload->renderer;
    });
}

void TutorLesson_Fairy::tooltips(TooltipList& out) {
    const std::shared_ptr<gui::FairyRenderer> fairy = m_fairy.lock();
    if (!fairy || !desktop())
        return;
    const math::Point2<float> at = fairy->position();
    const math::Dimensions2<int> size = fairy->image_size();
    // The position is the image's centre. At x = 30 with a width of 80 the left edge is -10, so
    // the fairy is still partly outside; the lesson stays untaught and a later call can try again.
    const int left = static_cast<int>(at.x) - size.width / 2;
    const int top = static_cast<int>(at.y) - size.height / 2;
    if (left < 0 || left + size.width >= g_fairy_lesson_screen_lx.value() || top < 0 ||
        top + size.height >= g_fairy_lesson_screen_ly.value())
        return;
    mark_taught();
    make_tooltips(out);
}

void TutorLesson_Fairy::make_tooltips(TooltipList& out) {
    const std::wstring text = lumo::skin().text("menu/tutor/fairy");
    const std::shared_ptr<gui::FairyRenderer> fairy = m_fairy.lock();
    // tooltips() has a living fairy when it calls this, but another caller may not; the text then
    // goes into a plain box over the owner.
    if (!fairy) {
        if (auto tooltip = box_tooltip_over_owner(*m_manager, text))
            out.push_back(tooltip);
        return;
    }
    const math::Point2<int> target(static_cast<int>(fairy->position().x),
                                   static_cast<int>(fairy->position().y));
    gui::TutorRegion region;
    // Without a light image the region stays empty and nothing is left undimmed. Otherwise the
    // image is centred on the target: 200 wide at x = 500, it starts at 400.
    if (std::shared_ptr<Lumo::Image> light = fairy->light_image()) {
        region.image = light;
        region.position = {target.x - light->get_width() / 2, target.y - light->get_height() / 2};
    }
    out.push_back(gui::make_tooltip_with_pointer(text, target, region, 0));
}

} // namespace zorva::game
