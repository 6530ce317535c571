/*
 * Runs the walk from loading to its end: it builds the hero and the enemies, moves them, decides
 * between win and loss and draws the scene. create stores the settings first, then loads walls and
 * paths, builds the persons from those paths and prepares the finish and both effects. on_update
 * is the state machine: playing moves the persons and then tests finish and sight, while an effect
 * state runs its animation with the persons frozen until restart. Both restart and a switch to
 * play replace the persons, so a pointer from hero() must not be kept across them.
 */
#include "minigames/walk/game.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lib/converters/time_value_keys.h"
#include "lib/drawing/UniversalDrawer.h"
#include "lib/images/ImagesCache.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/xml/xml_text.h"
#include "minigames/walk/editor.h"
#include "minigames/walk/settings.h"
#include "minigames/walk/walls.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"
#include "zorva/profile/ProfileScope.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace zorva::walk {

namespace {

lumo::ConfigValueReadOnly<bool> g_walk_cheating("debug/@cheating", false);
lumo::ConfigValueReadOnly<bool> g_walk_draw_hero_vision("debug/@walk__draw_hero_vision", false);
// Declared with the game for the hint's timing; the walk itself does not read it.
lumo::ConfigValueReadOnly<float> g_walk_time_for_hint("walk/@time_for_hint", 30.0f);

constexpr const char* k_walk_loss_sound =
    "data/sound/game/MiniGames/Walk/enemy_vision_detection_animation_start";
constexpr const char* k_walk_hero_file = "hero.txt";

// Seen in some developer draw since the process started.
bool g_walk_was_seen = false;

// The map sorts the keys by time, and a later key with the same time replaces the earlier one: (0,
// 1), (0.5, 2), (0.5, 3) ends as 0 to 1 and 0.5 to 3.
std::map<float, float> walk_key_map(const game::lib::TimeValueKeys& keys) {
    std::map<float, float> map;
    for (const auto& [time, value] : keys)
        map[time] = value;
    return map;
}

// No keys give 0, which both effects take as having no duration: the win effect stands still and
// the loss effect skips its fade.
float walk_last_key_time(const std::map<float, float>& keys) {
    return keys.empty() ? 0.0f : keys.rbegin()->first;
}

// "-" when negative, the whole part, ".", then exactly eight digits of the fraction, truncated.
std::string walk_fixed_number(float value) {
    // Worked out in double, since a float does not hold eight digits of fraction beside a whole
    // part.
    const double magnitude = std::abs(static_cast<double>(value));
    const double whole = std::floor(magnitude);
    // Truncation keeps the fraction below 100000000, so it cannot spill into a ninth digit; -1.5
    // gives whole 1 and fraction 50000000, printed as "-1.50000000".
    const auto fraction = static_cast<long long>((magnitude - whole) * 100000000.0);
    char text[64];
    // The zero padding matters: a fraction of 0.05 is the number 5000000 and must print as
    // "05000000".
    std::snprintf(text, sizeof text, "%s%.0f.%08lld", value < 0 ? "-" : "", whole, fraction);
    return text;
}

} // namespace

// The hero's scale pulsing over the scaling keys once he has reached the finish.
struct WalkWinEffect {
    explicit WalkWinEffect(Walk& game) : m_game(game) {}

    void update(float dt) {
        // Without a positive period the loop below would never end.
        if (!(m_period > 0))
            return;
        m_time += dt;
        // Subtracting, rather than setting to 0, carries the surplus into the next cycle: with a
        // period of 0.5, a time of 0.4 and a step of 0.3 continue at 0.2. A step longer than the
        // period takes several rounds.
        while (m_time >= m_period)
            m_time -= m_period;
        WalkHero* hero = m_game.hero();
        ZORVA_EXPECT_MSG(hero, "m_game.hero()");
        if (hero)
            hero->set_scale(game::lib::value_at_time(m_scale_keys, m_time));
    }

    Walk& m_game;
    std::map<float, float> m_scale_keys; // the hero's scale over one cycle
    float m_time = 0;
    float m_period = 0; // the time of the last key
};

// The detecting enemy's sector fading over the detection keys, then the loss animation.
struct WalkLossEffect {
    WalkLossEffect(Walk& game, game::lib::ImagesCache& cache)
        : m_game(game), m_images_cache(&cache) {}

