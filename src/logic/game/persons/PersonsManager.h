// Brings the level's persons into the game one at a time, spread evenly over the main task:
// with N persons and C items to find at the start, person k comes once C / (N + 1) * (k + 1)
// items were found and the person before has left. One item earlier it has the person's
// dialogs loaded, and it keeps each person's dynamic object disabled until that person comes.
#pragma once

#include "logic/actions/GamePacketClient.h"
#include "logic/game/Obj.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zorva::game::logic {

class GameAction;
class Person;
struct PersonParams;

class PersonsManager : public Obj {
public:
    static constexpr std::uint8_t k_version = 1; // of the record; 0 lacks C and its flag

    PersonsManager() = default;
    // Every field; the client starts detached and subscribes again when the copy joins.
    PersonsManager(const PersonsManager&) = default;
    PersonsManager& operator=(const PersonsManager&) = delete;

    // Which dialogs were loaded ahead is not kept: they are asked for again after a restore.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // k_load_dialog for the person's dialogs before and after a successful task, once per person.
    void load_person_dialogs(std::uint32_t person_index);
    bool persons_dialogs_loaded(std::uint32_t person_index) const;

    // k_level_objs_ready: the persons' dynamic objects wait disabled for their persons.
    void on_level_objs_created(GameAction& action);

    std::uint32_t persons_appeared_num() const { return m_persons_appeared_num; }
    std::shared_ptr<Person> person() const { return m_person.lock(); }
    std::uint32_t task_elements_original() const { return m_task_elements_original; }
    bool task_elements_original_inited() const { return m_task_elements_original_inited; }

protected:
    void on_update(float frame_time) override;
    // Takes C from the game's task list, once.
    void on_init() override;
    void on_game_set() override;

private:
    // The level's persons, in the order of their numbers.
    const std::vector<PersonParams>& persons_() const;
    // The person's dynamic object, enabled or disabled; a missing one is reported.
    void enable_dyn_obj_(const PersonParams& params, bool enable) const;

    GamePacketClient m_client;
    std::uint32_t m_persons_appeared_num = 0;   // also the index of the next person
    std::weak_ptr<Person> m_person;             // the one in the game now
    std::uint32_t m_task_elements_original = 0; // C: the items left when the manager started
    bool m_task_elements_original_inited = false;
    std::vector<bool> m_persons_dialogs_loaded; // by person index
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::PersonsManager, "class zorva::game::logic::PersonsManager");
