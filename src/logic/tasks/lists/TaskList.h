// The task of one hidden-object level: numbered task elements, of which the main output group
// (0) and the bonus group (1) show some at a time, the expired elements that never come back,
// the managers that watch the shown elements in play, and the level's necessary action. The
// kinds say what an element is and which element a taken object completes.
#pragma once

#include "logic/actions/GamePacketClient.h"
#include "logic/objects/records/NecessaryActionData.h"
#include "zorva/io/streams/Object.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zorva::game::logic {

class Game;
class MaterialObj;
class TaskElementManagerBase;
struct TaskElementBase;
struct TaskElementStatsBase;

// One element with what happened to it in play; the two are shared with its holders.
struct TaskElementRecord {
    std::shared_ptr<TaskElementBase> data;
    std::shared_ptr<TaskElementStatsBase> stats;
};

// Held by a shared pointer (the game's, a person's, a stream's): the dummy managers keep the list
// weakly.
class TaskList : public zorva::io::Object, public std::enable_shared_from_this<TaskList> {
public:
    using ElementIndexes = std::set<std::uint32_t>;

    // Every element index runs below num_elements; this one means no element.
    static constexpr std::int32_t task_element_id_invalid() { return -2; }

    explicit TaskList(std::int32_t type);
    // Every member, the game and the started flag included; the copy gets maps of its own and
    // a client attached to nothing.
    TaskList(const TaskList& other);
    TaskList& operator=(const TaskList&) = delete;
    ~TaskList() override;

    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    virtual std::uint32_t num_elements() const = 0;
    // How much of the element is still to do; 0 once it is expired.
    virtual std::uint32_t element_remaining(std::uint32_t element_index) const = 0;
    // Empty for every kind but titles.
    virtual std::shared_ptr<TaskElementBase> element_data(std::uint32_t element_index) const = 0;
    virtual std::shared_ptr<TaskElementStatsBase>
    element_stats(std::uint32_t element_index) const = 0;
    // The shown elements the object could complete.
    virtual std::vector<std::uint32_t> element_indexes(const MaterialObj& obj) const = 0;
    // k_output_group_changed with the group's index, through the list's client.
    virtual void send_output_group_changed(std::uint32_t output_group_index);
    virtual void on_game_set(Game& game);
    // The element a taken object completes; task_element_id_invalid() for none.
    virtual std::int32_t element_index_of_taken(const MaterialObj& obj) = 0;
    virtual BasicStrDup element_id(std::uint32_t element_index) const = 0;

    std::int32_t type() const { return m_type; }
    std::uint32_t output_group_size() const { return m_output_group_size; }
    void set_output_group_size(std::uint32_t size) { m_output_group_size = size; }
    const NecessaryActionData& necessary_action() const { return m_necessary_action; }
    void set_necessary_action(const std::string& title_key, const std::string& dyn_obj_id);
    // A dynamic object switched state: its id doing the necessary action clears both texts.
    void on_dyn_obj_state_changed(std::string_view dyn_obj_id);

    // Attaches the list to its game once and listens to takes (9) and completions (37). With
    // check, every element that no object of the level can complete is expired at once.
    void start(Game& game, bool check);
    bool started() const { return m_started; }
    Game* game() const { return m_game; }

    static constexpr std::uint32_t output_groups_num() { return 2; }
    // Group 0 or 1; any other index is reported and gives an empty set.
    const ElementIndexes& output_group(std::uint32_t output_group_index) const;
    const ElementIndexes& output_group_1_cur() const { return m_output_group_1_cur; }
    const ElementIndexes& output_group_1_src() const { return m_output_group_1_src; }
    const ElementIndexes& expired_elements() const { return m_expired_elements; }
    std::uint32_t num_not_expired_elements() const;
    bool is_expired(std::uint32_t element_index) const;
    bool is_outputed(std::uint32_t element_index) const;
    // 0 or 1 for the group holding the element, -1 for none.
    std::int32_t output_group_of(std::uint32_t element_index) const;
    // Empty when the element has none (or its manager is gone, which is reported).
    std::shared_ptr<TaskElementManagerBase> element_manager(std::uint32_t element_index) const;
    // The elements of the group (compared by identity), in falling index order.
    std::vector<std::uint32_t> group_elements(const BasicStrDup& group_id) const;
    // The shown element the object matches, the bonus group first, each group upward.
    std::int32_t find_output_element(const MaterialObj& obj) const;

    // Shows the element in the group; an element with a record gets its manager in the game.
    void output_element(std::uint32_t output_group_index, std::uint32_t element_index);
    // Takes the element out of its group and its manager out of the game.
    void unoutput_element(std::uint32_t element_index);
    // Draws available elements into the main group up to its size.
    void fill_output_group();
    // The panel's refill: the elements it had no room for are shown again first, in index
    // order, then the main group is filled.
    void refresh_shown();
    // The panel has no room for the shown element: it leaves the main group (its manager leaves
    // the game, so its objects complete nothing meanwhile) until the next refresh_shown. An
    // element outside the main group is left alone.
    void element_not_shown(std::uint32_t element_index);
    // Draws a new bonus group of that size; false when too few elements are free.
    bool choose_output_group_1(std::uint32_t size);
    void set_output_group_1(const ElementIndexes& element_indexes);
    void clear_output_group_1();
    // The element is done or given up: out of its group for good, recorded in the game when no
    // manager does it.
    void expire_element(std::uint32_t element_index);
    // Expires a shown element between k_erase_from_task and k_erased_from_task.
    void erase_element(std::uint32_t element_index);

protected:
    struct Impl;

    void on_take_obj(GameAction& action);
    void on_task_element_complete(GameAction& action);
    // Drops from the sets and maps every index a damaged record put at or past num_elements;
    // each kind calls it after reading its own part.
    void drop_indexes_out_of_range();

private:
    // The element may enter the main group now: its conditions have taken effect.
    bool element_available_(std::uint32_t element_index) const;
    void add_element_manager_(std::uint32_t element_index,
                              const std::shared_ptr<TaskElementBase>& data);
    void remove_element_manager_(const std::weak_ptr<TaskElementManagerBase>& manager);
    // The game keeps the element as done, with the elements inside it.
    void record_finished_element_(const std::shared_ptr<TaskElementBase>& data);
    // Expires every element that no object of the level can complete.
    void check_elements_complete_ability_();
    // How many elements the main group shows when it is full.
    std::uint32_t need_group_size_() const;

protected:
    std::unique_ptr<Impl> m;
    Game* m_game = nullptr; // set by start; not owned
    GamePacketClient m_client;
    bool m_started = false;
    std::int32_t m_type = 0;
    std::uint32_t m_output_group_size = 0;
    ElementIndexes m_output_group;
    ElementIndexes m_expired_elements;
    NecessaryActionData m_necessary_action;
    std::string m_spare_text; // only the record carries it
    ElementIndexes m_output_group_1_cur;
    ElementIndexes m_output_group_1_src;
    ElementIndexes m_not_shown; // out of the main group for want of room; not saved
};

} // namespace zorva::game::logic
