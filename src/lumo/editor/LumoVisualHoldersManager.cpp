#include "lumo/editor/LumoVisualHoldersManager.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "lumo/properties/PropertyWindow.h"
#include "lumo/properties/RectanglePropertyHolder.h"
#include "zorva/math/Box2.h"

#include "platform/win32/keys.h"
#include "platform/win32/window.h"

#include <algorithm>
#include <map>

namespace zorva::lumo {

namespace {

LumoVisualHoldersManager* g_instance = nullptr;

bool key_down_(int key) {
    return (win::GetKeyState(key) & 0x8000) != 0;
}

bool contains_(const std::vector<properties::Properties*>& sets, properties::Properties* set) {
    return std::find(sets.begin(), sets.end(), set) != sets.end();
}

// The manager's widget: it hands its input and drawing to the manager.
class Canvas_ : public Lumo::Widget {
public:
    explicit Canvas_(LumoVisualHoldersManager& manager) : m_manager(manager) {
        m_has_transparencies = true; // the screen below shows through
    }

    void update() override { mark_dirty(); } // holders move without telling the canvas
    void draw(Lumo::Graphics* g) override { m_manager.draw(*g); }
    void mouse_down(int x, int y, int button, int) override {
        m_manager.on_mouse_down(x, y, button);
    }
    void key_down(int key) override { m_manager.on_key_down(key); }
    void key_up(int key) override { m_manager.on_key_up(key); }
    void key_char(wchar_t ch) override { m_manager.on_char(ch); }

private:
    LumoVisualHoldersManager& m_manager;
};

} // namespace

const Lumo::Color LumoVisualHoldersManager::k_frame_color{64, 224, 64, 255};
const Lumo::Color LumoVisualHoldersManager::k_selected_color{255, 64, 64, 255};

using Listeners = std::vector<std::shared_ptr<LumoVisualHoldersEventListener>>;

struct LumoVisualHoldersManager::Impl_ {
    explicit Impl_(LumoVisualHoldersManager& manager) : canvas(manager) {}

