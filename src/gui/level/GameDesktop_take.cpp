// The level desktop's answer to a taken object: its take effect (a flight to its task element,
// or the disappearances the common skin turns on), its score prize with the purse, its sound and
// the hint's recharge.
#include "gui/level/GameDesktop_take.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/session/Session.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/renderers/coins/PurseRenderer.h"
#include "gui/renderers/flights/TakeObjFlightRenderers.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/particles/contour_stars.h"
#include "lib/sound/random_sounds.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"

#include <string>

namespace zorva::game::gui {

namespace {

// Has to stay above the two paths built from it: strings of one source file are initialised in the
// order of their definition.
const std::string k_take_effects_path = "menu/game/take_obj_effects";
const std::string k_take_contour_path =
    k_take_effects_path + "/ObjDisappearanceByContourAndAlphaRenderer";
const std::string k_take_brush_path = k_take_effects_path + "/TakeObjEffectBrush";

// Absent counts as off.
bool take_effect_on(const std::string& path) {
    lumo::Skin& skin = lumo::skin_common();
    return skin.attribute_exist(path, "enable") && skin.bool_value(path, "enable", false);
}

} // namespace

const char* const GameDesktop::Impl_::k_take_sound = "data/sound/game/take_obj";
const char* const GameDesktop::Impl_::k_take_to_inventory_sound =
    "data/sound/game/take_obj_to_inventory";

// The lower bound x is included and the upper bound y is not: (10, 15) gives 10 to 14, and (10,
// 10) gives 10. A group outside the list, such as a negative one, gives 0, which the caller treats
// as no prize.
std::int32_t take_score_prize(const std::vector<math::Point2<int>>& groups, std::int32_t group) {
    if (group < 0 || static_cast<std::size_t>(group) >= groups.size())
        return 0;
    const math::Point2<int>& bounds = groups[static_cast<std::size_t>(group)];
    // Swapped bounds would take the modulus of a negative span.
    if (bounds.y <= bounds.x)
        return bounds.x;
    // For bounds (10, 15) and a random 32, the remainder by 5 is 2 and the prize 12.
    return bounds.x + win::rand() % (bounds.y - bounds.x);
}

void GameDesktop::Impl_::on_obj_taken_(logic::GameAction& action) {
    const auto payload = action.data<logic::GameActionTakeObj>();
    if (!payload || !payload->obj) {
        ZORVA_EXPECT_MSG(false, "game_action.data<GameActionTakeObj>()");
        return;
    }
    logic::MaterialObj& obj = *payload->obj;
    // Asked before the take effect, which sends packets and adds renderers, so that the answer
    // tells whether the object was on the desktop when it was taken. Without a renderer there is
    // no prize, though the sound and the hint's recharge still follow.
    const bool has_renderer = m_desktop->renderer_of(&obj) != nullptr;
    start_take_effect(*payload);
    if (has_renderer) {
        const core::CampaignBase* campaign = m_session->campaign();
        const std::int32_t prize =
            campaign ? take_score_prize(campaign->score_groups(), obj.creation_data().score_group())
                     : 0;
        // A prize of 0, from a missing campaign or an unknown group, is not announced.
        if (prize > 0) {
            // The payload is kept in a variable of its own because listeners may change it: show
            // is read back right after the sending, which therefore has to be finished by then.
            auto score = std::make_shared<logic::GameActionData_TakeObjScorePrize>(prize);
            logic::GameAction prize_action(logic::k_take_obj_score_prize, score);
            m_session->packet_sender().send_packet(prize_action);
            // A living purse has claimed the prize while it was heard.
            if (purse_enabled() && score->show)
                if (auto purse = create_purse_renderer(*m_desktop, prize))
                    m_desktop->add_renderer(purse);
        }
    }
    lib::play_sound_rand(payload->item ? k_take_to_inventory_sound : k_take_sound);
    if (const std::shared_ptr<logic::PresentationData> presentation = obj.presentation_data_curr())
        m_game.add_tip_progress(presentation->tip_progress);
}

// Tries the flights first, to the group's item and then to the element's interface; the first
// target found ends the search. Only without a target do the disappearances come into question.
void GameDesktop::Impl_::start_take_effect(const logic::GameActionTakeObj& payload) {
    // The cast gives null both for an object without a renderer and for a renderer of another
    // kind; neither gets an effect.
    const auto renderer =
        std::dynamic_pointer_cast<ObjRenderer>(m_desktop->renderer_of(payload.obj));
    if (!renderer)
        return;
    const ObjDrawer& drawer = renderer->presentation_view();
    const std::shared_ptr<Lumo::Image> image = current_drawer_image(drawer);
    if (!image)
        return;
    const math::Point2<float> at = current_drawer_position(drawer);
    // Reports the effect's name before it is created, so the callback also hears of one whose
    // creation then gives nothing.
    const auto asked = [this](const std::string& effect) {
        if (m_on_take_effect)
            m_on_take_effect(effect);
    };
    if (const logic::TaskElementManagerBase* manager = payload.task_element_want_take_obj) {
        // The question travels as a packet whose payload the listener fills in; a renderer still
        // expired afterwards means that nobody answered.
        auto group = std::make_shared<GameAction_GetTaskElementGroupRendererItem>(manager);
        logic::GameAction ask_group(logic::k_find_group_renderer_item, group);
        m_session->packet_sender().send_packet(ask_group);
        if (!group->renderer.expired()) {
            asked("TaskElementGroup_TakeObjRenderer");
            if (auto flight = TaskElementGroup_TakeObjRenderer::create(
                    *m_desktop, image, at, group->renderer,
                    static_cast<std::uint32_t>(group->item_index)))
                m_desktop->add_renderer(flight);
            // Returns even when no flight was created: a found target rules out the other effects.
            return;
        }
        // The switch is tested first, so no packet is sent for a flight that is turned off.
        if (TaskElementInterface_TakeObjRenderer::is_enabled()) {
            auto element = std::make_shared<GameAction_GetTaskElementInterface>(manager);
            logic::GameAction ask_element(logic::k_find_task_element_view, element);
            m_session->packet_sender().send_packet(ask_element);
            if (!element->element_interface.expired()) {
                asked("TaskElementInterface_TakeObjRenderer");
                if (auto flight = TaskElementInterface_TakeObjRenderer::create(
                        *m_desktop, image, at, element->element_interface))
                    m_desktop->add_renderer(flight);
                return;
            }
        }
    }
    // Both disappearances may run together.
    if (take_effect_on(k_take_contour_path)) {
        asked("ObjDisappearanceByContourAndAlphaRenderer");
        if (auto effect = create_take_obj_stars_renderer(*renderer, *m_desktop, image, at,
                                                         payload.obj->position()))
            m_desktop->add_renderer(effect);
    }
    if (take_effect_on(k_take_brush_path)) {
        asked("ObjDisappearanceByBrushWithContourRenderer");
        // Takes the desktop and adds to it itself, so there is no result to pass to add_renderer;
        // the skin path tells it which brush settings to use.
        add_take_obj_brush_renderer(*m_desktop, *renderer, k_take_brush_path, image, at);
    }
}

} // namespace zorva::game::gui