    // Expects the enemy of an earlier loss to be gone, which rebuilding the persons brings about
    // as long as nobody else holds him. The effect itself keeps a weak pointer and so does not
    // prolong his life.
    void start(const std::shared_ptr<WalkEnemy>& enemy) {
        ZORVA_EXPECT_MSG(m_enemy.expired() && enemy, "m_enemy.expired() && !enemy.expired()");
        m_enemy = enemy;
        m_time = 0;
        m_render.set_time(0);
        // Where the hero was caught: the render's place is the walk's to choose.
        if (const WalkHero* hero = m_game.hero())
            m_render.set_position_point(hero->position());
        // The sound belongs to the fade; with no fade the loss animation begins at the first step
        // that moves time forward, without it.
        if (m_fade_duration > 0)
            m_game.play_sound(k_walk_loss_sound, false);
    }

    // With a fade of 0.5 and steps of 0.2, the times 0.2 and 0.4 colour the sector and 0.6 goes to
    // the animation. That crossing step hands over its whole 0.2, and the sector keeps the colour
    // set at 0.4.
    void update(float dt) {
        m_time += dt;
        if (m_time <= m_fade_duration) {
            // Truncated to a byte: 0.5 becomes 127 and 1 becomes 255. A curve value that leaves
            // the byte range is reported below and the colour is left as it was.
            const auto c = static_cast<int>(game::lib::value_at_time(keys, m_time) * 255);
            const std::shared_ptr<WalkEnemy> enemy = m_enemy.lock();
            if (!enemy || c < 0 || c > 255) {
                log_error.message("EXPECT: !m_enemy.expired() && 0 <= color_i && color_i <= 255")
                    << std::endl;
                return;
            }
            // Alpha sits in the top byte over white, so 127 gives 0x7FFFFFFF. The cast comes
            // before the shift because 255 << 24 does not fit a signed int.
            enemy->vision().set_color(static_cast<std::uint32_t>(c) << 24 | 0x00FFFFFFu);
            return;
        }
        m_render.update(dt);
    }

    bool past_fade() const { return m_time > m_fade_duration; }

    void draw(Lumo::Graphics& g) {
        if (past_fade())
            m_render.draw(g);
    }

    bool finished() const {
        // Without a loaded animation the loss is over as soon as the fade is, so the host is still
        // notified.
        return past_fade() && (!m_render.has_animation() || m_render.finished());
    }

    Walk& m_game;
    game::lib::ImagesCache* m_images_cache; // the game's
    std::weak_ptr<WalkEnemy> m_enemy;       // the one who saw the hero
    lumo::a3d::AnimationRender m_render;    // the loss animation
    std::map<float, float> keys;            // the sector's alpha, 0 to 1, over the fade
    float m_time = 0;
    float m_fade_duration = 0; // the time of the last key
};

struct Walk::Impl {
    // Runs while the owner's own pointer to this object is still unset, so the effects merely
    // store the reference here and must not call the game. The cache is declared before the loss
    // effect, which takes its address.
    explicit Impl(Walk& owner)
        : m_owner(&owner), m_editor(&owner), m_win_effect(owner),
          m_loss_effect(owner, m_images_cache) {}

    void draw_enemies_marking(Lumo::Graphics& g) const;

    Walk* m_owner;
    mutable game::lib::ImagesCache m_images_cache; // background, persons, finish, loss
    std::shared_ptr<WalkSettings> m_settings;
    State m_state = playing;
    WalkCollisions m_collisions;
    std::vector<std::shared_ptr<WalkPerson>> m_persons; // the hero first, then the enemies
    int mode = play;
    WalkEditor m_editor; // owns the enemy paths
    game::lib::UniversalDrawer finish_drawer;
    WalkWinEffect m_win_effect;
    WalkLossEffect m_loss_effect;
    bool m_loss_notified = false;
    // A loss without a notifier to hear of it was reported.
    bool m_loss_unheard_reported = false;
};

Walk::Walk() : m(std::make_unique<Impl>(*this)) {}

Walk::~Walk() {
    // Lets the persons go while the rest of the Impl still stands. Left to member order, they
    // would outlive the editor, the finish and the effects, which are declared after them.
    m->m_persons.clear();
}

