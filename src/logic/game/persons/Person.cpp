/*
 * Drives a person through one visit: it arrives, sets its task, waits until the task is done and
 * then leaves the game. A non-empty dialog_before_task_id makes it a dialog person, moved on by
 * dialog completions; otherwise it is an image person, moved on by m_state and the tooltip button.
 * Both ways meet in start_task, which puts the person's list in place of the game's, and in
 * is_task_done, which the updates poll. What start_task takes from the game (list, title key,
 * mission completion) is given back by restore_task_list, which has to run before the person is
 * removed.
 */
#include "logic/game/persons/Person.h"

#include "framework/display/directdraw/DDImage.h"
#include "lib/converters/key_values.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/attach_game_client.h"
#include "logic/game/bonuses/BonusTaskManager.h"
#include "logic/game/game/Game.h"
#include "logic/marking/PlayParams.h"
#include "logic/marking/task_list_node_readers.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/lists/TasksListGroups.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_person_version = 0;

// The logical screen's height: a person stands on its bottom edge.
lumo::ConfigValueReadOnly<std::int32_t> g_person_screen_ly("screen/@ly", 768);

// The person's own list of the type the description names; null for a type no person has.
std::shared_ptr<TaskList> person_task_list_(const std::string& type_word,
                                            const lumo::xml::Node* node) {
    // The word alone picks the class. With a null node the list is still made, only without
    // elements, so the caller gets a usable pointer for both supported types.
    const task_list_type type = task_list_type_from_str(type_word);
    if (type == task_list_type_titles) {
        auto titles = std::make_shared<TaskListTitles>();
        if (node)
            titles->set_elements(read_title_elements(*node));
        return titles;
    }
    if (type == task_list_type_groups) {
        auto groups = std::make_shared<TasksListGroups>();
        if (node)
            for (const KeysGroup& group : read_keys_groups(*node))
                groups->add_group(group.group_title_key, group.keys, group.num_objs);
        return groups;
    }
    // One such person must not keep the level from loading: it comes without a list.
    ZORVA_EXPECT_MSG(false, "NOT IMPLEMENTED: task_list type " + type_word);
    return nullptr;
}

} // namespace

bool PersonParams::load_xml(const lumo::XmlAttributesReader& reader,
                            const lumo::xml::XmlNodeReader& document, const std::string& path) {
    if (!reader.exist(path + "/@image_path") && !reader.exist(path + "/@dialog_before_task_id"))
        return false;
    image_path = reader.value_or_empty(path + "/@image_path");
    // These settings serve the picture and its tooltip, so a dialog person without an image keeps
    // whatever the fields held. A person with both an image and a dialog before the task loads
    // them, yet runs as a dialog person.
    if (!image_path.empty()) {
        lang_xml_path = lib::value_by_key(reader, path + "/@lang_xml_path", std::string(), true);
        move_params.load_from_xml(reader, path + "/move_params");
        const std::string tooltip_key = path + "/@tooltip_position";
        if (lib::key_exists(reader, tooltip_key, true))
            tooltip_position = lib::vector2i_from_string(reader.value_or_empty(tooltip_key), true);
    }
    dialog_before_task_id = reader.value_or_empty(path + "/@dialog_before_task_id");
    dialog_after_task_success_id = reader.value_or_empty(path + "/@dialog_after_task_success_id");
    dialog_after_task_fail_id = reader.value_or_empty(path + "/@dialog_after_task_fail_id");
    disable_dyn_obj_id = reader.value_or_empty(path + "/@disable_dyn_obj_id");
    bonus_task_size =
        lib::attribute_by_key<unsigned>(reader, path + "/bonus_task/@size", 0u, false);

    // Cleared first because the return value tests this pointer: a list left from an earlier load
    // would make a person without a task pass as one that has a list.
    task_list.reset();
    const std::string type_key = path + "/task_list/@type";
    if (reader.exist(type_key)) {
        // The flat table and the node tree name the same place differently:
        // "level/persons/person_0/task_list/@type" in the table belongs to the node
        // "root/level/persons/person_0/task_list".
        const lumo::xml::NodePtr node = document.find_node("root/" + path + "/task_list");
        task_list = person_task_list_(reader.value_or_empty(type_key), node.get());
        if (task_list)
            task_list->set_output_group_size(lib::attribute_by_key<unsigned>(
                reader, path + "/task_list/@output_group", 0u, true));
        task_list_title_key = reader.value_or_empty(path + "/task_list/@title_key");
    }
    return bonus_task_size != 0 || task_list;
}

