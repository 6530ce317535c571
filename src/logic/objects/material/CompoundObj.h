// An object the player completes step by step: each click with the collected object the next
// step needs uses that object up and shows the step's presentation. Built by the level game for
// object data of the compound kind, which hands it the steps first.
#pragma once

#include "logic/objects/material/MaterialObj.h"
#include "zorva/factory/StreamName.h"

#include <vector>

namespace zorva::game::logic {

class CompoundObjData;

class CompoundObj : public MaterialObj {
public:
    struct Step {
        BasicStrDup item_obj_name; // the collected object the click needs
        BasicStrDup presentation;  // shown once the step is done
    };
    using Steps = std::vector<Step>;

    CompoundObj() = default;
    // The material part's copy and both fields, for the factory.
    CompoundObj(const CompoundObj& other) = default;
    CompoundObj& operator=(const CompoundObj&) = delete;

    // The material record, a version byte, the steps, the current compound presentation.
    void write(io::OStream& stream) const override;
    // A damaged step count reads only the steps that are there and fails the stream.
    void read(io::IStream& stream) override;

    // Uses up the collected object of the first step, if the player has one, and does the step.
    bool on_click() override;
    Positions positions() const override;
    void for_each_position(const std::function<void(Position&)>& func) override;
    // The presentation of the last step done, or the data's first one.
    BasicStrDup presentation_variant() const override;

    // The data's steps and its first presentation; called right after construction.
    void set_compound_data(const CompoundObjData& data);
    const Steps& steps() const { return m_steps; }
    // The next step to do; null when every step is done.
    const Step* first_step() const { return m_steps.empty() ? nullptr : &m_steps.front(); }

protected:
    // Shows the attach (or candle) cursor while the player holds what the next step needs.
    void on_update(float frame_time) override;

private:
    BasicStrDup m_presentation; // the current compound presentation
    Steps m_steps;              // still to do, in order
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::CompoundObj, "class zorva::game::logic::CompoundObj");
