// A task entry that asks for objects to be put on their places. While the mouse rests on such an
// entry the lesson shows the level's own object tooltips, one at the mouse and one at the
// object's place, and hides them once the mouse moves away; when the entry has come into the
// panel and no such tooltip is up, the tutor points at the entry and at the place's outline.
// Any of its tooltips closing or expiring ends it for the level; placing an object teaches it.
#pragma once

#include "gui/tutor/TutorLessonGameBasic.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace zorva::game::logic {
class GameAction;
class TooltipExpiredCallback;
class TooltipHideCallback;
struct TaskElementPlaceObjects;
} // namespace zorva::game::logic

namespace zorva::game::gui {
class TaskPlaceObjectRenderer;
} // namespace zorva::game::gui

namespace zorva::game {

class TutorLesson_TaskElementPlaceObjects : public TutorLessonGameBasic {
public:
    TutorLesson_TaskElementPlaceObjects();
    ~TutorLesson_TaskElementPlaceObjects() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    void make_tooltips(TooltipList& out);

    void on_element_appeared(logic::GameAction& action);
    void on_object_tooltip_closed();
    void show_object_tooltips(const logic::TaskElementPlaceObjects& element);
    void hide_object_tooltips();
    // Either level tooltip is still up.
    bool object_tooltip_shown() const;

    bool object_tooltip_closed() const { return m_object_tooltip_closed; }
    float due_time() const { return m_due_time; }
    int element_index() const { return m_element_index; }

private:
    // The place renderer of the element's first item, asked through the client; null for none.
    std::shared_ptr<gui::TaskPlaceObjectRenderer>
    first_place_renderer_(const logic::TaskElementPlaceObjects& element);
    // A level tooltip with the text at the point, sent to the desktop; its hide handler.
    std::weak_ptr<logic::TooltipHideCallback> send_object_tooltip_(const std::wstring& text,
                                                                   const math::Point2<int>& at);

    logic::GamePacketClient m_packet_client;
    std::shared_ptr<logic::TooltipExpiredCallback> m_expired_callback;
    std::weak_ptr<logic::TooltipHideCallback> m_hint_tooltip_hide;
    std::weak_ptr<logic::TooltipHideCallback> m_contour_tooltip_hide;
    math::Point2<float> m_shown_at{0.0f, 0.0f}; // the mouse when the level tooltips came
    bool m_object_tooltip_closed = false;
    float m_due_time;         // game time; +infinity until a place-objects entry appeared
    int m_element_index = -1; // of the level's task list
};

} // namespace zorva::game