void Walk::create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
                  const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    merge_precompute_cache(settings, precompute_data);
    // Released before the cast, so that settings of a wrong class leave no persons or settings of
    // the previous game behind.
    release();
    m->m_settings = std::dynamic_pointer_cast<WalkSettings>(settings);
    if (!m->m_settings) {
        log_error.message("Walk: the settings are not the walk's") << std::endl;
        return;
    }
    const WalkSettings& s = *m->m_settings;
    // Walls, paths, persons: the order counts, because rebuild_persons makes the enemies from the
    // paths the editor has just loaded. The settings are already in place for whoever asks the
    // game for them meanwhile.
    m->m_collisions.init(this, s.obstacles_path());
    m->m_editor.load_enemy_paths();
    rebuild_persons();

    game::lib::UniversalDrawer& finish = m->finish_drawer;
    ZORVA_EXPECT_MSG(finish.load(s.finish_path(), &m->m_images_cache, false),
                     "finish_drawer_inited_success");
    math::Point2<int> at = math::to_point2i(s.hero_finish_position());
    if (const std::shared_ptr<Lumo::Image>& image = finish.image()) {
        // A still image is placed by its upper left corner, so half its size is taken off to
        // centre it: 64 by 48 at (400, 300) goes to (368, 276). An animated finish is placed at
        // the finish point itself.
        at.x -= image->get_width() / 2;
        at.y -= image->get_height() / 2;
        finish.set_animation_params({0, 0, true});
    }
    finish.set_position(at);
    if (s.hero_finish_animation_play_time() > 0)
        finish.set_animation_cycle_time(s.hero_finish_animation_play_time());
    if (!finish.image())
        ZORVA_EXPECT_MSG(finish.is_looped(), "m.finish_drawer.looped()");
    finish.start();

    WalkWinEffect& win = m->m_win_effect;
    win.m_scale_keys = walk_key_map(s.win_effect_hero_scaling_animation());
    ZORVA_EXPECT_MSG(!win.m_scale_keys.empty(),
                     "!m_game.settings().win_effect_hero_scaling_animation.keys.empty()");
    // The cycle ends at the last key, so a single key at time 0 gives period 0 and no pulsing.
    win.m_period = walk_last_key_time(win.m_scale_keys);
    win.m_time = 0;

    WalkLossEffect& loss = m->m_loss_effect;
    loss.keys = walk_key_map(s.enemy_vision_detection_animation());
    ZORVA_EXPECT_MSG(!loss.keys.empty(), "!vision_intensity_animation.keys.empty()");
    loss.m_fade_duration = walk_last_key_time(loss.keys);
    loss.m_render.set_animation(m->m_images_cache.load_a3d(s.loss_path()));
}

// The state, the mode, the walls and the enemy paths are not touched; without settings, on_update
// and draw return at once.
void Walk::release() {
    m->m_settings.reset();
    m->m_persons.clear();
    m->m_loss_notified = false;
}

// Replaces all the persons. The hero has to go in first, since hero() looks nowhere but at the
// front of the list.
void Walk::rebuild_persons() {
    m->m_persons.clear();
    const WalkEnemyPaths& paths = m->m_editor.paths();
    m->m_persons.reserve(paths.size() + 1);
    m->m_persons.push_back(std::make_shared<WalkHero>());
    // Null paths are skipped, so places in the two lists need not match: paths A, null, B give
    // hero, A, B.
    for (const std::shared_ptr<WalkEnemyPath>& path : paths)
        if (path)
            m->m_persons.push_back(std::make_shared<WalkEnemy>(*path));
    // Attached in a second pass, when the list is complete, so that a person who looks up the
    // others through the game finds them.
    for (const std::shared_ptr<WalkPerson>& person : m->m_persons)
        person->attach(this);
}

// New persons also shed what the effects left on the old ones, such as the hero's pulsing scale
// and the enemy's faded sector. The mode is kept.
void Walk::restart() {
    m->m_state = playing;
    m->m_loss_notified = false;
    m->m_loss_unheard_reported = false;
    rebuild_persons();
}

int Walk::mode() const {
    return m->mode;
}

void Walk::toggle_editor_mode() {
    m->m_editor.set_mode(m->m_editor.mode() == WalkEditor::obstacles ? WalkEditor::enemies
                                                                     : WalkEditor::obstacles);
}

void Walk::set_mode(int mode) {
    m->mode = mode;
    // Enemies are made from the paths at this moment, so edits to the paths take effect here.
    if (mode == play)
        rebuild_persons();
}

Walk::State Walk::state() const {
    return m->m_state;
}

WalkHero* Walk::hero() const {
    WalkHero* hero =
        m->m_persons.empty() ? nullptr : dynamic_cast<WalkHero*>(m->m_persons.front().get());
    ZORVA_EXPECT_MSG(hero, "!persons.empty() && dynamic_cast<WalkHero*>(persons[0].get())");
    return hero;
}

// Tests sight against the hero's position, a single point. If the enemies of the first and third
// path both see him, the first is returned and his sector is the one that fades.
std::shared_ptr<WalkEnemy> Walk::enemy_seeing_hero() const {
    const WalkHero* seen = hero();
    if (!seen)
        return {};
    for (const std::shared_ptr<WalkPerson>& person : m->m_persons)
        if (auto enemy = std::dynamic_pointer_cast<WalkEnemy>(person);
            enemy && enemy->can_see(seen->position()))
            return enemy;
    return {};
}

