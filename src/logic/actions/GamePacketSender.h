// The game-wide event bus: handlers registered per action kind, called in registration order.
// Handlers may send, connect and disconnect (themselves included) while a delivery runs; the
// delivery positions on a stack keep every delivery in progress consistent with such changes.
#pragma once

#include "logic/actions/GameAction.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

namespace zorva::game::logic {

class GamePacketSender {
    struct Entry;
    using Entries = std::list<Entry>;

public:
    using Handler = std::function<void(GameAction&)>;

    // One registered handler. The serial tells a freed entry from a new one at its address.
    class Connection {
    public:
        int kind() const { return m_kind; }

    private:
        friend class GamePacketSender;
        Connection(int kind, Entries::iterator position, std::uint64_t serial)
            : m_kind(kind), m_position(position), m_serial(serial) {}

        int m_kind;
        Entries::iterator m_position;
        std::uint64_t m_serial; // 0: the null connection
    };

    // The handler that one delivery in progress calls next, or the end of its kind's list.
    struct DeliveryPosition {
        int kind;
        Entries::iterator position;
    };

    GamePacketSender();
    // Sends k_sender_going_away so that every attached client lets go, then drops what is still
    // connected.
    ~GamePacketSender();
    GamePacketSender(const GamePacketSender&) = delete;
    GamePacketSender& operator=(const GamePacketSender&) = delete;

    Connection connect(int kind, Handler handler);
    Connection null_connection(int kind);
    // A null or stale connection changes nothing.
    void disconnect(const Connection& connection);
    // Every handler receives this same action; an empty handler throws std::bad_function_call.
    void send_packet(GameAction& action);

    // Deliveries in progress.
    std::size_t delivery_depth() const { return m_stack.size(); }

private:
    struct Entry {
        Handler handler;
        std::uint64_t serial;
        int running = 0;       // calls of this handler in progress
        bool unlinked = false; // disconnected while running: waits in m_unlinked
    };

    void end_call_(Entries::iterator entry);

    std::array<Entries, k_game_action_kinds> m_lists;
    // Disconnected entries whose handler is still running; freed by the call that ends last.
    Entries m_unlinked;
    std::vector<DeliveryPosition> m_stack;
    std::uint64_t m_next_serial = 1;
    // Entries from this serial on are not called: those connected while the sender goes away.
    std::uint64_t m_serial_limit = UINT64_MAX;
};

} // namespace zorva::game::logic