// The order here is the format, and read_person_params must follow it field by field.
// disable_dyn_obj_id stands last because version 0 ends before it; a further field would go behind
// it with a higher version.
void PersonParams::write(io::OStream& stream) const {
    stream << k_version;
    stream.write_string(image_path);
    stream.write_string(lang_xml_path);
    stream << task_list;
    move_params.write(stream);
    stream << tooltip_position.x << tooltip_position.y;
    stream.write_string(task_list_title_key);
    stream << bonus_task_size;
    stream.write_string(dialog_before_task_id);
    stream.write_string(dialog_after_task_success_id);
    stream.write_string(dialog_after_task_fail_id);
    stream.write_string(disable_dyn_obj_id);
}

void read_person_params(io::IStream& stream, PersonParams& params) {
    std::uint8_t version = 0;
    stream >> version;
    stream.read_string(params.image_path);
    stream.read_string(params.lang_xml_path);
    stream >> params.task_list;
    params.move_params.read(stream);
    stream >> params.tooltip_position.x >> params.tooltip_position.y;
    stream.read_string(params.task_list_title_key);
    stream >> params.bonus_task_size;
    stream.read_string(params.dialog_before_task_id);
    stream.read_string(params.dialog_after_task_success_id);
    stream.read_string(params.dialog_after_task_fail_id);
    // A version 0 record stops before this string, so reading it would eat the first bytes of what
    // follows, the person's position. Clearing it keeps reused params from holding an old id.
    if (version != 0)
        stream.read_string(params.disable_dyn_obj_id);
    else
        params.disable_dyn_obj_id.clear();
}

Person::Person(const PersonParams& params) : m_params(params) {}

// The params record carries its own version inside this one, so either layout can change alone.
// read must take the fields in the same order.
void Person::write(io::OStream& stream) const {
    Obj::write(stream);
    stream << k_person_version << m_state;
    m_params.write(stream);
    stream << m_position.x << m_position.y << m_hidden_point.x << m_hidden_point.y
           << m_shown_point.x << m_shown_point.y;
    m_motion.write(stream);
    // A non-null list here tells on_loaded that the person's list was standing in when the game
    // was saved.
    stream << m_task_list_orig;
    stream.write_string(m_title_key_orig);
    stream << m_task_started << m_finished << m_bonus_task_fail << m_bonus_task_complete
           << m_dialog_before_started << m_dialog_after_started;
}

void Person::read(io::IStream& stream) {
    Obj::read(stream);
    std::uint8_t version = 0;
    stream >> version >> m_state;
    read_person_params(stream, m_params);
    stream >> m_position.x >> m_position.y >> m_hidden_point.x >> m_hidden_point.y >>
        m_shown_point.x >> m_shown_point.y;
    m_motion.read(stream);
    stream >> m_task_list_orig;
    stream.read_string(m_title_key_orig);
    stream >> m_task_started >> m_finished >> m_bonus_task_fail >> m_bonus_task_complete >>
        m_dialog_before_started >> m_dialog_after_started;
}

// The dialog id alone decides, so a person with both is a dialog person. With neither, the case is
// reported and the person is handled as an image person.
bool Person::has_dialog_before() const {
    ZORVA_EXPECT_MSG(!m_params.dialog_before_task_id.empty() || !m_params.image_path.empty(),
                     "!params().dialog_before_task_id.empty() || !params().image_path.empty()");
    return !m_params.dialog_before_task_id.empty();
}

