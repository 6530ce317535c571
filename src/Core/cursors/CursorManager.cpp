/*
 * Reads the cursor descriptions of the common skin into a map by id and decides each frame which
 * picture stands for the mouse. init fills the map, set_cursor picks the current id, and
 * description_drawn_ chooses between that id and the framework's own cursor number, for update and
 * draw_at alike. The custom and visible flags together govern the system pointer, which is
 * switched on while visible is set and custom is not. update stores the mouse position that draw
 * uses, so it goes first in a frame.
 */
#include "Core/cursors/CursorManager.h"

#include "Core/fixed_texts.h"
#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lib/converters/cursor_names.h"
#include "lib/drawing/system_cursor.h"
#include "lib/images/ImagesCache.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/win32/cursor.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

#include <map>

namespace zorva::game {

namespace {

lumo::ConfigValueReadOnly<bool> g_cheating("debug/@cheating", false); // read by nothing yet
lumo::ConfigValueReadOnly<bool> g_cursor_pos("debug/@cursor_pos", false);

// The designers' messages, in code page 1251.
// "Не загрузились ресурсы для курсора: id = "
constexpr const char* k_resources_not_loaded =
    "\xCD\xE5 \xE7\xE0\xE3\xF0\xF3\xE7\xE8\xEB\xE8\xF1\xFC \xF0\xE5\xF1\xF3\xF0\xF1\xFB "
    "\xE4\xEB\xFF "
    "\xEA\xF3\xF0\xF1\xEE\xF0\xE0: id = ";
// "Не найдено описание курсора с id = "
constexpr const char* k_description_not_found =
    "\xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED\xEE \xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5 "
    "\xEA\xF3\xF0\xF1\xEE\xF0\xE0 \xF1 id = ";
// "Нет CursorData для cursor_id = "
constexpr const char* k_no_cursor_data = "\xCD\xE5\xF2 CursorData \xE4\xEB\xFF cursor_id = ";

constexpr const char* k_cursor_images_folder = "data/gui/cursors/";

// The framework's application; reported when there is none (during start-up, in tests), where
// the callers take the cursor number as 0 and call nothing.
Lumo::LumoAppBase* application_() {
    ZORVA_EXPECT_MSG(Lumo::g_app, "g_app");
    return Lumo::g_app;
}

} // namespace

struct CursorManager::Private {
    // Declared before the map, so on destruction it goes after the map has let go of the drawers
    // loaded through it.
    lib::ImagesCache images_cache; // the pictures of the descriptions
    std::map<std::string, std::shared_ptr<CursorData>> descriptions; // by id
    bool custom = false; // the game draws the cursor itself
    bool visible = true;
    // Set only to an id that has a description and cleared together with the map, so a non-empty
    // one can be found there.
    std::string current_id;
    math::Point2<int> position; // the last mouse position given to update
    std::int32_t alpha = 255;
};

CursorManager::CursorManager() : m_private(std::make_unique<Private>()) {}

// Defined here because the unique_ptr can delete Private only where the struct is complete.
CursorManager::~CursorManager() = default;

void CursorManager::init() {
    ProfileScope scope("CursorManager::init()");
    Private& m = *m_private;
    m.current_id.clear();
    m.descriptions.clear();
    lumo::Skin& skin = lumo::skin_common();
    // The numbering must have no gap: with cursor_0, cursor_1 and cursor_3 in the skin, reading
    // stops at 2 and cursor_3 is left out.
    for (int n = 0;; ++n) {
        const std::string path =
            std::string(core::k_cursors_skin_path) + "/cursor_" + to_string_int(n);
        if (!skin.attribute_exist(path, "id"))
            break;
        auto data = std::make_shared<CursorData>();
        data->id = skin.string_value(path, "id", "");
        data->lumo_cursor = skin.int_value_or_default(path, "lumo_cursor", 0);
        const std::string image_path =
            k_cursor_images_folder + skin.string_value(path, "image_fname", "");
        // A failed picture is reported but its description is kept, so the id can still be set.
        if (!data->drawer.load(image_path, &m.images_cache, false))
            ZORVA_EXPECT_MSG(false, k_resources_not_loaded + data->id);
        // Without an "offset" the hot spot is the middle of one cel: a cel of 32 by 48 gives (16,
        // 24).
        if (skin.attribute_exist(path, "offset"))
            data->offset = skin.offset(path);
        else if (const auto& image = data->drawer.image())
            data->offset =
                math::Point2<int>(image->get_cel_width() / 2, image->get_cel_height() / 2);
        // A repeated id replaces the earlier description.
        m.descriptions[data->id] = data;
    }
    // Comes after the loop, since set_cursor refuses an id that is not in the map.
    set_cursor_by_index(0);
}

// ShowCursor in Windows moves a counter up or down instead of setting a state, so each call must
// be matched by its opposite. Hence an unchanged flag returns early and a hidden pointer is left
// alone. For example, hide() with custom off lowers the counter once, set_custom(true) and show()
// then leave it, and set_custom(false) raises it once.
void CursorManager::set_custom(bool on) {
    Private& m = *m_private;
    if (on == m.custom)
        return;
    m.custom = on;
    if (m.visible)
        win::ShowCursor(on ? win::FALSE : win::TRUE);
}

void CursorManager::set_cursor(const std::string& id) {
    ProfileScope scope("CursorManager::set_cursor()");
    Private& m = *m_private;
    auto found = m.descriptions.find(id);
    if (found == m.descriptions.end() || !found->second) {
        ZORVA_EXPECT_MSG(false, k_description_not_found + id);
        return;
    }
    m.current_id = id;
    // With custom on, only the id changes and the framework's number stays as it was.
    if (m.custom)
        return;
    if (Lumo::LumoAppBase* app = application_();
        app && app->get_cursor() != found->second->lumo_cursor)
        app->set_cursor(found->second->lumo_cursor);
}

void CursorManager::set_cursor_by_index(int type) {
    set_cursor(lib::cursor_type_to_string(type));
}

std::string CursorManager::current_id() const {
    return m_private->current_id;
}

// Asks about the current id alone, not about the description standing for the framework's number,
// which draw_at prefers.
bool CursorManager::can_draw() const {
    auto found = m_private->descriptions.find(m_private->current_id);
    if (found == m_private->descriptions.end() || !found->second)
        return false;
    const lib::UniversalDrawer& drawer = found->second->drawer;
    return drawer.image() || drawer.animation_render();
}

void CursorManager::show() {
    Private& m = *m_private;
    // A second show in a row is reported and must not reach ShowCursor, or the counter would need
    // two hides; hide mirrors this.
    if (m.visible) {
        ZORVA_EXPECT(!m.visible);
        return;
    }
    m.visible = true;
    // With custom on the system pointer is already off, and the flag alone tells draw what to do.
    if (!m.custom)
        win::ShowCursor(win::TRUE);
}

void CursorManager::hide() {
    Private& m = *m_private;
    if (!m.visible) {
        ZORVA_EXPECT(m.visible);
        return;
    }
    m.visible = false;
    if (!m.custom)
        win::ShowCursor(win::FALSE);
}

bool CursorManager::is_visible() const {
    return m_private->visible;
}

void CursorManager::set_alpha(std::int32_t alpha) {
    m_private->alpha = alpha;
}

std::int32_t CursorManager::alpha() const {
    return m_private->alpha;
}

std::shared_ptr<CursorData> CursorManager::find_drawn_(const std::string& id) const {
    // An empty id, as before any cursor is set, gives null without a report.
    if (id.empty())
        return nullptr;
    auto found = m_private->descriptions.find(id);
    if (found != m_private->descriptions.end() && found->second)
        return found->second;
    ZORVA_EXPECT_MSG(false, k_no_cursor_data + ("\"" + id + "\""));
    return nullptr;
}

std::shared_ptr<CursorData> CursorManager::description_drawn_() const {
    const Lumo::LumoAppBase* app = application_();
    const int number = app ? app->get_cursor() : 0;
    std::shared_ptr<CursorData> data;
    // Number 0, also used when there is no application, goes straight to the current id. Another
    // number is turned into a cursor type and then an id; if that id has no description, the
    // current one is used instead.
    if (number != 0)
        data = find_drawn_(lib::cursor_type_to_string(lib::system_cursor_of(number)));
    if (!data)
        data = find_drawn_(m_private->current_id);
    return data;
}

void CursorManager::update(float dt, const math::Point2<int>& mouse_position) {
    m_private->position = mouse_position;
    if (std::shared_ptr<CursorData> data = description_drawn_())
        data->drawer.update(dt);
}

// Does not look at the custom and visible flags; draw checks them before calling.
void CursorManager::draw_at(Lumo::Graphics& graphics, const math::Point2<int>& position) {
    std::shared_ptr<CursorData> data = description_drawn_();
    if (!data)
        return;
    data->drawer.set_color(Lumo::Color(255, 255, 255, m_private->alpha));
    // Puts the hot spot on the position: (100, 80) with an offset of (16, 24) places the picture
    // at (84, 56).
    data->drawer.set_position(position - data->offset);
    data->drawer.draw(graphics);
}

void CursorManager::draw(Lumo::Graphics& graphics) {
    Private& m = *m_private;
    if (m.custom && m.visible)
        draw_at(graphics, m.position);
    // Independent of the check above, so the cross also appears while the cursor is hidden or
    // drawn by the system.
    if (g_cursor_pos.value()) {
        const math::Point2<int> p = m.position;
        graphics.set_color(Lumo::Color(0, 0, 0));
        graphics.draw_line(p.x - 5, p.y, p.x + 5, p.y);
        graphics.draw_line(p.x, p.y - 5, p.x, p.y + 5);
    }
}

// The descriptions are shared with the manager, not copied; after another init the caller holds
// ones the manager has dropped.
std::vector<std::shared_ptr<CursorData>> CursorManager::all_cursor_data() const {
    std::vector<std::shared_ptr<CursorData>> all;
    for (auto it = m_private->descriptions.begin(); it != m_private->descriptions.end(); ++it) {
        ZORVA_EXPECT(it->second);
        if (it->second)
            all.push_back(it->second);
    }
    return all;
}

} // namespace zorva::game
