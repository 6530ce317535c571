// The trophy room's shop panel and its slots.
#include "gui/menus/TrophyBuyScreen.h"
#include "gui/menus/TrophyScreen.h"

#include "Core/campaign/Chapters.h"
#include "Core/images/ShadowImagesCache.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "lib/converters/vector_strings.h"
#include "lib/drawing/text_images.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "platform/core/codepage.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>

namespace zorva::game::gui {

namespace {

// Builds the shop's slots from the skin, finds the unbought trophy each slot shows, and slides,
// draws and hit-tests the panel. A slot keeps only an index into its list; current_item moves that
// index past trophies found in the player's purchases, so buying needs no call into the panel.
// Slots with something left to show are packed into the first home places: at once by close_up_
// after a build, with a slide by update later. Slot boxes are relative to the panel, so drawing
// adds m_position and item_at subtracts it. Controls are hidden during a panel slide, and
// set_shown or set_hidden brings them back at its end.
const char* const k_shop_root = "menu/trophy-room";
const char* const k_panel_image = "data/Gui/trophy/buy_interface";
const char* const k_slot_background = "data/gui/trophy/slot_background";
const char* const k_icons_folder = "data/gui/trophy/icons/";
const char* const k_appear_sound = "data/sound/game/TrophyScreen/BuyInterface_start_appear";
const char* const k_disappear_sound = "data/sound/game/TrophyScreen/BuyInterface_start_disappear";
// Off the screen to the left, for a hideable panel that names no hidden place.
constexpr int k_default_hide_shift = 1024;

// The suffix must bring its own leading slash, as none is added here.
std::string shop_root_path_(const std::string& suffix) {
    return k_shop_root + suffix;
}

math::Point2<int> skin_vector_(const std::string& path, const char* attribute) {
    const lib::Vector2I read =
        lib::vector2i_from_string(lumo::skin_common().string_value(path, attribute, ""), true);
    return {read.x, read.y};
}

// Drops the fraction toward zero, so -12.7 becomes -12 and not -13.
math::Point2<int> truncated_(const math::Point2<float>& point) {
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

math::Point2<float> floats_(const math::Point2<int>& point) {
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

const lib::MotionParams k_slot_slide(100.0f, 100.0f, 100.0f);
const lib::MotionParams k_appear_slide(100.0f, 100.0f, 100.0f);
const lib::MotionParams k_disappear_slide(100.0f, 100.0f, 0.0f);

} // namespace

// --- Slot.

TrophyScreen::BuyInterface::Slot::Slot(BuyInterface& owner, int id) : m_owner(&owner), m_id(id) {}

// Defined here because the header only forward-declares the button class, and destroying its
// unique_ptr needs the full type.
TrophyScreen::BuyInterface::Slot::~Slot() = default;

math::Point2<float> TrophyScreen::BuyInterface::Slot::centre() const {
    return {(m_box[0] + m_box[2]) / 2.0f, (m_box[1] + m_box[3]) / 2.0f};
}

// The right and bottom edges are outside: a box from 10 to 110 takes x 109 but not 110, so two
// slots that touch never both claim a point.
bool TrophyScreen::BuyInterface::Slot::contains(const math::Point2<int>& point) const {
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    return m_box[0] <= x && x < m_box[2] && m_box[1] <= y && y < m_box[3];
}

// An index off either end counts as not bought. The loops that walk while bought_ holds rely on
// this to stop at -1 or at count().
bool TrophyScreen::BuyInterface::Slot::bought_(int index) const {
    if (index < 0 || index >= count())
        return false;
    return m_owner->is_trophy_bought(m_trophies[static_cast<std::size_t>(index)].key);
}

// Also stores the result in m_remembered, so a mere query can move the slot on. With three
// trophies, 1 remembered and 1 and 2 bought, the forward walk ends at 3, the backward one restarts
// from 1 and gives 0. With all three bought it gives 3, and later calls stay at 3.
int TrophyScreen::BuyInterface::Slot::current_item() {
    int index = m_remembered;
    while (bought_(index))
        ++index;
    if (index >= count()) {
        index = m_remembered;
        while (bought_(index))
            --index;
    }
    // Nothing unbought on either side: past the end, never -1, so that no caller reads before
    // the list.
    if (index < 0)
        index = count();
    m_remembered = index;
    return index;
}

// Unlike current_item it leaves m_remembered alone. A result of -1 or count() means that nothing
// unbought lies that way.
int TrophyScreen::BuyInterface::Slot::find_unbought(int start, int step) const {
    int index = start;
    while (bought_(index))
        index += step;
    return index;
}

// With nothing unbought to the left the index ends at 0 on a bought trophy. That is harmless to
// the display: the next current_item walks forward again, so with 0 bought and 1 on show, 1 stays
// on show.
void TrophyScreen::BuyInterface::Slot::scroll_left() {
    while (m_remembered != 0) {
        --m_remembered;
        if (!bought_(m_remembered))
            return;
    }
}

// Written as m_remembered + 1 < count() so that an empty list, or an index already past the end,
// does nothing.
void TrophyScreen::BuyInterface::Slot::scroll_right() {
    while (m_remembered + 1 < count()) {
        ++m_remembered;
        if (!bought_(m_remembered))
            return;
    }
}

// The searches start one step beside the remembered index. At index 0 the left search starts at
// -1, which bought_ refuses at once, so the left button is disabled.
void TrophyScreen::BuyInterface::Slot::update_buttons() {
    if (m_left)
        m_left->set_enabled(find_unbought(m_remembered - 1, -1) >= 0);
    if (m_right)
        m_right->set_enabled(find_unbought(m_remembered + 1, 1) < count());
}

void TrophyScreen::BuyInterface::Slot::draw_background(Lumo::Graphics& g, bool floats) const {
    const std::shared_ptr<Lumo::Image> background =
        m_owner->m_images->load_image(k_slot_background);
    const math::Point2<float> panel = m_owner->m_position;
    m_owner->draw_centred_(g, background.get(), panel + centre(), floats);
}

// Rebuilds the far edges from the old width and height, so moving a slot never changes its size.
void TrophyScreen::BuyInterface::Slot::move_box_to_(const math::Point2<float>& top_left) {
    const float width = m_box[2] - m_box[0];
    const float height = m_box[3] - m_box[1];
    m_box = {top_left.x, top_left.y, top_left.x + width, top_left.y + height};
}

// The offsets count from the slot's corner, so this must run again whenever the box is moved
// without the movers.
void TrophyScreen::BuyInterface::Slot::place_buttons_() {
    const math::Point2<int> corner = truncated_(top_left());
    if (m_left)
        m_left->set_position(corner + m_left_offset);
    if (m_right)
        m_right->set_position(corner + m_right_offset);
}

void TrophyScreen::BuyInterface::Slot::show_buttons_(bool shown) {
    for (lumo::ImageTextPushButton* button : {m_left.get(), m_right.get()})
        if (button)
            button->set_visible(shown);
}

// Called before the buttons are hidden, so that no mover is left running when the panel starts to
// slide.
void TrophyScreen::BuyInterface::Slot::finish_movers_() {
    for (ControlMover* mover : {&m_left_mover, &m_right_mover})
        if (mover->moving())
            mover->finish();
}

// --- The panel.

TrophyScreen::BuyInterface::BuyInterface(ScreenSystem& system, TrophyScreen& room,
                                         std::shared_ptr<core::CampaignPlayer> player,
                                         lumo::ImageTextPushButton& toggle)
    : m_system(&system), m_room(&room), m_player(std::move(player)), m_toggle(&toggle),
      m_images(std::make_unique<core::ShadowImagesCache>()) {
    // The handler keeps a bare pointer to this panel while the room owns the button, so the panel
    // has to live as long as the button can be activated.
    m_toggle->set_on_activated([this] { on_toggle(); });
    // Read before set_shown below moves the button: at this point it still stands at its own
    // place, which serves as the offset from the panel's corner.
    m_toggle_offset = m_toggle->position();
    lumo::Skin& common = lumo::skin_common();
    const std::string panel = shop_root_path_("/BuyInterface");
    // A skin that doesn't mention the attribute gets a hideable panel.
    m_hideable =
        !common.attribute_exist(panel, "hideable") || common.bool_value(panel, "hideable", true);
    if (m_hideable) {
        // The hidden x comes from the skin if named there, else from the panel picture: one 300
        // wide hides at -300, just past the left edge. The fixed shift is the last resort and is
        // logged.
        if (common.attribute_exist(panel, "position_hide_x")) {
            m_hidden.x = common.int_value(panel, "position_hide_x");
        } else if (const std::shared_ptr<Lumo::Image> image = m_images->load_image(k_panel_image)) {
            m_hidden.x = -image->get_cel_width();
        } else {
            m_hidden.x = m_shown.x - k_default_hide_shift;
            log_warning.message("trophy shop: neither \"position_hide_x\" nor ")
                << k_panel_image << ": hidden at x " << m_hidden.x << std::endl;
        }
    } else {
        m_toggle->disable();
        m_toggle->hide();
    }
    const std::string slot = panel + "/Slot";
    m_price_centre = skin_vector_(slot, "text_position_center");
    m_title_centre = skin_vector_(slot + "/title", "position_center");
    m_price_colour = common.color(slot + "/price");
    m_title_colour = common.color(slot + "/title");
    // The state and position must be set before refresh, because build_slots_ shows or hides the
    // new buttons by m_state. No slot exists yet, so set_shown touches only the toggle.
    set_shown();
    refresh();
}

// Out of line for the same reason as the slot's: the image cache is an incomplete type in the
// header.
TrophyScreen::BuyInterface::~BuyInterface() = default;

// Searches the player's list on every call and keeps no copy, which is why a new purchase shows up
// in the slots by itself. Without a player nothing counts as bought.
bool TrophyScreen::BuyInterface::is_trophy_bought(const core::TrophyKey& key) const {
    if (!m_player)
        return false;
    const std::vector<core::TrophyKey>& bought = m_player->trophies();
    return std::find(bought.begin(), bought.end(), key) != bought.end();
}

// Chapter 2 gives "menu/trophy-room/chapter2/items_sell", and -1 gives
// "menu/trophy-room/items_sell".
std::string TrophyScreen::BuyInterface::shop_path_(int chapter) const {
    if (chapter < 0)
        return shop_root_path_("/items_sell");
    return shop_root_path_("/chapter" + std::to_string(chapter) + "/items_sell");
}

// Without a player, progress or current chapter the shop is emptied. m_built_chapter keeps its old
// value then, but build_slots_ also checks for an empty list, so the same chapter can be built
// again later.
void TrophyScreen::BuyInterface::refresh() {
    core::CampaignProgressBase* progress = m_player ? m_player->progress().get() : nullptr;
    const core::ChapterDescriptor* chapter = progress ? progress->chapter_curr() : nullptr;
    if (!chapter) {
        m_slots.clear();
        return;
    }
    const int n = chapter->index;
    const bool own_shop = lumo::skin_common().attribute_exist(
        shop_root_path_("/chapter" + std::to_string(n)), "background");
    build_slots_(own_shop ? n : -1);
}

void TrophyScreen::BuyInterface::build_slots_(int chapter) {
    // Keeps the slots, with their remembered trophies, when the chapter is unchanged. Changes in
    // the player's purchases need no rebuild.
    if (!m_slots.empty() && chapter == m_built_chapter)
        return;
    m_built_chapter = chapter;
    m_slots.clear();
    lumo::Skin& common = lumo::skin_common();
    lumo::Skin& language = lumo::skin();
    const std::string shop = shop_path_(chapter);
    Lumo::Font* price_font = nullptr; // read with the first trophy
    Lumo::Font* title_font = common.font_at(shop_root_path_("/BuyInterface/Slot/title"));
    const std::string scrolling = shop_root_path_("/BuyInterface/Slot/items_scrolling");
    const bool scrolls = common.attribute_exist(scrolling, "enable") &&
                         common.bool_value(scrolling, "enable", false);
    // Numbering must have no gaps: with slot0, slot1 and slot3 in the skin, reading stops at the
    // missing slot2. This keeps a slot's id equal to its index in m_slots, which bought_items
    // depends on.
    for (int i = 0;; ++i) {
        const std::string slot_path = shop + "/slot" + std::to_string(i);
        if (!common.attribute_exist(slot_path, "pos") || !common.attribute_exist(slot_path, "size"))
            break;
        auto slot = std::make_shared<Slot>(*this, i);
        const math::Point2<int> pos = skin_vector_(slot_path, "pos");
        const math::Point2<int> size = skin_vector_(slot_path, "size");
        // The skin gives a place and a size, the box holds two corners: pos 10, 20 with size 100,
        // 80 becomes 10, 20, 110, 100.
        slot->m_box = {static_cast<float>(pos.x), static_cast<float>(pos.y),
                       static_cast<float>(pos.x + size.x), static_cast<float>(pos.y + size.y)};
        slot->m_home = slot->m_target = floats_(pos);
        const int width = static_cast<int>(slot->m_box[2] - slot->m_box[0]);
        for (int j = 0;; ++j) {
            Trophy trophy;
            // The key is the trophy's place in the skin, and purchases are matched by it.
            // Reordering slots or trophies there would make a player's stored keys point at other
            // trophies.
            trophy.key = {chapter, i, j};
            if (!trophy.load(slot_path + "/trophy" + std::to_string(j)))
                break;
            // The skin's font error, with the font's path, is the designer's to see.
            if (!price_font)
                price_font = language.font(shop_root_path_("/BuyInterface/price/font"));
            // Pushed together with the trophy below, so that one index serves both lists; draw
            // picks the price picture by the trophy's index.
            slot->m_price_images.push_back(lib::render_text_image(
                std::to_wstring(trophy.price), price_font, m_price_colour, width, false));
            slot->m_trophies.push_back(std::move(trophy));
        }
        if (language.text_exist(slot_path + "/title"))
            slot->m_title = lib::render_text_image(language.text(slot_path + "/title"), title_font,
                                                   m_title_colour, width, false);
        if (scrolls) {
            // A bare pointer is enough, since the slot owns both buttons and they go when it goes.
            // A shared_ptr in the handlers would make the slot keep itself alive.
            Slot* raw = slot.get();
            slot->m_left = std::make_unique<lumo::ImageTextPushButton>(&m_room->control(),
                                                                       scrolling + "/left");
            slot->m_right = std::make_unique<lumo::ImageTextPushButton>(&m_room->control(),
                                                                        scrolling + "/right");
            slot->m_left->set_on_activated([raw] { raw->scroll_left(); });
            slot->m_right->set_on_activated([raw] { raw->scroll_right(); });
            // Taken before close_up_ places the buttons, while their positions are still the
            // skin's offsets.
            slot->m_left_offset = slot->m_left->position();
            slot->m_right_offset = slot->m_right->position();
        }
        m_slots.push_back(std::move(slot));
    }
    close_up_();
    if (m_state == k_shown)
        show_controls_();
    else
        hide_controls_();
    // hide_controls_ has just hidden the toggle too, and a hidden panel needs it to be called
    // back.
    if (m_state == k_hidden)
        m_toggle->set_visible(true);
}

// Gives each slot the next free home and moves on only past slots with something to show. If slot
// 0 is sold out, slot 1 takes home 0 and slot 2 takes home 1, while slot 0 stays at home 0 unseen.
// h grows at most once per slot, so it never passes the current slot's index.
void TrophyScreen::BuyInterface::close_up_() {
    std::size_t h = 0;
    for (const std::shared_ptr<Slot>& s : m_slots) {
        const math::Point2<float> home = m_slots[h]->m_home;
        if (s->m_target != home) {
            // The target is set along with the box, so the next update finds the slot already in
            // place and starts no slide.
            s->m_target = home;
            s->move_box_to_(home);
        }
        s->place_buttons_();
        if (s->current_item() < s->count())
            ++h;
    }
}

TrophyScreen::BuyInterface::Slot& TrophyScreen::BuyInterface::slot_by_id(int id) {
    for (const std::shared_ptr<Slot>& slot : m_slots)
        if (slot->id() == id)
            return *slot;
    // Kept until exit: callers may hold it past this panel.
    static const std::shared_ptr<Slot> placeholder = std::make_shared<Slot>(*this, -1);
    log_warning.message(win::utf8_to_cp1251("Нет слота с id = ")) << id << std::endl;
    return *placeholder;
}

void TrophyScreen::BuyInterface::set_toggle_looks_(const char* look) {
    lumo::Skin& language = lumo::skin();
    const char* const states[] = {"/normal", "/active", "/selected"};
    // The order of the names is the button's state numbering, and draw takes state 0, the normal
    // look, for the sliding toggle. A missing picture leaves that state as it was.
    for (int state = 0; state < 3; ++state)
        if (Lumo::Image* image = language.find_image(shop_root_path_("/") + look + states[state]))
            m_toggle->set_state_image(image, state);
}

void TrophyScreen::BuyInterface::show_controls_() {
    m_toggle->set_visible(true);
    // Sold-out slots are passed over here, and update hides their buttons.
    for (const std::shared_ptr<Slot>& slot : m_slots)
        if (slot->current_item() < slot->count())
            slot->show_buttons_(true);
}

void TrophyScreen::BuyInterface::hide_controls_() {
    m_toggle->hide();
    for (const std::shared_ptr<Slot>& slot : m_slots) {
        slot->finish_movers_();
        slot->show_buttons_(false);
    }
}

void TrophyScreen::BuyInterface::set_shown() {
    m_state = k_shown;
    m_position = floats_(m_shown);
    show_controls_();
    m_toggle->set_position(m_shown + m_toggle_offset);
    set_toggle_looks_("hide_buy_interface");
}

// The toggle is made visible after hide_controls_, which hides it; in the other order the panel
// could not be opened again.
void TrophyScreen::BuyInterface::set_hidden() {
    m_state = k_hidden;
    m_position = floats_(m_hidden);
    hide_controls_();
    m_toggle->set_visible(true);
    m_toggle->set_position(m_hidden + m_toggle_offset);
    set_toggle_looks_("show_buy_interface");
}

void TrophyScreen::BuyInterface::on_toggle() {
    if (m_state == k_appearing || m_state == k_shown)
        start_disappear_();
    else
        start_appear_();
}

void TrophyScreen::BuyInterface::start_appear_() {
    m_state = k_appearing;
    m_slide.start(m_position.x, static_cast<float>(m_shown.x), k_appear_slide);
    hide_controls_();
    lumo::play_sound(k_appear_sound, false, false);
}

void TrophyScreen::BuyInterface::start_disappear_() {
    m_state = k_disappearing;
    m_slide.start(m_position.x, static_cast<float>(m_hidden.x), k_disappear_slide);
    hide_controls_();
    lumo::play_sound(k_disappear_sound, false, false);
}

// Meant for each step with the time passed: first the slots, then the panel's own slide.
void TrophyScreen::BuyInterface::update(float dt) {
    std::size_t h = 0;
    for (const std::shared_ptr<Slot>& s : m_slots) {
        s->update_buttons();
        const int e = s->current_item();
        // The same packing as in close_up_, but a changed home starts a slide. Comparing with
        // m_target and not with the box keeps a running slide from being restarted at every step.
        const math::Point2<float> home = m_slots[h]->m_home;
        if (home != s->m_target) {
            const math::Point2<float> corner = s->top_left();
            s->m_target = home;
            s->m_slide.start(corner.y, home.y, k_slot_slide);
            const math::Point2<int> shift(static_cast<int>(home.x - corner.x),
                                          static_cast<int>(home.y - corner.y));
            // The buttons are separate controls and don't follow the box, so each gets its own
            // mover over the same shift and with the same motion settings.
            const std::pair<lumo::ImageTextPushButton*, ControlMover*> movers[] = {
                {s->m_left.get(), &s->m_left_mover}, {s->m_right.get(), &s->m_right_mover}};
            for (const auto& [button, mover] : movers)
                if (button) {
                    mover->setup(*button, button->position() + shift, k_slot_slide, false);
                    mover->start();
                }
        }
        if (s->top_left() != s->m_target) {
            s->m_slide.update(dt);
            // Only y is animated; the box keeps its x.
            s->move_box_to_({s->m_box[0], s->m_slide.value()});
        }
        s->m_left_mover.update(dt);
        s->m_right_mover.update(dt);
        if (e >= s->count())
            s->show_buttons_(false);
        else
            ++h;
    }
    if (m_state == k_appearing || m_state == k_disappearing) {
        m_slide.update(dt);
        m_position.x = m_slide.value();
        // Ending through set_shown or set_hidden puts the panel on its exact whole-number place
        // and brings the controls back.
        if (m_slide.complete()) {
            if (m_state == k_appearing)
                set_shown();
            else
                set_hidden();
        }
    }
}

// Moving things are drawn at fractional places for smoothness, resting ones on whole pixels. A
// picture 51 wide centred at 100 starts at 74.5 in the first case and at 75 in the second.
void TrophyScreen::BuyInterface::draw_centred_(Lumo::Graphics& g, Lumo::Image* image,
                                               const math::Point2<float>& at, bool floats) const {
    if (!image)
        return;
    const int width = image->get_cel_width();
    const int height = image->get_cel_height();
    if (floats) {
        g.draw_image_f(image, at.x - static_cast<float>(width) / 2.0f,
                       at.y - static_cast<float>(height) / 2.0f);
        return;
    }
    g.draw_image(image, static_cast<int>(at.x) - width / 2, static_cast<int>(at.y) - height / 2);
}

void TrophyScreen::BuyInterface::draw(Lumo::Graphics& g) {
    const bool sliding = m_state == k_appearing || m_state == k_disappearing;
    if (const std::shared_ptr<Lumo::Image> panel = m_images->load_image(k_panel_image)) {
        if (sliding)
            g.draw_image_f(panel.get(), m_position.x, m_position.y);
        else
            g.draw_image(panel.get(), m_state == k_shown ? m_shown.x : m_hidden.x,
                         m_state == k_shown ? m_shown.y : m_hidden.y);
    }
    // The real toggle is hidden during a slide, so its normal picture is drawn in its stead,
    // moving with the panel.
    if (sliding)
        if (Lumo::Image* toggle = m_toggle->state_image(0))
            g.draw_image_f(toggle, m_position.x + static_cast<float>(m_toggle_offset.x),
                           static_cast<float>(m_toggle_offset.y));
    for (const std::shared_ptr<Slot>& s : m_slots) {
        const int e = s->current_item();
        if (e >= s->count())
            continue;
        const bool floats = sliding || !s->m_slide.complete();
        s->draw_background(g, floats);
        const Trophy& trophy = s->m_trophies[static_cast<std::size_t>(e)];
        // A trophy whose icon can't be loaded gets the slot's background but neither title nor
        // price.
        const std::shared_ptr<Lumo::Image> icon =
            m_images->load_image(k_icons_folder + trophy.fname);
        if (!icon)
            continue;
        if (m_state != k_hidden)
            draw_centred_(g, icon.get(), m_position + s->centre(), floats);
        if (m_state == k_shown) {
            s->m_left_mover.draw(g);
            s->m_right_mover.draw(g);
        }
        const math::Point2<float> corner = m_position + s->top_left();
        if (s->m_title)
            draw_centred_(g, s->m_title.get(), corner + floats_(m_title_centre), floats);
        draw_centred_(g, s->m_price_images[static_cast<std::size_t>(e)].get(),
                      corner + floats_(m_price_centre), floats);
    }
}

std::optional<TrophyScreen::Trophy>
TrophyScreen::BuyInterface::item_at(const math::Point2<int>& point) {
    // Slot boxes are relative to the panel, so the screen point is brought into the same terms
    // first.
    const math::Point2<int> inside = point - truncated_(m_position);
    for (const std::shared_ptr<Slot>& s : m_slots) {
        if (!s->contains(inside))
            continue;
        const int e = s->current_item();
        // A sold-out slot doesn't end the search. After packing it can share its box with the slot
        // that took its home, and that later slot must still be found.
        if (e < s->count())
            return s->m_trophies[static_cast<std::size_t>(e)];
    }
    return std::nullopt;
}

void TrophyScreen::BuyInterface::on_click(const math::Point2<int>& point, BuyCallback callback) {
    const std::optional<Trophy> trophy = item_at(point);
    if (!trophy)
        return;
    auto dialog = std::make_shared<TrophyBuyScreen>(*m_system, *trophy);
    dialog->set_callback(std::move(callback));
    push_modal_screen(dialog);
}

// Stops at the first trophy on show that costs something, so a free one behind it is not reached:
// prices 0, 0, 50 give two calls, 50, 0 none. The callback must not cause a rebuild of the slots,
// since the loop and the trophy passed to it refer into them.
void TrophyScreen::BuyInterface::for_each_free_item(const BuyCallback& callback) {
    for (const std::shared_ptr<Slot>& s : m_slots)
        // Each purchase moves the trophy on show on, so the count bounds the loop; a purchase
        // that did not (a key refused, two nodes of one key) ends the slot's turn.
        for (int turn = 0; turn < s->count(); ++turn) {
            const int e = s->current_item();
            if (e >= s->count() || s->m_trophies[static_cast<std::size_t>(e)].price != 0)
                break;
            callback(s->m_trophies[static_cast<std::size_t>(e)]);
            if (s->current_item() == e) {
                log_warning.message("trophy shop: the free trophy ")
                    << s->m_trophies[static_cast<std::size_t>(e)].fname
                    << " stays on show after its purchase" << std::endl;
                break;
            }
        }
}

std::vector<TrophyScreen::Trophy> TrophyScreen::BuyInterface::all_items() const {
    std::vector<Trophy> items;
    for (const std::shared_ptr<Slot>& s : m_slots)
        items.insert(items.end(), s->m_trophies.begin(), s->m_trophies.end());
    return items;
}

std::vector<TrophyScreen::Trophy> TrophyScreen::BuyInterface::bought_items() const {
    std::vector<Trophy> items;
    if (!m_player)
        return items;
    for (const core::TrophyKey& key : m_player->trophies()) {
        // Purchases can belong to another chapter's shop or to entries the skin doesn't have, so
        // each part of the key is checked before it is used as an index.
        if (key.chapter != m_built_chapter || key.slot < 0 ||
            key.slot >= static_cast<int>(m_slots.size()))
            continue;
        const Slot& slot = *m_slots[static_cast<std::size_t>(key.slot)];
        if (key.entry >= 0 && key.entry < slot.count())
            items.push_back(slot.m_trophies[static_cast<std::size_t>(key.entry)]);
    }
    return items;
}

// Drops the icon from the panel's cache if it is there. Should the trophy be drawn again, draw
// asks the cache to load it anew.
void TrophyScreen::BuyInterface::release_icon(const Trophy& trophy) {
    const std::string path = k_icons_folder + trophy.fname;
    if (m_images->contains_image(path))
        m_images->erase_image(path);
}

} // namespace zorva::game::gui
