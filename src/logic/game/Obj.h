// The base of every run-time object a level game owns, updates and saves. It ties the object to
// its game through one back pointer and gives the game its moments to call in: joining, every
// frame, leaving, and after a saved game was read.
#pragma once

#include "zorva/io/streams/Object.h"

namespace zorva::game::logic {

class Game;

class Obj : public zorva::io::Object {
public:
    Obj() = default;
    Obj(const Obj&) = default;
    Obj& operator=(const Obj&) = default;
    ~Obj() override = default;

    // The base part is one version byte, 0; derived classes write theirs after it.
    void write(zorva::io::OStream& stream) const override;
    // Any version byte is accepted; the game is set again by its owner afterwards.
    void read(zorva::io::IStream& stream) override;

    Game* game() const { return m_game; }
    // Joins the game: on_game_set, then on_init.
    void init(Game* game);
    // After a saved game was read: on_game_set when the game changes, then always on_loaded.
    void set_game(Game* game);
    // Leaves the game: on_remove, then no game.
    void detach();
    void update(float frame_time) { on_update(frame_time); }

protected:
    virtual void on_update(float /*frame_time*/) {}
    virtual void on_init() {}
    virtual void on_remove() {}
    virtual void on_loaded() {}
    virtual void on_game_set() {}

    Game* m_game = nullptr; // the owning game; not owned
};

} // namespace zorva::game::logic
