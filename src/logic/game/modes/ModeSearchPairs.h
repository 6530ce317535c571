// The search-pairs play of a level: the player clicks two objects that belong together and the
// pair is taken at once. The game hands every click to this mode, which keeps the first object
// clicked, takes the pair when the second one matches, and tells the pairs task list once both
// takes have arrived. Which two objects form a pair is decided here and by the pairs task list.
// The game owns it and saves it with the level.
#pragma once

#include "logic/actions/GamePacketClient.h"
#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"
#include "zorva/math/Point2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zorva::game::logic {

class Game;
class GameAction;
class MaterialObj;
class TasksListPairs;

class ModeSearchPairs : public zorva::io::Object {
public:
    static constexpr std::uint8_t k_version = 1;

    // A pair taken whose two takes have not both arrived yet.
    struct PairData {
        struct Side {
            std::weak_ptr<MaterialObj> obj;
            bool taken = false; // its take has arrived
        };
        std::array<Side, 2> objs;
    };

    ModeSearchPairs() = default;
    // The copy names the same game, selection and pairs; its client starts detached.
    ModeSearchPairs(const ModeSearchPairs& other);
    ModeSearchPairs& operator=(const ModeSearchPairs&) = delete;
    ~ModeSearchPairs() override;

    // Version 1: the selection, then the waiting pairs; version 0 has the selection only.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // Two different takeable objects of a non-dynamic kind with the same title (mode titles 0),
    // or the same title and keys (mode num 1); false for any other mode.
    static bool is_pair(const MaterialObj* obj0, const MaterialObj* obj1, std::int32_t task_mode);

    // Joins the game and hears its takes; a second game replaces the first, reported.
    void set_game(Game& game);
    // True when an item or a pair was taken, the selection changed, or the object reacted;
    // false makes it a bad click.
    bool on_click(const math::Point2<float>& position);
    // Null, reported, without a game or a pairs list.
    TasksListPairs* task_list() const;
    // Both present, different, takeable now, and wanted by the list as a pair.
    bool can_take_pair(const MaterialObj* obj0, const MaterialObj* obj1) const;
    // (entry, side) of the waiting pair holding the object, or (-1, -1).
    std::pair<std::int32_t, std::int32_t> pair_index(const MaterialObj* obj) const;
    // Takes both objects, or neither when a listener holds either back.
    void take_pair(const std::weak_ptr<MaterialObj>& obj0, const std::weak_ptr<MaterialObj>& obj1);

    const std::weak_ptr<MaterialObj>& selected_obj() const { return m_selected_obj; }
    const std::vector<PairData>& pairs() const { return m_pairs; }

private:
    // k_take_obj: one side of a waiting pair was taken; with both, the list counts the pair.
    void on_take_obj(GameAction& action);

    Game* m_game = nullptr; // the game joined; not owned
    GamePacketClient m_packet_client;
    std::weak_ptr<MaterialObj> m_selected_obj; // clicked first, waiting for its partner
    std::vector<PairData> m_pairs;             // taken, takes not both heard
};

// How both play modes join a game: the client hears the game's takes (k_take_obj) through the
// game's sender, subscribed once however often it joins; reported and deaf without a sender.
void listen_to_takes(Game& game, GamePacketClient& client, GamePacketSender::Handler on_take);

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::ModeSearchPairs, "class zorva::game::logic::ModeSearchPairs");
