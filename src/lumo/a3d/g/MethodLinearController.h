// A linear controller bound at compile time to one setter of one scene-object class: the
// material's alpha and diffuse colour, the morphing mesh's morph time, the camera's field of
// view. A target of another class (a controller in the wrong owner's list, as a damaged file
// can hold) is left alone.
#pragma once

#include "lumo/a3d/g/LinearController.h"
#include "zorva/log/LogChannel.h"

namespace zorva::g {

template <class Target, class T, void (Target::*Setter)(T)>
class MethodLinearController : public LinearController<T> {
public:
    MethodLinearController() = default;
    MethodLinearController(const MethodLinearController&) = default;

    void set_value(const T& value) override {
        Target* target = dynamic_cast<Target*>(this->target());
        ZORVA_EXPECT_MSG(target, "linear controller on a target of another class");
        if (target)
            (target->*Setter)(value);
    }
};

} // namespace zorva::g
