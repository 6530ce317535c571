// The base of every tutorial lesson: its record id in the player's tutor records, whether it may
// still teach, the owner time that must pass after the previous lesson before it shows, and the
// tooltips it has handed out so that it can close them later. The manager asks a due lesson for
// its tooltips through take_tooltips; the lesson says through tooltips whether it has any.
#pragma once

#include "zorva/refs/VitalityInformer.h"

#include <functional>
#include <list>
#include <memory>

namespace zorva::game::gui {
class TutorTooltip;
} // namespace zorva::game::gui

namespace zorva::game {

class TutorManager;

using TooltipList = std::list<std::shared_ptr<gui::TutorTooltip>>;

// A tooltip's callback keeps a token of its lesson: the overlay may outlive the owner.
class TutorLesson : public VitalityInformer {
public:
    explicit TutorLesson(int id);
    // Keep the virtual operations in this order. The shown tooltips are let go, not closed.
    ~TutorLesson() override;
    TutorLesson(const TutorLesson&) = delete;
    TutorLesson& operator=(const TutorLesson&) = delete;

    virtual bool can_teach();
    // After attach, once: the lesson subscribes to what it watches.
    virtual void start();
    // Fills the list when the lesson has something to show now.
    virtual void tooltips(TooltipList& out) = 0;

    // Once, after the manager's whole list is built: may_teach from the player's record, then
    // start (a taught lesson still listens).
    void attach(TutorManager& manager);
    // Empty unless the lesson may teach; a non-empty list counts one showing in the record.
    void take_tooltips(TooltipList& out);

    float teach_time() const { return m_teach_time; }
    void set_teach_time(float seconds) { m_teach_time = seconds; }
    // Recorded for the player: the lesson never shows again for them.
    void mark_taught();
    // mark_taught for a tooltip's closing, doing nothing once the lesson is gone.
    std::function<void()> mark_taught_callback();
    // Closes every tooltip handed out so far (a closed one ignores it) and forgets them.
    void close_shown_tooltips();

    int id() const { return m_id; }
    bool may_teach() const { return m_may_teach; }
    TutorManager* manager() const { return m_manager; }
    const TooltipList& shown_tooltips() const { return m_shown_tooltips; }

protected:
    TutorManager* m_manager = nullptr; // set by attach
    int m_id;                          // index in the player's tutor records
    bool m_may_teach = true;
    TooltipList m_shown_tooltips;
    float m_teach_time; // owner seconds after the previous lesson closed
};

} // namespace zorva::game
