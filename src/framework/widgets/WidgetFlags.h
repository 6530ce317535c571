// The flag bits that decide what the tree walks do with a widget, the modifiers containers and
// modal widgets apply to them, and the record a walk carries down the tree.
#pragma once

namespace Lumo {

enum WidgetFlags : int {
    FLAG_UPDATE = 1,     // update_all calls update, update_f_all calls update_f
    FLAG_SELF_DIRTY = 2, // marks itself dirty at every update_all
    FLAG_DRAW = 4,       // draw_all calls draw
    FLAG_CLIP = 8,       // draw_all clips to the widget's rectangle
    FLAG_MOUSE = 16,     // the hit test may enter the widget
    FLAG_FOCUS = 32,     // may keep the focus while a modal widget is above it
};

class FlagModifier {
public:
    FlagModifier() = default;
    FlagModifier(int add, int remove) : m_add(add), m_remove(remove) {}

    int apply(int flags) const { return (flags | m_add) & ~m_remove; }

    bool operator==(const FlagModifier&) const = default;

    int m_add = 0;
    int m_remove = 0;
};

class WalkFlags {
public:
    // The flags in force: the normal ones above the base modal widget, else the below-modal ones.
    int effective() const { return m_above_modal ? m_normal_flags : m_below_modal_flags; }

    int m_normal_flags = 0;
    int m_below_modal_flags = 0;
    bool m_above_modal = true; // the walk has passed the base modal widget (or there is none)
};

} // namespace Lumo
