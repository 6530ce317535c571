/*
 * Reads a schedule of background sounds from XML and plays it against a clock given from outside.
 * The reader turns the path into a list of sounds, which preloading walks once and the schedule
 * keeps. Starting sets looped sounds playing and gives each of the others a due time; every
 * running update then plays those that are due and draws their next time. The caller has to keep
 * calling update, as nothing here fires by itself, and stopping or destroying the schedule
 * silences what still plays.
 */
#include "gui/effects/AmbientSoundSchedule.h"

#include "gui/level/GameDesktop.h"
#include "lib/converters/key_values.h"
#include "lib/converters/vector_strings.h"
#include "lib/gui_services/value_texts.h"
#include "lib/images/ImagesCache.h"
#include "lumo/sound/sound_functions.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <utility>

namespace zorva::game::gui {

namespace {

constexpr float k_default_interval = 60.0f;

// A "min;max" text; a text without ";" is reported and the fallback kept.
math::Vector2<float> seconds_pair_(const std::string& text, const math::Vector2<float>& fallback) {
    math::Vector2<float> pair;
    if (lib::split_two_floats(text, pair))
        return pair;
    ZORVA_EXPECT_MSG(false, "incorrect string for Vector2F: " + text);
    return fallback;
}

// Entries are numbered from 0 and both attributes are required, so the first gap ends the list:
// with sound0, sound1 and sound3 present, sound3 is not read.
void read_flat_form_(const std::string& schedule_path, std::vector<AmbientSound>& sounds) {
    lumo::XmlAttributesReader reader;
    if (!reader.load(schedule_path))
        return;
    for (unsigned n = 0;; ++n) {
        const std::string path = "sounds/sound" + to_string_uint(n);
        if (!reader.exist(path + "/@fname") || !reader.exist(path + "/@looped"))
            break;
        AmbientSound sound;
        sound.file_name = reader.value_or_empty(path + "/@fname");
        sound.looped = lib::bool_by_key(reader, path + "/@looped", false);
        const math::Vector2<float> fallback{k_default_interval, k_default_interval};
        if (reader.exist(path + "/@time_interval"))
            sound.interval =
                seconds_pair_(reader.value_or_empty(path + "/@time_interval"), fallback);
        // Without its own start time a sound waits its ordinary interval before the first play,
        // and a malformed one falls back to the same pair.
        sound.start_time =
            reader.exist(path + "/@start_time")
                ? seconds_pair_(reader.value_or_empty(path + "/@start_time"), sound.interval)
                : sound.interval;
        sounds.push_back(std::move(sound));
    }
}

void read_element_form_(const std::string& schedule_path, std::vector<AmbientSound>& sounds) {
    lumo::xml::XmlNodeReader document;
    if (!document.load(schedule_path))
        return;
    const lumo::xml::NodePtr list = document.find_node("root/sounds");
    if (!list)
        return;
    // Unlike the numbered form, an incomplete or foreign node is skipped and the nodes after it
    // are still read.
    for (const lumo::xml::NodePtr& node : list->children) {
        if (!node || node->name != "sound" || !lumo::xml::attribute(*node, "fname") ||
            !lumo::xml::attribute(*node, "looped"))
            continue;
        AmbientSound sound;
        sound.file_name = lumo::xml::attribute_string_or(*node, "fname", std::string());
        sound.looped = lib::attribute_bool_or(*node, "looped", false);
        // The defaults go through their texts, as a value written in the file would.
        const std::string default_interval =
            point2f_to_string({k_default_interval, k_default_interval});
        sound.interval =
            seconds_pair_(lumo::xml::attribute_string_or(*node, "time_interval", default_interval),
                          {k_default_interval, k_default_interval});
        sound.start_time = seconds_pair_(
            lumo::xml::attribute_string_or(*node, "start_time", point2f_to_string(sound.interval)),
            sound.interval);
        sounds.push_back(std::move(sound));
    }
}

// min + (max − min) · r seconds after now, r from the C library's 15-bit generator.
float due_after_(float now, const math::Vector2<float>& range) {
    const float r = static_cast<float>(win::rand()) / 32767.0f;
    return now + range.x + (range.y - range.x) * r;
}

} // namespace

std::string ambient_sound_path(const std::string& file_name) {
    return "data/sound/game/amb/" + file_name;
}

std::vector<AmbientSound> read_ambient_sounds(const std::string& schedule_path) {
    std::vector<AmbientSound> sounds;
    if (schedule_path.empty())
        return sounds;
    // Both readers try the same file and append to one list; a form that finds no entries adds
    // nothing.
    read_flat_form_(schedule_path, sounds);
    read_element_form_(schedule_path, sounds);
    return sounds;
}

void preload_ambient_sounds(lib::ImagesCache& cache, const std::string& schedule_path) {
    for (const AmbientSound& sound : read_ambient_sounds(schedule_path))
        cache.load_sound(ambient_sound_path(sound.file_name), false,
                         lib::ImagesCache::check_existance);
}

// The clock holds a reference to the desktop, which must therefore outlive the schedule.
AmbientSoundSchedule::AmbientSoundSchedule(GameDesktop& desktop)
    : AmbientSoundSchedule([&desktop] { return desktop.game_time(); }) {}

AmbientSoundSchedule::AmbientSoundSchedule(Clock clock) : m_clock(std::move(clock)) {}

AmbientSoundSchedule::~AmbientSoundSchedule() {
    stop_all_();
}

void AmbientSoundSchedule::load(const std::string& schedule_path) {
    m_schedule_path = schedule_path;
    m_sounds = read_ambient_sounds(schedule_path);
    if (!m_sounds.empty())
        start_();
}

void AmbientSoundSchedule::update(bool running) {
    if (running) {
        start_();
    } else if (m_state != k_stopped) {
        // The state changes first and guards this branch, so repeated calls while not running stop
        // the sounds once.
        m_state = k_stopped;
        stop_all_();
    }
    if (m_state != k_running)
        return;
    // The due times were drawn from this same clock. A sound plays at most once per update,
    // however late it is; missed plays are not made up.
    const float now = m_clock();
    for (AmbientSound& sound : m_sounds)
        if (!sound.looped && sound.next_time <= now)
            play_(sound);
}

// Does nothing while already running, which lets update call it every time. After a stop it starts
// afresh: loops play again and the others get new start delays.
void AmbientSoundSchedule::start_() {
    if (m_state == k_running)
        return;
    m_state = k_running;
    const float now = m_clock();
    for (AmbientSound& sound : m_sounds) {
        if (sound.looped) {
            play_(sound);
        } else {
            // Drops the handle of a play from before the stop, so that stop_all_ passes over this
            // sound until it has played again.
            sound.instance = lumo::incorrect_sound_instance_id();
            sound.next_time = due_after_(now, sound.start_time);
        }
    }
}

void AmbientSoundSchedule::stop_all_() {
    for (const AmbientSound& sound : m_sounds)
        if (sound.instance != lumo::incorrect_sound_instance_id() &&
            lumo::is_sound_playing(sound.instance))
            lumo::stop_sound(sound.instance);
}

void AmbientSoundSchedule::play_(AmbientSound& sound) {
    sound.instance = lumo::play_sound(ambient_sound_path(sound.file_name), sound.looped, false);
    // The interval counts from the start of this play, not from its end. Loops need no due time,
    // since update passes over them.
    if (!sound.looped)
        sound.next_time = due_after_(m_clock(), sound.interval);
}

} // namespace zorva::game::gui
