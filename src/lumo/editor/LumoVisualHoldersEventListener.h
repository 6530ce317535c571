// What a visual (a text spot) hears while its rectangle holder is selected in the visual holders
// manager: keys, characters and selection, with the Ctrl and Shift state the manager keeps up to
// date. The visual makes one and adds it for its holder with the manager's add_listener.
#pragma once

namespace zorva::lumo {

class RectanglePropertyHolder;

class LumoVisualHoldersEventListener {
public:
    // Keep the virtual operations in this order; all are empty here.
    virtual ~LumoVisualHoldersEventListener() = default;
    virtual void on_key_down(RectanglePropertyHolder*, int /*key_code*/) {}
    virtual void on_char(RectanglePropertyHolder*, wchar_t) {}
    virtual void on_selected(RectanglePropertyHolder*) {}
    virtual void on_deselected(RectanglePropertyHolder*) {}

    bool control_down() const { return m_control_down; }
    bool shift_down() const { return m_shift_down; }
    void set_control_down(bool down) { m_control_down = down; }
    void set_shift_down(bool down) { m_shift_down = down; }

private:
    bool m_control_down = false;
    bool m_shift_down = false;
};

} // namespace zorva::lumo