std::string Person::complete_task_text_key() const {
    return m_params.lang_xml_path + "/complete_task";
}

// Serves two presses. The first finds m_task_started false: the task starts and the person slides
// out. The second comes after the completion text was shown: the list goes back, and m_finished
// makes update_image_ remove the person once it is away.
void Person::on_tooltip_button() {
    const bool was_started = m_task_started;
    if (!was_started)
        start_task();
    else if (m_task_list_orig)
        restore_task_list();
    start_disappear();
    if (was_started)
        m_finished = true;
    else
        m_task_started = true;
}

void Person::on_init() {
    if (attach_game_client(m_game, m_client)) {
        m_client.subscribe(k_bonus_task_failed,
                           [this](GameAction& action) { on_bonus_task_fail(action); });
        m_client.subscribe(k_bonus_task_completed,
                           [this](GameAction& action) { on_bonus_task_complete(action); });
    }
    if (!has_dialog_before()) {
        // The points must be known first, since start_appear copies the hidden point into the
        // position.
        init_image();
        start_appear();
    } else if (!m_dialog_before_started) {
        // The flag guarding this branch is saved, so a person loaded after its dialog began does
        // not open it again; on_loaded takes over from there.
        start_dialog_(m_params.dialog_before_task_id, &Person::on_dialog_before_finished);
        m_dialog_before_started = true;
    }
}

void Person::on_loaded() {
    // The mission's block is not saved with it; the list that stands in needs it again.
    if (m_task_list_orig && m_game)
        if (const std::shared_ptr<Mission>& mission = m_game->mission())
            mission->block_completion();
    // The dialog's completion is a function object and is not in the save, so nobody would call it
    // after loading. In this case no list was standing in yet, so the block above was not taken
    // and start_task takes the only one.
    if (m_dialog_before_started && !m_task_started) {
        m_task_started = true;
        start_task();
    }
    // Likewise for the closing dialog. restore_task_list releases the block taken again at the
    // top, which keeps blocks and releases in balance.
    if (m_dialog_after_started && !m_finished) {
        m_finished = true;
        if (m_task_list_orig)
            restore_task_list();
        if (m_game)
            m_game->remove_obj(this);
    }
}

void Person::on_update(float frame_time) {
    if (!m_game)
        return;
    if (has_dialog_before())
        update_dialog_();
    else
        update_image_(frame_time);
}

// The usual path is appearing, shown, button, disappearing, away; once the task is done, the same
// round again for the completion text, and then removal from away.
void Person::update_image_(float frame_time) {
    switch (m_state) {
    case appearing:
        slide_(frame_time, m_hidden_point, m_shown_point, shown);
        break;
    case disappearing:
        slide_(frame_time, m_shown_point, m_hidden_point, away);
        break;
    case away:
        // Must be tested before the task: after the second press the task still counts as done,
        // and the completion text would bring the person back again and again.
        if (m_finished) {
            m_game->remove_obj(this);
            break;
        }
        // The idle request goes through the game's actions, so it is sent only once the task is
        // done, not on every frame of the wait.
        if (!is_task_done() || !game_is_idle())
            break;
        if (lumo::skin().has_text(complete_task_text_key())) {
            start_appear();
            break;
        }
        // Without a completion text there is no second visit and no button press, so the list has
        // to go back here.
        if (m_task_list_orig)
            restore_task_list();
        m_game->remove_obj(this);
        break;
    default: // shown: the tooltip's button drives the person
        break;
    }
}

