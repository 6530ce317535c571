/*
 * Teaches lighting a source in a level that has lighting. Creation of the level's objects picks
 * the target and sets the due time, tooltips() compares that time with the game time, and
 * make_tooltips() points at the target. A light change that leaves an object lit closes the
 * tooltips and ends the lesson.
 */
#include "gui/tutor/lessons/TutorLesson_LightingObj.h"

#include "gui/effects/Lighting.h"
#include "gui/level/GameDesktop.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "gui/tutor/lessons/object_pointing.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/candle_lighter_obj_name.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"

#include <limits>
#include <string>

namespace zorva::game {

namespace {

constexpr const char* k_lighting_lesson_node = "menu/tutor/TutorLesson_LightingObj";

} // namespace

// No finite game time reaches infinity, so the lesson stays silent until a target is found.
TutorLesson_LightingObj::TutorLesson_LightingObj()
    : TutorLessonGameBasic(k_id), m_due_time(std::numeric_limits<float>::infinity()) {}

TutorLesson_LightingObj::~TutorLesson_LightingObj() = default;

void TutorLesson_LightingObj::start() {
    TutorLessonGameBasic::start();
    if (!desktop() || !listen_to_session(m_manager, m_packet_client))
        return;
    m_packet_client.subscribe(logic::k_level_objs_created,
                              [this](logic::GameAction&) { on_level_objs_created_(); });
    m_packet_client.subscribe(logic::k_light_source_change, [this](logic::GameAction& action) {
        on_light_source_change_(action);
    });
}

void TutorLesson_LightingObj::on_level_objs_created_() {
    gui::GameDesktop* level = desktop();
    if (!level->lighting().has_lighting())
        return;
    // Without candle data the name is empty, which switches off the name filter in the loop below.
    const std::shared_ptr<const logic::CandleLighterObjName> candle = level->candle_names();
    const std::string lighter = candle ? candle->match : std::string();
    for (const std::shared_ptr<logic::Obj>& each : game().objs()) {
        const auto obj = std::dynamic_pointer_cast<logic::MaterialObj>(each);
        // The match is passed over by its data name, so it is not chosen as the thing to light.
        if (!obj || (!lighter.empty() && obj->obj_data_id().str() == lighter))
            continue;
        const std::shared_ptr<logic::PresentationData> presentation = obj->presentation_data_curr();
        if (presentation && presentation->light_source &&
            presentation->light_source->turn_on_obj_key.empty()) {
            // The first fitting object wins and the search ends. The wait counts from now: at game
            // time 5 with a wait of 20, the tooltip is due at 25.
            m_target = obj;
            m_due_time = game().game_time() + lesson_wait(k_lighting_lesson_node, "time_to_teach");
            return;
        }
    }
}

void TutorLesson_LightingObj::on_light_source_change_(logic::GameAction& action) {
    const auto change = action.data<logic::GameActionLightSourceChange>();
    const std::shared_ptr<logic::MaterialObj> obj = change ? change->obj.lock() : nullptr;
    // The packet holds a weak reference, so the object may be gone. A change that leaves it unlit
    // teaches nothing, and an object other than m_target counts as well.
    if (!obj || !obj->lighting_is_on())
        return;
    close_shown_tooltips();
    mark_taught();
}

void TutorLesson_LightingObj::tooltips(TooltipList& out) {
    if (desktop() && m_due_time <= game().game_time())
        make_tooltips(out);
}

void TutorLesson_LightingObj::make_tooltips(TooltipList& out) {
    const std::shared_ptr<logic::MaterialObj> obj = m_target.lock();
    // The target is held weakly and looked up on each showing, since it can vanish or be hidden
    // after it was chosen.
    if (!obj || !shape_shown(*obj))
        return;
    if (std::shared_ptr<gui::TutorTooltip> tooltip =
            reminding_tooltip_at_object(*this, *obj, lesson_text("menu/tutor/lighting_obj"),
                                        k_lighting_lesson_node, m_due_time))
        out.push_back(tooltip);
}

} // namespace zorva::game
