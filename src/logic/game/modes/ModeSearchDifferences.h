// The search-differences play of a level: two windows show nearly the same picture and the
// player clicks a spot where they differ. The game hands every click to this mode, which finds
// the objects at that spot in both windows, takes the one without a twin, and counts it on the
// differences task list when its take arrives. The game owns it and saves it with the level.
#pragma once

#include "logic/actions/GamePacketClient.h"
#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zorva::game::logic {

class Game;
class GameAction;
class MaterialObj;
class Position;
class TasksListDifferences;

class ModeSearchDifferences : public zorva::io::Object {
public:
    static constexpr std::uint8_t k_version = 1;

    ModeSearchDifferences() = default;
    // The copy names the same game and objects; its client starts detached.
    ModeSearchDifferences(const ModeSearchDifferences& other);
    ModeSearchDifferences& operator=(const ModeSearchDifferences&) = delete;
    ~ModeSearchDifferences() override;

    // Version 1: the differences waiting for their take; version 0 has none.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // Where two different objects stand at a spot, only one of them is taken.
    static bool take_one_obj_if_two_difference() { return true; }
    // The nine points a click tries, x outer and y inner from the lower side: the click moved by
    // -0.5, 0 and +0.5 times the search size.
    static std::array<math::Point2<float>, 9> probe_points(const math::Point2<float>& position,
                                                           float search_size);

    // Joins the game and hears its takes; a second game replaces the first, reported.
    void set_game(Game& game);
    // True when a difference was taken, an object reacted, or the click missed both windows;
    // false makes it a bad click.
    bool on_click(const math::Point2<float>& position);
    // Null, reported, without a game or a differences list.
    TasksListDifferences* task_list() const;
    // The index in the waiting list, or -1.
    std::int32_t difference_index(const MaterialObj* obj) const;
    // Waits for the object's take (once) and asks the game to take it.
    void take_difference(const std::weak_ptr<MaterialObj>& obj);
    const std::vector<std::weak_ptr<MaterialObj>>& differences_objs() const {
        return m_differences_objs;
    }

private:
    // k_take_obj: a waiting difference was taken; the list counts it.
    void on_take_obj(GameAction& action);

    Game* m_game = nullptr; // the game joined; not owned
    GamePacketClient m_packet_client;
    std::vector<std::weak_ptr<MaterialObj>> m_differences_objs; // taken, take not yet heard
};

// Whether an object of that name stands in the window at the same place: the same second
// position number and exactly the same point.
bool has_twin(const Game& game, std::int32_t window, const Position& position,
              const BasicStrDup& name);

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::ModeSearchDifferences,
                  "class zorva::game::logic::ModeSearchDifferences");