bool Walk::is_hero_seen() const {
    return enemy_seeing_hero() != nullptr;
}

const std::vector<std::shared_ptr<WalkPerson>>& Walk::persons() const {
    return m->m_persons;
}

const WalkSettings& Walk::settings() const {
    ZORVA_EXPECT_MSG(m->m_settings, "m_settings");
    return *m->m_settings;
}

WalkCollisions& Walk::collisions() {
    return m->m_collisions;
}

const WalkCollisions& Walk::collisions() const {
    return m->m_collisions;
}

WalkEditor& Walk::editor() {
    return m->m_editor;
}

std::shared_ptr<Lumo::Image> Walk::load_image(const std::string& path) const {
    return m->m_images_cache.load_image(path);
}

bool Walk::complete() {
    ZORVA_EXPECT_MSG(mode() == play, "mode() == play");
    const WalkHero* walker =
        m->m_persons.empty() ? nullptr : dynamic_cast<const WalkHero*>(m->m_persons.front().get());
    ZORVA_EXPECT_MSG(walker, "m.hero()");
    if (!walker || !m->m_settings)
        return true;
    // Squares are compared to spare a root, and the rim counts as reached: with radius 30, an
    // offset of (18, 24) gives 324 + 576 = 900 and wins.
    const float radius = m->m_settings->hero_finish_radius();
    return distance2(walker->position(), m->m_settings->hero_finish_position()) <= radius * radius;
}

void Walk::on_update(float dt) {
    ProfileScope scope("Walk::on_update()");
    if (!m->m_settings)
        return;
    if (m->mode != play) {
        // In edit mode neither finish nor sight is tested, so the play state stays what it was
        // when editing began.
        for (const std::shared_ptr<WalkPerson>& person : m->m_persons)
            person->update(dt);
        m->m_editor.update();
        return;
    }
    switch (m->m_state) {
    case playing:
        for (const std::shared_ptr<WalkPerson>& person : m->m_persons)
            person->update(dt);
        // The finish first: a hero who arrives as he is seen has won.
        if (complete()) {
            m->m_state = win_effect;
            m->m_win_effect.m_time = 0;
        } else if (const std::shared_ptr<WalkEnemy> enemy = enemy_seeing_hero()) {
            m->m_state = loss_effect;
            m->m_loss_effect.start(enemy);
        }
        break;
    case loss_effect:
        m->m_loss_effect.update(dt);
        // finished() stays true on later updates, hence the flag. While no notifier is set the
        // flag stays down, so one that is set later is still called.
        if (m->m_loss_effect.finished() && !m->m_loss_notified) {
            // Held in a local object, so the callable survives its own call even if it makes the
            // game drop the settings.
            if (const game::lib::MiniGameSettingsBase::Notifier notify =
                    m->m_settings->loss_notify()) {
                // Marked first: the notifier may restart the game at once.
                m->m_loss_notified = true;
                notify();
            } else if (!m->m_loss_unheard_reported) {
                // Once per loss: a host that never set the notifier would flood the log.
                m->m_loss_unheard_reported = true;
                log_error.message("EXPECT: settings().loss_notify") << std::endl;
            }
        }
        break;
    case win_effect:
        m->m_win_effect.update(dt);
        break;
    }
}

void Walk::on_select_press() {
    // Once an effect runs, clicks are ignored in play but still pass in edit mode. The other three
    // mouse handlers follow the same rule, and the persons hear an event before the editor does.
    if (m->m_state != playing && m->mode != edit)
        return;
    for (const std::shared_ptr<WalkPerson>& person : m->m_persons)
        person->on_select_press();
    if (m->mode == edit)
        m->m_editor.on_select_press();
}

void Walk::on_select_release() {
    if (m->m_state != playing && m->mode != edit)
        return;
    for (const std::shared_ptr<WalkPerson>& person : m->m_persons)
        person->on_select_release();
    if (m->mode == edit)
        m->m_editor.on_select_release();
}

void Walk::on_context_press() {
    if (m->m_state != playing && m->mode != edit)
        return;
    for (const std::shared_ptr<WalkPerson>& person : m->m_persons)
        person->on_context_press();
    if (m->mode == edit)
        m->m_editor.on_context_press();
}

void Walk::on_context_release() {
    if (m->m_state != playing && m->mode != edit)
        return;
    for (const std::shared_ptr<WalkPerson>& person : m->m_persons)
        person->on_context_release();
    if (m->mode == edit)
        m->m_editor.on_context_release();
}

