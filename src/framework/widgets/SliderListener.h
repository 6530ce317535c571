// What a slider tells the object that listens to it: its id and the value from 0 to 1. The
// application layer's slide bar listens through it.
#pragma once

namespace Lumo {

class SliderListener {
public:
    virtual ~SliderListener() = default;

    virtual void slider_value(int id, double value) = 0;
};

} // namespace Lumo
