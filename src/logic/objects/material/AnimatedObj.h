// A level object whose click plays an animation and which may leave a new object behind, right
// above itself, when the animation ends. It works through a cycle of steps; a limitation can
// keep it from starting while the object the previous step made is still there.
#pragma once

#include "logic/objdata/objects/AnimatedObjData.h"
#include "logic/objects/material/MaterialObj.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zorva::game::logic {

class AnimatedObj : public MaterialObj {
public:
    // What one step has made, over the object's whole life.
    struct Created {
        std::weak_ptr<MaterialObj> obj; // the object made last by the step
        std::int32_t count = 0;         // how many it made; only grows
    };

    AnimatedObj() = default;
    // The material part's copy and every field, for the factory.
    AnimatedObj(const AnimatedObj& other) = default;
    AnimatedObj& operator=(const AnimatedObj&) = delete;

    // The material record, a version byte, the variant, the steps, the created objects, the
    // play state.
    void write(io::OStream& stream) const override;
    // The created list always ends up with one entry per step, whatever the record held.
    void read(io::IStream& stream) override;

    // The data's steps with their index; called by the creator right after construction.
    void set_states(const AnimatedObjStates& states);
    // Never without steps or without the step's animation.
    bool can_start() const;

    bool on_click() override;
    Positions positions() const override;
    void for_each_position(const std::function<void(Position&)>& func) override;
    BasicStrDup presentation_variant() const override { return m_presentation_variant; }

    const AnimatedObjStates& states() const { return m_states; }
    const std::vector<Created>& created() const { return m_created; }
    bool playing() const { return m_playing; }
    float end_time() const { return m_end_time; }
    ObjNewLimitation limitation() const { return m_limitation; }

protected:
    // Ends the animation by game time, makes the step's object and moves to the next step.
    void on_update(float frame_time) override;
    // The material part's, then the current step's presentation.
    void on_init() override;

private:
    // The index of the current step; false when there is none.
    bool step_index_(std::size_t& index) const;
    void make_new_obj_(const AnimatedObjState& step, Created& created);

    BasicStrDup m_presentation_variant;
    AnimatedObjStates m_states;
    std::vector<Created> m_created; // one per step
    bool m_playing = false;
    float m_end_time = 0;
    ObjNewLimitation m_limitation = ObjNewLimitation::none;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::AnimatedObj, "class zorva::game::logic::AnimatedObj");
