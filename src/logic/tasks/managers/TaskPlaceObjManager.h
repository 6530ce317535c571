// Carries one loose object (the moving one) to the place where another (the appear one) is to
// appear: the player picks the moving object up with the mouse, and a drop close enough to the
// place shows the appear object, announces the placement (k_obj_placed) and ends both the moving
// object and this manager; a drop elsewhere flies the object back to where it was taken. The
// level game makes one for each pair of a place-objects element that becomes current.
#pragma once

#include "logic/game/Obj.h"
#include "zorva/factory/StreamName.h"

#include <memory>

namespace zorva::game::logic {

class MaterialObj;

class TaskPlaceObjManager : public Obj {
public:
    struct Impl;

    TaskPlaceObjManager();
    TaskPlaceObjManager(std::weak_ptr<MaterialObj> obj_moving,
                        std::weak_ptr<MaterialObj> obj_appear);
    // Refers to the same two objects, with a carrying state of its own that starts idle.
    TaskPlaceObjManager(const TaskPlaceObjManager& other);
    TaskPlaceObjManager& operator=(const TaskPlaceObjManager&) = delete;
    ~TaskPlaceObjManager() override;

    // The base part, version 0, then both objects as weak references. Nothing of the carrying
    // is kept: a read manager starts idle and sets itself up again.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    const std::weak_ptr<MaterialObj>& obj_moving() const;
    const std::weak_ptr<MaterialObj>& obj_appear() const;
    bool obj_catched() const;
    // The object flies back after a drop away from its place.
    bool obj_returning() const;

    // Before the game is written: a carried or returning object goes back to where it was
    // taken and the catch ends, so that no saved object stays above the level, away from home.
    void put_back_obj();

protected:
    void on_update(float frame_time) override;
    // Sends the true values of k_game_input, k_hold_tooltips and k_hold_tutor_lessons still owed,
    // so the screen's counters come down.
    void on_remove() override;
    void on_game_set() override;

private:
    std::unique_ptr<Impl> m;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskPlaceObjManager,
                  "class zorva::game::logic::TaskPlaceObjManager");