void Person::update_dialog_() {
    // m_dialog_after_started holds the person still while its closing dialog runs; without it each
    // idle frame would start the dialog anew. on_dialog_after_finished then does the removal.
    if (!is_task_done() || !game_is_idle() || m_dialog_after_started)
        return;
    // A person without a bonus task normally has no failure flag and so ends in success. An
    // outcome whose dialog id is empty falls through to the plain exit below.
    if (is_task_success() && !m_params.dialog_after_task_success_id.empty()) {
        start_dialog_(m_params.dialog_after_task_success_id, &Person::on_dialog_after_finished);
        m_dialog_after_started = true;
        return;
    }
    if (is_task_fail() && !m_params.dialog_after_task_fail_id.empty()) {
        start_dialog_(m_params.dialog_after_task_fail_id, &Person::on_dialog_after_finished);
        m_dialog_after_started = true;
        return;
    }
    if (m_task_list_orig)
        restore_task_list();
    m_game->remove_obj(this);
}

void Person::init_image() {
    const std::shared_ptr<Lumo::DDImage> image = lumo::skin().shared_image(m_params.image_path);
    if (!image) {
        ZORVA_EXPECT(image);
        return;
    }
    // With the default height of 768, a picture 200 wide and 300 high gets bottom 468, hidden
    // point (-200, 468) and shown point (0, 468).
    const std::int32_t bottom = g_person_screen_ly.value() - image->get_height();
    m_hidden_point = {-image->get_width(), bottom};
    m_shown_point = {0, bottom};
}

// The position is set at once, so the picture does not stand at its old place until the next
// update. The motion runs over a fraction from 0 to 1, not over pixels.
void Person::start_appear() {
    m_state = appearing;
    m_position = {static_cast<float>(m_hidden_point.x), static_cast<float>(m_hidden_point.y)};
    m_motion.start(0.0f, 1.0f, m_params.move_params);
}

void Person::start_disappear() {
    m_state = disappearing;
    m_position = {static_cast<float>(m_shown_point.x), static_cast<float>(m_shown_point.y)};
    m_motion.start(0.0f, 1.0f, m_params.move_params);
}

// Blends the two points by the motion's value: from (-200, 468) to (0, 468) at 0.25 gives x = -200
// + 200 * 0.25 = -150. The state changes after the position, so the last step still moves the
// picture.
void Person::slide_(float frame_time, const lib::Vector2I& from, const lib::Vector2I& to,
                    State arrived) {
    m_motion.update(frame_time);
    const float value = m_motion.value();
    m_position = {static_cast<float>(from.x) + static_cast<float>(to.x - from.x) * value,
                  static_cast<float>(from.y) + static_cast<float>(to.y - from.y) * value};
    if (m_motion.complete())
        m_state = arrived;
}

void Person::start_task() {
    if (!m_game) {
        ZORVA_EXPECT(m_game);
        return;
    }
    // The mission is blocked before the lists are swapped, so it cannot complete on the person's
    // list. An original still held at this point would be overwritten and lost, hence the report.
    if (m_params.task_list) {
        ZORVA_EXPECT(!m_task_list_orig);
        if (const std::shared_ptr<Mission>& mission = m_game->mission())
            mission->block_completion();
        m_task_list_orig = m_game->task_list();
        m_game->set_task_list(m_params.task_list, true);
        // A reference into the game's play parameters: the old key has to be copied out before the
        // assignment replaces it.
        std::string& title_key = m_game->play_params().tasks_list_title_key;
        m_title_key_orig = title_key;
        title_key = m_params.task_list_title_key;
    }
    if (m_params.bonus_task_size != 0) {
        // Without a manager nobody would ever end the bonus part: it counts as failed.
        const std::shared_ptr<BonusTaskManager> bonus_task_manager = m_game->bonus_task_manager();
        if (!bonus_task_manager) {
            ZORVA_EXPECT(bonus_task_manager);
            m_bonus_task_fail = true;
        } else {
            bonus_task_manager->start_bonus_task(m_params.bonus_task_size);
        }
    }
}

