// A game action: a kind and an optional shared payload, broadcast by the packet sender. Copies
// share the payload, so an answer written by a listener is seen through every copy.
#pragma once

#include "logic/actions/payloads.h"

#include <memory>
#include <utility>

namespace zorva::game::logic {

// Kinds are plain numbers from 0 to k_game_action_kinds - 1.
inline constexpr int k_game_action_kinds = 94;

class GameAction {
public:
    explicit GameAction(int type) : m_type(type) {}
    GameAction(int type, std::shared_ptr<GameActionData> data)
        : m_type(type), m_data(std::move(data)) {}

    int type() const { return m_type; }

    // Empty for an empty payload and for a payload of another class: after a restore, and
    // from careless senders, a kind may carry a payload its listeners do not expect.
    template <class T>
    std::shared_ptr<T> data() const {
        return std::dynamic_pointer_cast<T>(m_data);
    }

private:
    int m_type;
    std::shared_ptr<GameActionData> m_data;
};

} // namespace zorva::game::logic
