// What a list widget tells the object that listens to it, with the list's id: clicks on a row,
// the list leaving the widget tree, and the highlighted row following the mouse.
#pragma once

namespace Lumo {

class ListListener {
public:
    virtual ~ListListener() = default;

    virtual void list_clicked(int /*id*/, int /*index*/, int /*click_count*/) {}
    virtual void list_closed(int /*id*/) {}
    virtual void list_highlight_changed(int /*id*/, int /*old_index*/, int /*new_index*/) {}
};

} // namespace Lumo
