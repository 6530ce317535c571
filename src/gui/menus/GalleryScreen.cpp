/*
 * Shows a chapter's pictures one at a time and moves between views with two motions: a zoom
 * between the box and the full screen, and a sideways slide to a neighbour. Input and buttons
 * start a motion or cut a zoom short, on_calculate advances it, and on_screen_control_draw picks
 * what to draw from m_state, m_sliding and the motion values. load_picture_ must follow each
 * change of m_index, since the picture, its small copy and the caption depend on it. A slide draws
 * the old screen into a snapshot before it changes the index.
 */
#include "gui/menus/GalleryScreen.h"

#include "Core/images/ShadowImagesCache.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/image_functions.h"
#include "gui/menus/gallery_pictures.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "lib/converters/vector_strings.h"
#include "lib/drawing/image_helpers.h"
#include "lib/motion/MotionParams.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "lumo/spots/AnimationSpot.h"
#include "lumo/spots/TextSpot.h"

#include <cmath>
#include <string>

namespace zorva::game::gui {

namespace {

constexpr const char* k_gallery_skin_path = "menu/GalleryScreen";
constexpr const char* k_gallery_chapter_background =
    "data/Gui/Screens/GalleryScreen/background_for_chapter_";
// The level file name is appended and the result looked up as a text of the language skin.
constexpr const char* k_gallery_captions_path = "menu/ScalingGameScreen/";
constexpr const char* k_gallery_growing_sound =
    "data/sound/game/GalleryScreen/picture_state__from_box_to_screen";
constexpr const char* k_gallery_shrinking_sound =
    "data/sound/game/GalleryScreen/picture_state__from_screen_to_box";
constexpr const char* k_gallery_full_screen_sound =
    "data/sound/game/GalleryScreen/picture_state__by_screen";
constexpr const char* k_gallery_in_box_sound =
    "data/sound/game/GalleryScreen/picture_state__by_box";
// Within this of 1 the box has the picture's size: there is nothing to zoom.
constexpr float k_gallery_no_zoom = 0.001f;
// The distance of one slide in pixels, 1024 unless configured; the slide motion's value is
// multiplied by it.
lumo::ConfigValueReadOnly<int> g_gallery_slide_lx("screen/@lx", 1024);

// Shared by the picture's zoom and the two button movers, so that picture and buttons move with
// the same parameters.
const lib::MotionParams k_gallery_motion(2.0f, 1.0f, 2.0f);

std::string gallery_path_(const std::string& suffix) {
    return k_gallery_skin_path + suffix;
}

} // namespace

GalleryScreen::GalleryScreen(ScreenSystem& system, int chapter)
    : BasicScreen(system, k_gallery_skin_path),
      m_images(std::make_unique<core::ShadowImagesCache>()), m_chapter(chapter),
      m_back(std::make_unique<lumo::ImageTextPushButton>(&control(), gallery_path_("/back"))),
      m_next(std::make_unique<lumo::ImageTextPushButton>(&control(), gallery_path_("/next"))),
      m_prev(std::make_unique<lumo::ImageTextPushButton>(&control(), gallery_path_("/prev"))),
      m_zoom_spot(std::make_unique<lumo::AnimationSpot>()),
      m_caption(std::make_unique<lumo::TextSpot>()) {
    m_back->set_on_activated([this] { on_back(); });
    m_next->set_on_activated([this] { show_next_picture(); });
    m_prev->set_on_activated([this] { show_previous_picture(); });

    lumo::Skin& language = lumo::skin();
    lumo::Skin& common = lumo::skin_common();
    const std::pair<lumo::ImageTextPushButton*, ControlMover*> movers[] = {
        {m_next.get(), &m_next_mover}, {m_prev.get(), &m_prev_mover}};
    for (const auto& [button, mover] : movers) {
        // The full-screen places come from the language skin, unlike the box and the caption
        // below, which are read from the common one.
        const lib::Vector2I target = lib::vector2i_from_string(
            language.string_value(button->skin_path(), "position_when_picture_by_screen", ""),
            true);
        mover->setup(*button, {target.x, target.y}, k_gallery_motion, true);
    }

    // For chapter 2 the file name ends in "_2". Chapter -1, or a chapter whose image does not
    // load, falls back to the common skin's background_image; if that is empty too, there is no
    // background and drawing skips it.
    if (m_chapter >= 0)
        m_background =
            m_images->load_image(k_gallery_chapter_background + std::to_string(m_chapter));
    const std::string background_image =
        common.string_value(k_gallery_skin_path, "background_image", "");
    if (!m_background && !background_image.empty())
        m_background = m_images->load_image(background_image);
    if (m_background) {
        // Mirroring works on a copy, made once here: m_background itself must stay as loaded for
        // the pictures of even index.
        m_mirrored_background = lib::copy_to_memory_image(m_background.get());
        if (m_mirrored_background) {
            mirror_image(*m_mirrored_background, true, false);
            m_mirrored_background->bits_changed();
        }
    }

    const std::string box = gallery_path_("/picture_box_dst");
    m_box = math::Box2<int>(common.position(box), common.dimensions(box));

    const std::string text = gallery_path_("/text");
    m_caption->set_break_words(false);
    m_caption->set_position(common.position(text));
    m_caption->set_dimensions(common.dimensions(text));
    m_caption->set_color(common.color(text));
    m_caption->set_font(common.find_font(text + "/font"));
    m_caption->set_align(1);

    // These come last: load_picture_ sizes the small picture by m_box and writes into m_caption.
    load_picture_();
    update_prev_next_();
}

GalleryScreen::~GalleryScreen() = default;

// Brings the picture and its box-sized copy in line with m_index. An index without a level gives
// an empty file name, hence no picture and no copy.
void GalleryScreen::load_picture_() {
    const std::string level_file = picture_level_file(m_chapter, m_index);
    // The spot holds the picture unowned: it lets go before the picture may.
    m_zoom_spot->set_animation(nullptr);
    m_picture = level_file.empty() ? nullptr : picture_image_of_level(level_file);
    const int width = m_box.width();
    const int height = m_box.bottom - m_box.top;
    if (m_picture && width > 0 && height > 0) {
        if (!m_box_picture)
            m_box_picture = std::make_unique<Lumo::MemoryImage>();
        // The image object is reused, but its pixels are made anew and cleared for each picture.
        // The whole picture is stretched to the box, so it takes on the box's proportions.
        m_box_picture->Create(width, height);
        m_box_picture->clear();
        Lumo::Graphics g(m_box_picture.get());
        g.set_fast_stretch(false);
        g.draw_image_stretched_part(
            m_picture.get(), Lumo::Rect(0, 0, width, height),
            Lumo::Rect(0, 0, m_picture->get_cel_width(), m_picture->get_cel_height()));
        m_box_picture->bits_changed();
    } else {
        // The box never shows the picture of another level.
        m_box_picture.reset();
    }
    lumo::Skin& language = lumo::skin();
    const std::string caption = k_gallery_captions_path + level_file;
    if (!level_file.empty() && language.text_exist(caption))
        m_caption->set_text(language.text(caption));
}

// These two conditions keep m_index in range, as start_slide_ does not check it. Past the last
// picture the key's level id is empty, so a chapter with a single picture disables both buttons.
void GalleryScreen::update_prev_next_() {
    m_prev->set_enabled(m_index != 0);
    m_next->set_enabled(!picture_key(m_chapter, m_index + 1).level_id().empty());
}

// Both buttons stay disabled until on_calculate ends the slide, so they cannot start a second one
// meanwhile. The snapshot is taken inside start_slide_, before they are disabled.
void GalleryScreen::show_next_picture() {
    start_slide_(1);
    m_prev->set_enabled(false);
    m_next->set_enabled(false);
}

void GalleryScreen::show_previous_picture() {
    start_slide_(-1);
    m_prev->set_enabled(false);
    m_next->set_enabled(false);
}

// The order matters: the snapshot is drawn while m_sliding is still false and the index and
// picture are the old ones, so it holds the resting screen. Drawn later, it would show the new
// picture already sliding.
void GalleryScreen::start_slide_(int direction) {
    if (!m_snapshot)
        m_snapshot = std::make_unique<Lumo::MemoryImage>();
    const math::Dimensions2<int> size = control().dimensions();
    m_snapshot->Create(size.width, size.height);
    m_snapshot->clear();
    {
        // g ends with this block, before bits_changed() is called on the image it draws into.
        Lumo::Graphics g(m_snapshot.get());
        control().draw_into(g, 0, 0);
    }
    m_snapshot->bits_changed();
    m_sliding = true;
    lib::MotionParams params;
    params.load_from_skin(lumo::skin_common(), gallery_path_("/room_movement/MovementLineParams"));
    // The value is the new picture's offset in slide widths: next starts at 1, on the right,
    // previous at -1, on the left, and both end at 0.
    m_slide_motion.start(direction < 0 ? -1.0f : 1.0f, 0.0f, params);
    m_index += direction;
    m_slide_direction = direction;
    load_picture_();
}

void GalleryScreen::on_back() {
    if (is_top_and_idle())
        pop_screen();
}

void GalleryScreen::on_any_input() {
    BasicScreen::on_any_input();
    const ScreenSystem* screens = screen_system();
    if (!screens || screens->top_screen() != this || m_sliding)
        return;
    switch (m_state) {
    case k_in_box:
        if (m_picture && m_box.contains(screens->mouse_position()))
            grow_();
        break;
    case k_full_screen:
        shrink_();
        break;
    case k_growing:
        at_full_screen_();
        break;
    case k_shrinking:
        in_box_();
        break;
    }
}

void GalleryScreen::on_forward() {
    BasicScreen::on_forward();
    // In the box on_any_input goes by the mouse position, so a key pressed while the mouse rests
    // over the box would start a zoom; this test prevents that.
    if (m_state != k_in_box)
        on_any_input();
}

void GalleryScreen::grow_() {
    start_zoom_(k_growing, 1.0f, 0.0f, k_gallery_growing_sound);
}

void GalleryScreen::shrink_() {
    start_zoom_(k_shrinking, 0.0f, 1.0f, k_gallery_shrinking_sound);
}

void GalleryScreen::at_full_screen_() {
    end_zoom_(k_full_screen, k_gallery_full_screen_sound);
}

void GalleryScreen::in_box_() {
    end_zoom_(k_in_box, k_gallery_in_box_sound);
}

// The spot is prepared for each zoom because load_picture_ takes its animation away. The movers
// are told no direction: growing and shrinking make the same call.
void GalleryScreen::start_zoom_(int state, float from, float to, const char* sound) {
    m_state = state;
    m_zoom_motion.start(from, to, k_gallery_motion);
    prepare_zoom_spot_();
    m_next_mover.start();
    m_prev_mover.start();
    lumo::play_sound(sound, false, true);
}

// Reached when zoom_step_ reports the end and also when input cuts the zoom short, so the movers
// may still be under way. The zoom motion can be left midway: its value is read only while growing
// or shrinking, and start_zoom_ starts it afresh.
void GalleryScreen::end_zoom_(int state, const char* sound) {
    m_state = state;
    m_next_mover.finish();
    m_prev_mover.finish();
    lumo::play_sound(sound, false, true);
}

// The spot gets a bare pointer, good only while m_picture keeps the picture. The class declares
// the spot after m_picture, so the spot is also destroyed first.
void GalleryScreen::prepare_zoom_spot_() {
    m_zoom_spot->set_animation(m_picture.get());
    m_zoom_spot->set_play_time(1.0f);
    m_zoom_spot->set_loop(true);
    m_zoom_spot->reset();
    m_zoom_spot->set_position_f({0.0f, 0.0f});
}

bool GalleryScreen::zoom_step_(float dt) {
    m_zoom_motion.update(dt);
    const int bw = m_box.width();
    const int bh = m_box.bottom - m_box.top;
    // Without a picture or a box size there is nothing to compute; true ends the zoom instead of
    // leaving the state at growing or shrinking.
    if (!m_picture || bw <= 0 || bh <= 0)
        return true;
    const float pw = static_cast<float>(m_picture->get_cel_width());
    const float ph = static_cast<float>(m_picture->get_cel_height());
    // How many times larger the picture is than the box, averaged over both axes: 1024x768 over a
    // box of 512x384 gives 2.
    const float k = (pw / static_cast<float>(bw) + ph / static_cast<float>(bh)) / 2.0f;
    // The formulas have no value there, and the picture already fills the box.
    if (std::fabs(k - 1.0f) < k_gallery_no_zoom)
        return true;
    // The scale e runs from 1/k in the box to 1 on the full screen, while h, the share of the
    // box's offset, runs from 1 to 0. With k = 2, v = 1 gives e = 1/2 and h = 1, v = 0.5 gives 2/3
    // for both, and v = 0 gives e = 1 and h = 0.
    const float v = m_zoom_motion.value();
    const float e = 1.0f / ((k - 1.0f) * v + 1.0f);
    const float h = (e - 1.0f) * k / (1.0f - k);
    m_zoom_spot->set_scale(e);
    // The first term takes off half of the size lost to scaling: at e = 1/2 a width of 1024 loses
    // 512, so x moves by -256. The box's corner is then added in proportion to h.
    m_zoom_spot->set_position_f({(e - 1.0f) / 2.0f * pw + static_cast<float>(m_box.left) * h,
                                 (e - 1.0f) / 2.0f * ph + static_cast<float>(m_box.top) * h});
    return m_zoom_motion.complete();
}

void GalleryScreen::on_calculate() {
    BasicScreen::on_calculate();
    const ScreenSystem* screens = screen_system();
    // Milliseconds to seconds: a step of 10 ms gives 0.01. Without a screen system the motions
    // stand still.
    const float dt = screens ? static_cast<float>(screens->step_ms()) / 1000.0f : 0.0f;
    // A slide holds up a zoom, as zoom_step_ is not called during it. The state is tested first,
    // so the zoom motion advances only while growing or shrinking.
    if (!m_sliding) {
        if (m_state == k_growing && zoom_step_(dt))
            at_full_screen_();
        else if (m_state == k_shrinking && zoom_step_(dt))
            in_box_();
    } else {
        m_slide_motion.update(dt);
        // Read from the skin each step, not from the caption, so that the offsets do not add up.
        // At value 0.5 and width 1024 the caption stands 512 pixels to the right of its place.
        math::Point2<int> at = lumo::skin_common().position(gallery_path_("/text"));
        at.x += static_cast<int>(m_slide_motion.value() *
                                 static_cast<float>(g_gallery_slide_lx.value()));
        m_caption->set_position(at);
        if (m_slide_motion.complete()) {
            m_sliding = false;
            update_prev_next_();
        }
    }
    m_next_mover.update(dt);
    m_prev_mover.update(dt);
}

// Null when there is no background or no mirrored copy of it; drawing then leaves the background
// out.
Lumo::Image* GalleryScreen::background_for_index_() const {
    if (m_index % 2 != 0)
        return m_mirrored_background.get();
    return m_background.get();
}

void GalleryScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    Lumo::Image* background = background_for_index_();
    if (!m_sliding) {
        if (m_state == k_full_screen) {
            if (m_picture)
                g.draw_image(m_picture.get(), 0, 0);
        } else {
            if (background)
                g.draw_image(background, 0, 0);
            m_caption->draw(g);
            if (m_state == k_in_box) {
                if (m_box_picture)
                    g.draw_image(m_box_picture.get(), m_box.left, m_box.top);
            } else {
                m_zoom_spot->draw(g);
            }
        }
    } else {
        const float lx = static_cast<float>(g_gallery_slide_lx.value());
        const float v = m_slide_motion.value();
        // With direction 1 and width 1024, v falls from 1 to 0: the snapshot goes from 0 to -1024
        // and the new picture's screen from 1024 to 0. Direction -1 takes the snapshot from 0 to
        // 1024. The two stay one width apart throughout.
        if (m_snapshot)
            g.draw_image_f(m_snapshot.get(), (v - static_cast<float>(m_slide_direction)) * lx,
                           0.0f);
        // A slide leaves m_state alone, so from the full screen the neighbour comes in at full
        // size too, without background or caption.
        if (m_state == k_in_box) {
            if (background)
                g.draw_image_f(background, v * lx, 0.0f);
            m_caption->draw(g);
            if (m_box_picture)
                g.draw_image_f(m_box_picture.get(), static_cast<float>(m_box.left) + v * lx,
                               static_cast<float>(m_box.top));
        } else if (m_state == k_full_screen && m_picture) {
            g.draw_image_f(m_picture.get(), v * lx, 0.0f);
        }
    }
    // The movers draw last, over the picture, in the still and the sliding screen alike.
    m_next_mover.draw(g);
    m_prev_mover.draw(g);
}

} // namespace zorva::game::gui
