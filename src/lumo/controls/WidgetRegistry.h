// The skinned framework widgets (edit boxes, list boxes, slide bars) are reached from the
// framework's listener calls by widget id: one registry per kind maps the ids it issued to the
// live widgets and keeps the one adapter object all widgets of the kind share as listener.
// Ids start at 1 and are never reused, so a late call for a destroyed widget finds nothing.
#pragma once

#include <initializer_list>
#include <map>
#include <string>

namespace Lumo {
class Widget;
}

namespace zorva::lumo {

class Skin;

template <class Box, class Adapter>
class WidgetRegistry {
public:
    int issue_id() { return ++m_last_id; }
    void enter(int id, Box* box) { m_boxes[id] = box; }
    void remove(int id) { m_boxes.erase(id); }
    // Null for an id that is not registered.
    Box* find(int id) const {
        auto found = m_boxes.find(id);
        return found != m_boxes.end() ? found->second : nullptr;
    }
    Adapter* adapter() { return &m_adapter; }

private:
    int m_last_id = 0;
    std::map<int, Box*> m_boxes;
    Adapter m_adapter;
};

// The colour entries a skinned widget reads from its path: entries 0 (background) and 1
// (border) start transparent and take "<path>/background" and "<path>/border" only without a
// background image; each of the further nodes sets its entry when it has a colour.
struct SkinColorEntry {
    const char* node; // below the widget's path, with its leading "/"
    int index;
};
void read_skin_colors(Skin& skin, Lumo::Widget& widget, const std::string& path, bool has_image,
                      std::initializer_list<SkinColorEntry> entries);

} // namespace zorva::lumo