void Walk::Impl::draw_enemies_marking(Lumo::Graphics& g) const {
    ProfileScope scope("draw enemies_marking");
    const Lumo::Color red(255, 0, 0), dark_red(155, 0, 0);
    for (const std::shared_ptr<WalkEnemyPath>& path : m_editor.paths()) {
        if (!path)
            continue;
        const auto& points = path->points;
        // Starts at 1, so paths of no points or one point draw nothing. Three points give two
        // arrows, and the middle point is marked twice.
        for (std::size_t k = 1; k < points.size(); ++k) {
            draw_marker(g, points[k - 1].pos, red);
            draw_marker(g, points[k].pos, red);
            draw_arrow(g, points[k - 1].pos, points[k].pos, red);
        }
        if (path->circular && points.size() > 1)
            draw_arrow(g, points.back().pos, points.front().pos, dark_red);
    }
}

void Walk::draw(Lumo::Graphics& g) {
    if (!m->m_settings)
        return;
    const WalkSettings& s = *m->m_settings;
    // The drawing below changes the current colour, so the caller's is put back at the end.
    const Lumo::Color kept = g.get_color();
    if (const std::shared_ptr<Lumo::Image> background = load_image(s.background_path()))
        g.draw_image(background.get(), 0, 0);
    m->m_collisions.draw(g);
    for (const std::shared_ptr<WalkPerson>& person : m->m_persons) {
        const auto* enemy = dynamic_cast<const WalkEnemy*>(person.get());
        // Drawn in a pass of their own, so that no sector covers the finish or a person. The
        // hero's sector appears only with the debug setting.
        if ((enemy && enemy->placed()) || (!enemy && g_walk_draw_hero_vision.value()))
            person->vision().draw(g);
    }
    m->finish_drawer.draw(g);
    for (const std::shared_ptr<WalkPerson>& person : m->m_persons)
        person->draw(g);
    if (m->mode == play && m->m_state == loss_effect)
        m->m_loss_effect.draw(g);
    const bool cheating = g_walk_cheating.value();
    if (cheating) {
        m->draw_enemies_marking(g);
        ZORVA_EXPECT_MSG(0 <= m->mode && m->mode < 2, "0 <= m.mode && m.mode < 2");
        draw_debug_text(g, m->mode == play ? "play" : "edit", 50, 50, Lumo::Color(255, 255, 255));
    }
    if (m->mode == edit)
        m->m_editor.draw(g);
    if (cheating) {
        // The note is taken here and not in on_update, so it grows only while cheating is on and
        // misses a sighting that falls between two draws.
        const bool seen = is_hero_seen();
        g_walk_was_seen = g_walk_was_seen || seen;
        const Lumo::Color red(255, 0, 0);
        draw_debug_text(g, std::string("was_seen = ") + (g_walk_was_seen ? "true" : "false"), 200,
                        50, red);
        draw_debug_text(g, seen ? "see_now" : "", 200, 100, red);
    }
    g.set_color(kept);
}

bool Walk::save_obstacles() {
    if (!m->m_settings)
        return false;
    const std::string path = m->m_settings->obstacles_path();
    if (m->m_collisions.save(path))
        return true;
    log_error.message("Walk: could not save the walls to ") << path << std::endl;
    return false;
}

bool Walk::save_enemies_and_hero() {
    if (!m->m_settings)
        return false;
    // A failed save of the paths does not stop the hero's file from being written; the result is
    // false all the same.
    bool saved = m->m_editor.save_enemy_paths();
    if (!saved)
        log_error.message("Walk: could not save the enemy paths to ")
            << m->m_settings->enemies_path() << std::endl;
    const WalkHero* walker = hero();
    if (!walker)
        return false;
    const char* end = lumo::xml::k_line_end;
    // A hero at (100.5, 20) facing 0 gives the lines Hero and position="100.50000000;20.00000000"
    // angle="0.00000000".
    const std::string text = std::string("Hero") + end + "position=\"" +
                             walk_fixed_number(walker->position().x) + ";" +
                             walk_fixed_number(walker->position().y) + "\" angle=\"" +
                             walk_fixed_number(walker->angle()) + "\"" + end;
    // Developers paste from the file: a folder that cannot take it is said in the log.
    if (lumo::xml::replace_text_file(k_walk_hero_file, text) !=
        lumo::xml::TextFileResult::written) {
        log_error.message("Walk: could not write the hero's start to ")
            << k_walk_hero_file << std::endl;
        saved = false;
    }
    return saved;
}

bool Walk::was_seen() {
    return g_walk_was_seen;
}

void testing::forget_was_seen() {
    g_walk_was_seen = false;
}

} // namespace zorva::walk
