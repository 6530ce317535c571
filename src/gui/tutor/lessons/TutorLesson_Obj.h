// The candle puzzle's three objects, one lesson each (24 the candlestick, 25 the candle, 26 the
// match): a pointer at the object found by name, back a while after each closing, until the
// object is taken or its light changes. The candlestick's text follows its picture and what the
// player already holds.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"
#include "logic/actions/GamePacketSender.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorva::game::logic {
class MaterialObj;
} // namespace zorva::game::logic

namespace zorva::game {

class TutorLesson_Obj : public TutorLessonGameBasic {
public:
    static constexpr int k_candlestick_id = 24;
    static constexpr int k_candle_id = 25;
    static constexpr int k_match_id = 26;

    explicit TutorLesson_Obj(int id);
    ~TutorLesson_Obj() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    virtual void make_tooltips(TooltipList& out);

    // Set only while a change of the compound closes the lessons' tooltips: such a closing does
    // not postpone the lesson.
    static bool closing_on_change() { return s_closing_on_change; }

    const std::string& target_name() const { return m_target_name; }
    const std::weak_ptr<logic::MaterialObj>& target() const { return m_target; }
    float remind_time() const { return m_remind_time; }

private:
    void on_level_objects_created_();
    void on_take_(logic::GameAction& action);
    void on_light_changed_(logic::GameAction& action);
    void on_compound_changed_(logic::GameAction& action);
    void on_tooltip_closed_();
    void close_and_teach_if_target_(const std::string& name);

    static bool s_closing_on_change;

    logic::GamePacketSender* m_sender = nullptr; // the session's, until it goes away
    std::vector<logic::GamePacketSender::Connection> m_connections;  // kinds 2, 9, 1 and 15
    std::optional<logic::GamePacketSender::Connection> m_going_away; // forgets the sender
    float m_remind_time = 0.0f; // game time from which it may show again
    std::string m_target_name;  // the object the lesson is about
    std::wstring m_tooltip_text;
    std::weak_ptr<logic::MaterialObj> m_target; // the last placed object of that name
    math::Point2<int> m_pointer_target;         // the middle of its box, as tooltips saw it
};

} // namespace zorva::game