    Canvas_ canvas;
    bool active = false;
    std::vector<RectanglePropertyHolder*> holders; // drawn in this order, the last on top
    std::map<RectanglePropertyHolder*, Listeners> listeners;
    std::vector<properties::Properties*> selection; // the selected holders' sets
};

LumoVisualHoldersManager::LumoVisualHoldersManager() : m_impl(std::make_unique<Impl_>(*this)) {}

LumoVisualHoldersManager::~LumoVisualHoldersManager() {
    deactivate();
    if (g_instance == this)
        g_instance = nullptr;
}

void LumoVisualHoldersManager::set_instance(LumoVisualHoldersManager* manager) {
    g_instance = manager;
}

LumoVisualHoldersManager* LumoVisualHoldersManager::instance() {
    return g_instance;
}

bool LumoVisualHoldersManager::instance_active() {
    return g_instance && g_instance->is_active();
}

bool LumoVisualHoldersManager::is_active() const {
    return m_impl->active;
}

void LumoVisualHoldersManager::activate() {
    if (m_impl->active)
        return;
    Lumo::WidgetManager* widgets = Lumo::g_app ? Lumo::g_app->m_widget_manager : nullptr;
    if (widgets) {
        m_impl->canvas.resize(0, 0, Lumo::g_app->m_width, Lumo::g_app->m_height);
        widgets->add_widget(&m_impl->canvas);
        widgets->set_focus(&m_impl->canvas);
    }
    m_impl->active = true;
}

void LumoVisualHoldersManager::deactivate() {
    if (!m_impl->active)
        return;
    Lumo::WidgetManager* widgets = Lumo::g_app ? Lumo::g_app->m_widget_manager : nullptr;
    if (widgets && widgets->has_widget(&m_impl->canvas))
        widgets->remove_widget(&m_impl->canvas);
    m_impl->active = false;
}

void LumoVisualHoldersManager::register_holder(RectanglePropertyHolder* holder) {
    std::erase(m_impl->holders, holder);
    m_impl->holders.push_back(holder);
}

void LumoVisualHoldersManager::unregister_holder(RectanglePropertyHolder* holder) {
    std::erase(m_impl->holders, holder);
    m_impl->listeners.erase(holder);
    if (holder->properties())
        std::erase(m_impl->selection, holder->properties());
}

const std::vector<RectanglePropertyHolder*>& LumoVisualHoldersManager::holders() const {
    return m_impl->holders;
}

void LumoVisualHoldersManager::add_listener(
    RectanglePropertyHolder* holder, std::shared_ptr<LumoVisualHoldersEventListener> listener) {
    listener->set_control_down(key_down_(win::VK_CONTROL));
    m_impl->listeners[holder].push_back(std::move(listener));
}

const std::vector<properties::Properties*>& LumoVisualHoldersManager::selected_sets() const {
    return m_impl->selection;
}

template <class Call>
void LumoVisualHoldersManager::for_listeners_of_(const std::vector<properties::Properties*>& sets,
                                                 Call call) {
    // Copied: a listener may register or drop holders while it runs.
    for (RectanglePropertyHolder* holder : std::vector<RectanglePropertyHolder*>(m_impl->holders)) {
        if (!holder->properties() || !contains_(sets, holder->properties()))
            continue;
        auto found = m_impl->listeners.find(holder);
        if (found == m_impl->listeners.end())
            continue;
        for (const auto& listener : Listeners(found->second))
            call(*listener, holder);
    }
}

void LumoVisualHoldersManager::change_selection_(std::vector<properties::Properties*> selection) {
    if (selection == m_impl->selection)
        return;
    std::vector<properties::Properties*> before = m_impl->selection;
    for_listeners_of_(before,
                      [](LumoVisualHoldersEventListener& listener,
                         RectanglePropertyHolder* holder) { listener.on_deselected(holder); });
    m_impl->selection = std::move(selection);
    for_listeners_of_(m_impl->selection,
                      [](LumoVisualHoldersEventListener& listener,
                         RectanglePropertyHolder* holder) { listener.on_selected(holder); });
}

RectanglePropertyHolder* LumoVisualHoldersManager::holder_at_(int x, int y) {
    for (auto at = m_impl->holders.rbegin(); at != m_impl->holders.rend(); ++at) {
        RectanglePropertyHolder* holder = *at;
        if (holder->properties() && holder->is_shown() &&
            math::Box2<int>(holder->screen_position(), holder->dimensions()).contains({x, y}))
            return holder;
    }
    return nullptr;
}

void LumoVisualHoldersManager::on_mouse_down(int x, int y, int button) {
    if (button != 0)
        return;
    PropertyWindow& window = property_window();
    std::vector<properties::Properties*> selection = m_impl->selection;
    if (RectanglePropertyHolder* holder = holder_at_(x, y)) {
        properties::Properties* set = holder->properties();
        if (key_down_(win::VK_CONTROL)) {
            window.add_sets(set);
            if (!contains_(selection, set))
                selection.push_back(set);
        } else {
            window.select_sets(set);
            math::Point2<int> at = holder->screen_position();
            if (Lumo::g_app && Lumo::g_app->m_widget_manager)
                Lumo::g_app->m_widget_manager->manager_to_screen(at.x, at.y);
            window.edit_sets(set, at.x, at.y);
            selection = {set};
        }
    } else {
        window.clear_selection();
        selection.clear();
    }
    std::vector<properties::Properties*> followed;
    if (window.selected_sets(followed))
        selection = std::move(followed);
    change_selection_(std::move(selection));
}

void LumoVisualHoldersManager::on_key_down(int key) {
    const bool shift = key_down_(win::VK_SHIFT);
    for (auto& [holder, listeners] : m_impl->listeners)
        for (const auto& listener : listeners) {
            listener->set_shift_down(shift);
            if (key == win::VK_CONTROL)
                listener->set_control_down(true);
        }
    for_listeners_of_(m_impl->selection, [key](LumoVisualHoldersEventListener& listener,
                                               RectanglePropertyHolder* holder) {
        listener.on_key_down(holder, key);
    });
}

void LumoVisualHoldersManager::on_key_up(int key) {
    if (key != win::VK_CONTROL)
        return;
    for (auto& [holder, listeners] : m_impl->listeners)
        for (const auto& listener : listeners)
            listener->set_control_down(false);
}

void LumoVisualHoldersManager::on_char(wchar_t ch) {
    for_listeners_of_(m_impl->selection,
                      [ch](LumoVisualHoldersEventListener& listener,
                           RectanglePropertyHolder* holder) { listener.on_char(holder, ch); });
}

void LumoVisualHoldersManager::draw(Lumo::Graphics& g) {
    const Lumo::Color saved = g.get_color();
    for (RectanglePropertyHolder* holder : m_impl->holders) {
        if (!holder->is_shown())
            continue;
        const math::Point2<int> at = holder->screen_position();
        const math::Dimensions2<int> size = holder->dimensions();
        const bool selected =
            holder->properties() && contains_(m_impl->selection, holder->properties());
        g.set_color(selected ? k_selected_color : k_frame_color);
        // The outline covers one pixel more than it is given each way.
        g.draw_rect(at.x, at.y, size.width - 1, size.height - 1);
    }
    g.set_color(saved);
}

Lumo::Widget* LumoVisualHoldersManager::widget() {
    return &m_impl->canvas;
}

} // namespace zorva::lumo
