/*
 * Points at one object of the candle puzzle, the lesson id choosing which. The packet for created
 * objects sets the name, the text and the target; tooltips() then checks that the target can be
 * seen, that the remind time has come and, for the candlestick, which picture it shows. Taking the
 * object or changing its light ends the lesson, while a change of the compound only closes the
 * tooltip. The lesson keeps its own connections, so the destructor has to undo them.
 */
#include "gui/tutor/lessons/TutorLesson_Obj.h"

#include "Core/session/Session.h"
#include "gui/level/GameDesktop.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "gui/tutor/lessons/object_pointing.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/candle_lighter_obj_name.h"
#include "logic/objects/material/CompoundObj.h"
#include "logic/objects/material/MaterialObj.h"

namespace zorva::game {

namespace {

float obj_lesson_remind_interval() {
    return lesson_wait("menu/tutor/TutorLesson_Obj", "remind_interval");
}

} // namespace

// Shared by all the lessons of this class, and raised only while on_compound_changed_() closes
// tooltips.
bool TutorLesson_Obj::s_closing_on_change = false;

TutorLesson_Obj::TutorLesson_Obj(int id) : TutorLessonGameBasic(id) {}

// The handlers capture this, so none may stay connected after the lesson dies. m_sender is null if
// start() connected nothing or the sender has announced its end, and then there is nothing to
// undo.
TutorLesson_Obj::~TutorLesson_Obj() {
    if (m_sender)
        for (const logic::GamePacketSender::Connection& connection : m_connections)
            m_sender->disconnect(connection);
    if (m_sender && m_going_away)
        m_sender->disconnect(*m_going_away);
}

void TutorLesson_Obj::start() {
    TutorLessonGameBasic::start();
    core::Session* session = m_manager->session();
    if (!desktop() || !session)
        return;
    m_sender = &session->packet_sender();
    m_connections.push_back(m_sender->connect(
        logic::k_level_objs_created, [this](logic::GameAction&) { on_level_objects_created_(); }));
    m_connections.push_back(m_sender->connect(
        logic::k_take_obj, [this](logic::GameAction& action) { on_take_(action); }));
    m_connections.push_back(
        m_sender->connect(logic::k_light_source_change,
                          [this](logic::GameAction& action) { on_light_changed_(action); }));
    m_connections.push_back(
        m_sender->connect(logic::k_compound_obj_changed,
                          [this](logic::GameAction& action) { on_compound_changed_(action); }));
    // A sender that goes first leaves nothing to disconnect.
    m_going_away = m_sender->connect(logic::k_sender_going_away,
                                     [this](logic::GameAction&) { m_sender = nullptr; });
}

void TutorLesson_Obj::on_level_objects_created_() {
    // Without candle data the name stays empty, and the lesson finds no target and ignores the
    // later packets.
    const std::shared_ptr<const logic::CandleLighterObjName> candle = desktop()->candle_names();
    if (candle) {
        switch (m_id) {
        case k_candlestick_id:
            m_target_name = candle->candlestick;
            m_tooltip_text = lesson_text("menu/tutor/candlestick");
            break;
        case k_candle_id:
            m_target_name = candle->candle;
            m_tooltip_text = lesson_text("menu/tutor/candle");
            break;
        default:
            m_target_name = candle->match;
            m_tooltip_text = lesson_text("menu/tutor/match");
            break;
        }
    }
    if (m_target_name.empty())
        return;
    // There is no break, so a later object replaces an earlier one: of two placed matches at
    // indexes 3 and 7, the one at 7 is kept.
    for (const std::shared_ptr<logic::Obj>& each : game().objs())
        if (const auto obj = std::dynamic_pointer_cast<logic::MaterialObj>(each))
            if (obj->obj_data_id().str() == m_target_name && obj->position().m_placed)
                m_target = obj;
}

void TutorLesson_Obj::close_and_teach_if_target_(const std::string& name) {
    // Compares data names, not instances: taking another object of the same name also ends the
    // lesson.
    if (m_target_name.empty() || name != m_target_name)
        return;
    close_shown_tooltips();
    mark_taught();
}

void TutorLesson_Obj::on_take_(logic::GameAction& action) {
    if (const auto take = action.data<logic::GameActionTakeObj>(); take && take->obj)
        close_and_teach_if_target_(take->obj->obj_data_id().str());
}

void TutorLesson_Obj::on_light_changed_(logic::GameAction& action) {
    const auto change = action.data<logic::GameActionLightSourceChange>();
    if (const std::shared_ptr<logic::MaterialObj> obj = change ? change->obj.lock() : nullptr)
        close_and_teach_if_target_(obj->obj_data_id().str());
}

void TutorLesson_Obj::on_compound_changed_(logic::GameAction& action) {
    const auto change = action.data<logic::GameActionCompoundObjChanged>();
    if (!change || !change->obj_compound || m_target_name.empty() ||
        change->obj_compound->obj_data_id().str() != m_target_name)
        return;
    // The flag covers only callbacks that run inside this call. They leave m_remind_time alone, so
    // the lesson can come back at once with the text for the new picture instead of waiting out
    // the interval.
    s_closing_on_change = true;
    close_shown_tooltips();
    s_closing_on_change = false;
}

void TutorLesson_Obj::on_tooltip_closed_() {
    // An ordinary closing at game time 100 with an interval of 30 keeps the lesson quiet until
    // 130.
    if (!s_closing_on_change)
        m_remind_time = game().game_time() + obj_lesson_remind_interval();
}

void TutorLesson_Obj::tooltips(TooltipList& out) {
    const std::shared_ptr<logic::MaterialObj> obj = m_target.lock();
    if (!obj || !desktop() || !shape_shown(*obj) || game().game_time() < m_remind_time)
        return;
    // The candle and the match need no further condition; only the candlestick can turn this off.
    bool teach = true;
    if (m_id == k_candlestick_id) {
        const std::shared_ptr<const logic::CandleLighterObjName> candle = desktop()->candle_names();
        const std::string picture = obj->presentation_curr_name().str();
        // An empty candlestick is worth explaining only when the candle to put in it is at hand.
        // The check for an empty picture keeps an unnamed picture from matching an unset name.
        if (candle && !picture.empty() && picture == candle->empty_candlestick_presentation) {
            teach = game().campaign_has_obj(candle->candle);
            m_tooltip_text = lesson_text("menu/tutor/candlestick");
        } else if (candle && !picture.empty() && picture == candle->lit_candlestick_presentation) {
            // This picture is treated as a candlestick that has its candle, so the match is now
            // what must be at hand.
            teach = game().campaign_has_obj(candle->match);
            m_tooltip_text = lesson_text("menu/tutor/candlestick_with_candle");
        } else {
            // Any other picture, or no candle data, leaves nothing to teach for now. The lesson is
            // not marked taught and is checked again on the next call.
            teach = false;
        }
    }
    // Must be set before make_tooltips(), which reads the stored point and does not work it out
    // itself.
    m_pointer_target = shape_centre(*obj);
    if (teach)
        make_tooltips(out);
}

void TutorLesson_Obj::make_tooltips(TooltipList& out) {
    const std::shared_ptr<logic::MaterialObj> obj = m_target.lock();
    if (!obj || !desktop())
        return;
    std::shared_ptr<gui::TutorTooltip> tooltip =
        tooltip_at_object(*desktop(), *obj, m_pointer_target, m_tooltip_text);
    if (!tooltip)
        return;
    tooltip->set_on_closed(while_lesson_lives(*this, [this] { on_tooltip_closed_(); }));
    out.push_back(tooltip);
}

} // namespace zorva::game
