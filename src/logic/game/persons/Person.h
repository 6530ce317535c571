// A character who interrupts the search with a task of its own: a list that stands in for the
// level's task list for a while, a bonus task, or both. An image person slides in from the left
// with a tooltip whose button the level screen's renderer presses; a dialog person talks through
// the dialog system before and after the task. The persons manager brings one in at a time.
#pragma once

#include "lib/converters/vector_strings.h"
#include "lib/motion/Motion1D.h"
#include "lib/motion/MotionParams.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/game/Obj.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zorva::lumo {
class XmlAttributesReader;
}
namespace zorva::lumo::xml {
class XmlNodeReader;
}

namespace zorva::game::logic {

class GameAction;
class TaskList;

// One person of a level description ("level/persons/person_" n); copied into its Person.
struct PersonParams {
    static constexpr std::uint8_t k_version = 1; // of the record; 0 lacks disable_dyn_obj_id

    // Reads the person at the path P ("level/persons/person_0") from the description's flat
    // table, and its own list from the node tree. False, when P names neither an image nor a
    // dialog before the task, or when the person has neither a bonus task nor a list, ends the
    // level's list of persons. A task-list type that is no type raises.
    bool load_xml(const lumo::XmlAttributesReader& reader, const lumo::xml::XmlNodeReader& document,
                  const std::string& path);

    // Version 1; the list goes as a shared reference.
    void write(zorva::io::OStream& stream) const;

    std::string image_path;         // skin path of the person's picture; empty for a dialog person
    std::string lang_xml_path;      // its texts in the language skin; + "/complete_task" after it
    lib::MotionParams move_params;  // of the slide in and out
    lib::Vector2I tooltip_position; // the tooltip's offset from the person's position
    std::string dialog_before_task_id; // not empty: a dialog person
    std::string dialog_after_task_success_id;
    std::string dialog_after_task_fail_id;
    std::shared_ptr<TaskList> task_list; // stands in for the game's list; null for none
    std::string task_list_title_key;     // shown over the list while it stands in
    std::uint32_t bonus_task_size = 0;   // 0: no bonus task
    std::string disable_dyn_obj_id;      // stays disabled until this person comes; empty: none
};

// Any version; a version 0 record leaves disable_dyn_obj_id empty. The stream fails on damage.
void read_person_params(zorva::io::IStream& stream, PersonParams& params);

class Person : public Obj {
public:
    enum State : std::int32_t { appearing = 0, shown = 1, disappearing = 2, away = 3 };

    // For the factory and the renderer: appearing, empty parameters.
    Person() = default;
    explicit Person(const PersonParams& params);
    // Every field; the client starts detached and the person subscribes again when it joins.
    Person(const Person&) = default;
    Person& operator=(const Person&) = delete;

    // The object part, version 0 and the fields; the state of a running dialog is not kept.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    const PersonParams& params() const { return m_params; }
    bool has_dialog_before() const;
    // The renderer chooses the tooltip's text by it.
    bool task_started() const { return m_task_started; }
    std::string complete_task_text_key() const;
    // The image person's tooltip button: the task starts, or, once done, the list comes back.
    void on_tooltip_button();

    std::int32_t state() const { return m_state; }
    const lib::Vector2F& position() const { return m_position; }
    const lib::Vector2I& hidden_point() const { return m_hidden_point; }
    const lib::Vector2I& shown_point() const { return m_shown_point; }
    const lib::Motion1D& motion() const { return m_motion; }
    const std::shared_ptr<TaskList>& task_list_orig() const { return m_task_list_orig; }
    bool finished() const { return m_finished; }
    bool bonus_task_fail() const { return m_bonus_task_fail; }
    bool bonus_task_complete() const { return m_bonus_task_complete; }
    bool dialog_before_started() const { return m_dialog_before_started; }
    bool dialog_after_started() const { return m_dialog_after_started; }

    // The points from the picture's size and the screen's height; without a picture they stay.
    void init_image();
    void start_appear();
    void start_disappear();
    // The person's list stands in for the game's (completion blocked), its bonus task starts.
    void start_task();
    // The game's own list and title key come back, and the mission may complete again.
    void restore_task_list();
    bool is_task_done() const;
    bool is_task_success() const { return is_task_done() && !m_bonus_task_fail; }
    bool is_task_fail() const { return is_task_done() && m_bonus_task_fail; }
    // k_game_idle_request: whether nothing on the screen is still playing.
    bool game_is_idle() const;
    // The dialog system's completions of the dialogs before and after the task.
    void on_dialog_before_finished();
    void on_dialog_after_finished();

protected:
    void on_update(float frame_time) override;
    // Listens to 38 and 39; an image person slides in, a dialog person starts its dialog.
    void on_init() override;
    // A dialog that ran when the game was saved counts as ended.
    void on_loaded() override;

private:
    void on_bonus_task_fail(GameAction& action);
    void on_bonus_task_complete(GameAction& action);
    void update_image_(float frame_time);
    void update_dialog_();
    // k_start_dialog with the id; the completion reaches the person only while it lives.
    void start_dialog_(const std::string& dialog_id, void (Person::*completion)());
    // One step of the slide from one point to the other; the state it arrives in at the end.
    void slide_(float frame_time, const lib::Vector2I& from, const lib::Vector2I& to,
                State arrived);

    GamePacketClient m_client;
    std::int32_t m_state = appearing;
    PersonParams m_params;
    lib::Vector2F m_position;                   // top-left of the picture on the screen
    lib::Vector2I m_hidden_point;               // off the left edge, on the screen's bottom
    lib::Vector2I m_shown_point;                // at the left edge, on the screen's bottom
    lib::Motion1D m_motion;                     // of the slide, from 0 to 1
    std::shared_ptr<TaskList> m_task_list_orig; // the game's list while the person's stands in
    std::string m_title_key_orig;               // the game's list title then
    bool m_task_started = false;
    bool m_finished = false;
    bool m_bonus_task_fail = false;
    bool m_bonus_task_complete = false;
    bool m_dialog_before_started = false;
    bool m_dialog_after_started = false;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::Person, "class zorva::game::logic::Person");
