/*
 * Carries a part's picture to its compound and keeps the rest of the game waiting for it. The
 * constructor asks for an items panel to fly to, starts the flight, hides the part in the
 * compound's picture and subscribes to the questions it must answer with no. update runs the
 * arrival's steps once, then moves the flight, freezing it while the part's own fade-in is still
 * faint. The compound, its renderer and the panel are held weakly and looked up at each use, so
 * any of them may go away during the flight.
 */
#include "gui/renderers/flights/SetCompoundPartRenderer.h"

#include "Core/session/Session.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/actions/level_end_hold.h"
#include "gui/app/position_transforms.h"
#include "gui/drawers/compound/CompoundOutPartDrawer.h"
#include "gui/drawers/compound/PresentationDrawerCompound.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/task_elements/CompoundObjItemsRenderer.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/records/ObjActionData.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"

#include "framework/graphics/images/Image.h"

#include <string>
#include <utility>

namespace zorva::game::gui {

namespace {

constexpr std::int32_t k_set_part_order = 505000000;
// Above the items panel the part flies to.
constexpr std::int32_t k_set_part_to_item_order = 546250000;
constexpr const char* k_set_part_skin = "menu/SetCompoundPartRenderer";
constexpr const char* k_set_part_sounds = "data/sound/game/Objects/";

using SetPartObjQuestion = logic::GameActionData_Value<std::pair<const logic::MaterialObj*, bool>>;

void play_set_part_sound_(const std::string& relative) {
    if (!relative.empty())
        lumo::play_sound(k_set_part_sounds + relative, false, false);
}

} // namespace

SetCompoundPartRenderer::SetCompoundPartRenderer(
    GameDesktop& desktop, const logic::GameActionData_SetCompoundPart& payload)
    : BasicGameRenderer(desktop, 0, k_set_part_order),
      m_packet_client(&desktop.session_of().packet_sender()), m_action(payload.action_data),
      m_compound(payload.obj_compound) {
    const std::shared_ptr<logic::MaterialObj> compound = m_compound.lock();
    m_compound_renderer = desktop.renderer_or_empty(compound.get());
    const std::int32_t part_index = m_action ? m_action->part_index : -1;

    auto asked =
        std::make_shared<GameAction_GetCompoundObjItemsRenderer>(compound.get(), part_index);
    logic::GameAction question(logic::k_get_compound_obj_items_renderer, asked);
    desktop.session_of().packet_sender().send_packet(question);
    // Read straight after sending, so a panel has to fill in the shared question while the packet
    // is being delivered. With no answer the flight goes to the compound's picture.
    m_items_renderer = asked->renderer;
    m_item_index = asked->item_index;
    m_to_item = !m_items_renderer.expired();
    if (m_to_item)
        order = k_set_part_to_item_order;

    const std::shared_ptr<logic::MaterialObj> part = payload.obj_source.lock();
    if (auto part_renderer =
            std::dynamic_pointer_cast<ObjRenderer>(desktop.renderer_or_empty(part.get()))) {
        layer = part_renderer->layer;
        const ObjDrawer& view = part_renderer->presentation_view();
        std::shared_ptr<Lumo::Image> picture = current_drawer_image(view);
        const math::Point2<float> corner = current_drawer_position(view);
        const float width = picture ? static_cast<float>(picture->get_width()) : 0.0f;
        const float height = picture ? static_cast<float>(picture->get_height()) : 0.0f;
        // The flight works with centres, hence the half sizes added to the drawer's corner; they
        // are measured before the picture is moved away. target_point_ relies on the panel and
        // slot stored above, so the question has to come first.
        m_flight.start(std::move(picture), {corner.x + width / 2, corner.y + height / 2},
                       target_point_(), k_set_part_skin);
        m_flying = true;
    }
    // Done even when there is no flight; the part is shown again by the arrival's steps or by the
    // destructor.
    if (CompoundOutPartDrawer* drawn = part_drawer_())
        drawn->hide();
    if (m_action)
        play_set_part_sound_(m_action->sound_moving_start_file_path_relative);

    using logic::GameAction;
    hold_level_end(m_packet_client);
    const auto hold_compound = [this](GameAction& action) {
        auto question = action.data<SetPartObjQuestion>();
        const std::shared_ptr<BasicGameRenderer> shown = m_compound_renderer.lock();
        if (!question || !shown)
            return;
        if (question->value.first && question->value.first == shown->obj().lock().get())
            question->value.second = false;
    };
    m_packet_client.subscribe(logic::k_obj_state_change_allowed, hold_compound);
    m_packet_client.subscribe(logic::k_obj_takeable, hold_compound);
    m_packet_client.subscribe(logic::k_compound_obj_part_placed, [this](GameAction& action) {
        auto placed = action.data<GameAction_CompoundObjPart_Bool>();
        const std::shared_ptr<logic::MaterialObj> held = m_compound.lock();
        // The refusal covers this one part and ends with the arrival; the hold on the compound
        // above lasts as long as this renderer.
        if (placed && held && placed->obj == held.get() && m_action &&
            placed->part_index == m_action->part_index && !arrived_())
            placed->value = false;
    });
}

SetCompoundPartRenderer::~SetCompoundPartRenderer() {
    if (CompoundOutPartDrawer* drawn = part_drawer_())
        drawn->show();
}

bool SetCompoundPartRenderer::is_finished() {
    // With the compound's renderer gone there is no place left to arrive at, so the flight ends
    // wherever it is.
    if (m_compound_renderer.expired())
        return true;
    // A part that does not appear in the picture ends on arrival, without waiting for the fade.
    return arrived_() && (!appears_() || faded_());
}

void SetCompoundPartRenderer::draw(Lumo::Graphics& g) {
    if (m_flying)
        m_flight.draw(g);
}

void SetCompoundPartRenderer::update(float dt) {
    bool hold = false;
    if (CompoundOutPartDrawer* drawn = part_drawer_()) {
        // The flight is advanced at the end of update, so an arrival is noticed one update later.
        // A part without a flight counts as arrived in the first update. The flag keeps the
        // appearance and its sound from starting again on each later update.
        if (!m_started && arrived_()) {
            if (appears_())
                if (const std::shared_ptr<BasicGameRenderer> shown = m_compound_renderer.lock())
                    if (auto compound =
                            std::dynamic_pointer_cast<logic::MaterialObj>(shown->obj().lock()))
                        drawn->restart_or_appear(*desktop, compound->position());
            if (m_action)
                play_set_part_sound_(m_action->sound_appearance_start_file_path_relative);
            m_started = true;
        }
        // A picture part's fade-in goes first; the flying picture waits over it.
        if (arrived_() && appears_() && !drawn->has_animation()) {
            const int threshold = lumo::skin_common().int_value_or_default(
                std::string(k_set_part_skin) + "/image_disappearance_params",
                "compound_obj_part_alpha_for_start_disappearance", 150);
            // The comparison is strict: with the default of 150, an alpha of 150 still waits and
            // 151 lets go. By then the motion is complete, so a dt of 0 holds back nothing but the
            // flying picture's fade.
            hold = !(drawn->appearance_alpha() > static_cast<float>(threshold));
        }
    }
    // The target is worked out anew each time, so the flight follows a panel slot or compound that
    // moves.
    if (m_flying)
        m_flight.update(target_point_(), hold ? 0.0f : dt);
}

// The pointer is borrowed from the compound's renderer, which is not kept alive after the return.
// Callers use it at once and never store it, as the compound's current drawer may also be a
// different one next time.
CompoundOutPartDrawer* SetCompoundPartRenderer::part_drawer_() const {
    auto shown = std::dynamic_pointer_cast<ObjRenderer>(m_compound_renderer.lock());
    if (!shown || !m_action || m_action->part_index < 0)
        return nullptr;
    auto* compound =
        dynamic_cast<PresentationDrawerCompound*>(current_drawer(shown->presentation_view()));
    if (!compound || static_cast<std::size_t>(m_action->part_index) >= compound->part_count())
        return nullptr;
    return &compound->part(static_cast<std::size_t>(m_action->part_index));
}

// The panel's slot comes first, then the compound's position with the action's shift, then the
// drawn part's own place, and last the bare position. A compound at 300, 200 on the screen with a
// shift of 15, -10 gives 315, 190.
math::Point2<float> SetCompoundPartRenderer::target_point_() const {
    if (m_to_item) {
        if (const std::shared_ptr<CompoundObjItemsRenderer> items = m_items_renderer.lock())
            return items->item_position(m_item_index);
        // The panel has gone: the flight keeps its last target and does not switch to the
        // compound's picture halfway.
        return m_flight.destination();
    }
    const std::shared_ptr<logic::MaterialObj> compound = m_compound.lock();
    if (!compound)
        return m_flight.destination();
    const math::Point2<float> at = position_to_screen(desktop->game(), compound->position());
    if (m_action && m_action->pos_shift_dst)
        return {at.x + m_action->pos_shift_dst->x, at.y + m_action->pos_shift_dst->y};
    if (const CompoundOutPartDrawer* drawn = part_drawer_(); drawn && drawn->has_picture())
        return drawn->picture_position(at);
    return at;
}

bool SetCompoundPartRenderer::arrived_() const {
    return !m_flying || m_flight.arrived();
}

// Not const, because the flight's is_finished is not.
bool SetCompoundPartRenderer::faded_() {
    return !m_flying || m_flight.is_finished();
}

bool SetCompoundPartRenderer::appears_() const {
    // Without action data the part counts as not appearing, so the renderer finishes on arrival.
    return m_action && m_action->need_appear_compound_part_and_disappear_obj;
}

std::shared_ptr<SetCompoundPartRenderer>
create_set_compound_part_renderer(GameDesktop& desktop,
                                  const logic::GameActionData_SetCompoundPart& payload) {
    return std::make_shared<SetCompoundPartRenderer>(desktop, payload);
}

} // namespace zorva::game::gui
