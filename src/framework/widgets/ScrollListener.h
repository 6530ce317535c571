// What a scroll bar tells the object that listens to it: its id and the new position. The list
// widget and the application layer's scroll controls listen to their bars through it.
#pragma once

namespace Lumo {

class ScrollListener {
public:
    virtual ~ScrollListener() = default;

    virtual void scroll_position(int id, double position) = 0;
};

} // namespace Lumo
