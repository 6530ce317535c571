#include "logic/actions/GamePacketSender.h"

#include "logic/actions/action_kinds.h"
#include "zorva/profile/ProfileScope.h"

#include <utility>

namespace zorva::game::logic {

namespace {
// Deep enough for the re-entrant deliveries of a game step, so that pushing allocates nothing.
constexpr std::size_t k_reserved_depth = 16;
} // namespace

GamePacketSender::GamePacketSender() {
    m_stack.reserve(k_reserved_depth);
}

GamePacketSender::~GamePacketSender() {
    m_serial_limit = m_next_serial;
    GameAction going_away(k_sender_going_away);
    send_packet(going_away);
}

GamePacketSender::Connection GamePacketSender::connect(int kind, Handler handler) {
    Entries& list = m_lists[kind];
    const std::uint64_t serial = m_next_serial++;
    list.push_back(Entry{std::move(handler), serial});
    return Connection(kind, std::prev(list.end()), serial);
}

GamePacketSender::Connection GamePacketSender::null_connection(int kind) {
    return Connection(kind, m_lists[kind].end(), 0);
}

void GamePacketSender::disconnect(const Connection& connection) {
    if (connection.m_serial == 0)
        return;
    Entries& list = m_lists[connection.m_kind];
    auto entry = list.begin();
    // The serial first: a stale connection's position names freed memory and is compared only
    // once the serial has shown that the entry still exists.
    while (entry != list.end() &&
           !(entry->serial == connection.m_serial && entry == connection.m_position))
        ++entry;
    if (entry == list.end())
        return;
    for (DeliveryPosition& delivery : m_stack)
        if (delivery.kind == connection.m_kind && delivery.position == entry)
            ++delivery.position;
    if (entry->running > 0) {
        // The handler is executing: keep its callable alive until that call returns.
        entry->unlinked = true;
        m_unlinked.splice(m_unlinked.end(), list, entry);
    } else {
        list.erase(entry);
    }
}

void GamePacketSender::end_call_(Entries::iterator entry) {
    if (--entry->running == 0 && entry->unlinked)
        m_unlinked.erase(entry);
}

void GamePacketSender::send_packet(GameAction& action) {
    ProfileScope scope("GamePacketSender::send_packet()");
    const int kind = action.type();
    Entries& list = m_lists[kind];
    m_stack.push_back(DeliveryPosition{kind, list.begin()});
    // A throwing handler must not leave its delivery's position for later deliveries to read.
    struct PopGuard {
        std::vector<DeliveryPosition>& stack;
        ~PopGuard() {
            if (!stack.empty())
                stack.pop_back();
        }
    } pop_guard{m_stack};

    for (;;) {
        // Read afresh: nested deliveries grow and shrink the stack, and may move storage.
        DeliveryPosition& top = m_stack.back();
        if (top.position == list.end())
            break;
        const auto entry = top.position;
        ++top.position;
        if (entry->serial >= m_serial_limit)
            continue;
        ++entry->running;
        struct CallGuard {
            GamePacketSender& sender;
            Entries::iterator entry;
            ~CallGuard() { sender.end_call_(entry); }
        } call_guard{*this, entry};
        entry->handler(action);
    }
}

} // namespace zorva::game::logic
