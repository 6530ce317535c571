/*
 * Connects the framework's slider, which reports a change by widget id, with the Slidebar behind
 * that id. The bars share one registry: a bar takes its id and adapter from it, enters itself
 * under the id, and removes the entry when destroyed. On a change the listener looks the bar up
 * and calls its callback. The framework's side works in fractions, the callers' side in percent.
 */
#include "lumo/controls/Slidebar.h"

#include "lumo/controls/WidgetRegistry.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::lumo {

namespace {

WidgetRegistry<Slidebar, impl::Listener>& slidebar_registry() {
    static WidgetRegistry<Slidebar, impl::Listener> registry;
    return registry;
}

// The cast drops the fraction: 0.756 becomes 75.
int percent_of(double value) {
    return static_cast<int>(value * 100.0);
}

} // namespace

struct Slidebar::Impl_ {
    std::string skin_path;
    std::function<void(int)> value_changed;
    Lumo::WidgetContainer* parent;
};

namespace impl {

void Listener::slider_value(int id, double value) {
    Slidebar* bar = slidebar_registry().find(id);
    if (bar && bar->m_impl->value_changed)
        bar->m_impl->value_changed(percent_of(value));
}

} // namespace impl

Slidebar::Slidebar(Lumo::WidgetContainer* parent, const std::string& skin_path)
    : Slidebar(parent, skin_path, skin().image(skin_path + "/thumb")) {}

Slidebar::Slidebar(Lumo::WidgetContainer* parent, const std::string& skin_path, Lumo::Image* thumb)
    : Lumo::Slider(skin().find_image(skin_path + "/track"), thumb, slidebar_registry().issue_id(),
                   slidebar_registry().adapter()),
      m_impl(std::make_unique<Impl_>()) {
    slidebar_registry().enter(m_id, this);
    m_impl->skin_path = skin_path;
    m_impl->parent = parent;
    Skin& s = skin();
    const math::Point2<int> at = s.position(skin_path);
    const math::Dimensions2<int> size = s.dimensions(skin_path);
    resize(at.x, at.y, size.width, size.height);
    if (parent)
        parent->add_widget(this);
}

Slidebar::~Slidebar() {
    // The id goes first, so a change reported from here on finds no bar and is ignored.
    slidebar_registry().remove(m_id);
    if (m_impl->parent)
        m_impl->parent->remove_widget(this);
}

void Slidebar::set_value(int percent) {
    Lumo::Slider::set_value(percent / 100.0);
}

int Slidebar::value() const {
    return percent_of(m_value);
}

void Slidebar::set_value_changed_callback(std::function<void(int)> callback) {
    m_impl->value_changed = std::move(callback);
}

} // namespace zorva::lumo