void Person::restore_task_list() {
    if (!m_task_list_orig) {
        ZORVA_EXPECT(m_task_list_orig);
        return;
    }
    if (!m_game) {
        ZORVA_EXPECT(m_game);
        return;
    }
    // The reverse of start_task: the level's list is back in place before the mission may complete
    // again, so completion is not open while the person's finished list is still there.
    m_game->set_task_list(m_task_list_orig, false);
    if (const std::shared_ptr<Mission>& mission = m_game->mission())
        mission->unblock_completion();
    m_game->play_params().tasks_list_title_key = m_title_key_orig;
    // Callers test this pointer before restoring, so clearing it keeps the mission from being
    // unblocked a second time.
    m_task_list_orig.reset();
    m_title_key_orig.clear();
}

bool Person::is_task_done() const {
    if (!m_task_started)
        return false;
    const std::shared_ptr<TaskList> game_list = m_game ? m_game->task_list() : nullptr;
    // Failure ends the bonus part just as completion does; is_task_success and is_task_fail tell
    // the two apart.
    const bool bonus_done =
        m_params.bonus_task_size == 0 || m_bonus_task_complete || m_bonus_task_fail;
    // While a bonus task of, say, 5 is running, the game list's first output group should hold 5
    // elements. A mismatch is reported but does not change the result.
    ZORVA_EXPECT_MSG(bonus_done || !game_list ||
                         game_list->output_group_1_src().size() == m_params.bonus_task_size,
                     "params().bonus_task_size == 0 || "
                     "game()->task_list()->output_group_1_src().size() == "
                     "params().bonus_task_size || m_bonus_task_complete || m_bonus_task_fail");
    // Counts only while the person's list stands in: 3 unexpired elements mean running, 0 mean
    // done. After restore_task_list the original pointer is null, so the level's own elements no
    // longer hold the task open.
    const bool list_running = m_params.task_list && m_task_list_orig && game_list &&
                              game_list->num_not_expired_elements() != 0;
    return bonus_done && !list_running;
}

bool Person::game_is_idle() const {
    if (!m_game)
        return false;
    // The payload starts as true and is shared with the listeners, so silence means idle. The
    // answer is read as soon as do_action returns; a listener must clear it during the call.
    auto idle = std::make_shared<GameActionData_Bool>(true);
    m_game->do_action(std::make_shared<GameAction>(k_game_idle_request, idle));
    return idle->value;
}

void Person::on_dialog_before_finished() {
    m_task_started = true;
    start_task();
}

void Person::on_dialog_after_finished() {
    m_finished = true;
    // Restoring needs m_game, so it comes before the removal, which may cut the person off from
    // the game.
    if (m_task_list_orig)
        restore_task_list();
    if (m_game)
        m_game->remove_obj(this);
}

// Only records the outcome. The next update finds it through is_task_done, so lists are not
// swapped while the action is still being delivered.
void Person::on_bonus_task_fail(GameAction&) {
    m_bonus_task_fail = true;
}

void Person::on_bonus_task_complete(GameAction&) {
    m_bonus_task_complete = true;
}

void Person::start_dialog_(const std::string& dialog_id, void (Person::*completion)()) {
    // The dialog may end after the person left the game (a reset, a restore): the completion
    // holds it weakly and does nothing then.
    std::weak_ptr<Person> self = std::static_pointer_cast<Person>(m_game->shared_obj_by_ptr(this));
    ZORVA_EXPECT_MSG(!self.expired(), "game()->shared_obj_by_ptr(this)");
    // The lock keeps the person alive until the completion returns, even when that completion has
    // the game remove it. m_game is tested as well, because a person can outlive its place in the
    // game.
    auto payload = std::make_shared<GameActionData_StartDialog>(dialog_id, [self, completion] {
        const std::shared_ptr<Person> person = self.lock();
        if (person && person->m_game)
            ((*person).*completion)();
    });
    m_game->do_action(std::make_shared<GameAction>(k_start_dialog, payload));
}

} // namespace zorva::game::logic
