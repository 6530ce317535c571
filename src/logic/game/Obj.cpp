/*
 * Carries out an object's joining, loading and leaving, ordering the hooks around changes of the
 * game pointer.
 */
#include "logic/game/Obj.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

#include <cstdint>

namespace zorva::game::logic {

namespace {
constexpr std::uint8_t k_obj_version = 0;
} // namespace

void Obj::write(zorva::io::OStream& stream) const {
    stream << k_obj_version;
}

void Obj::read(zorva::io::IStream& stream) {
    // Forgetting the old game makes the next set_game() see a change and run on_game_set().
    m_game = nullptr;
    std::uint8_t version = 0;
    stream >> version;
}

void Obj::init(Game* game) {
    ZORVA_EXPECT(!m_game && game);
    m_game = game;
    on_game_set();
    on_init();
}

void Obj::set_game(Game* game) {
    if (game != m_game) {
        m_game = game;
        on_game_set();
    }
    on_loaded();
}

void Obj::detach() {
    // Runs while the game is still set, so the hook can use it.
    on_remove();
    m_game = nullptr;
}

} // namespace zorva::game::logic
