/*
 * Keeps three replaceable functions in function-local slots, which the public calls look up each
 * time, so a replacement takes effect from the next call. Only the release slot starts filled.
 */
#include "lumo/a3d/outside_services.h"

#include "lumo/sound/sound_functions.h"

#include <utility>

namespace zorva::lumo::a3d {

namespace {

// Built on first use, so a setter running during another unit's static initialisation still finds
// a constructed slot.
SharedImageSource& image_source_() {
    static SharedImageSource source;
    return source;
}

SoundRelease& sound_release_() {
    static SoundRelease release = zorva::lumo::release_sound;
    return release;
}

LanguageSkinSource& language_skin_source_() {
    static LanguageSkinSource source;
    return source;
}

} // namespace

Skin* language_skin() {
    const LanguageSkinSource& source = language_skin_source_();
    // Calling an empty std::function would throw, hence the test first.
    return source ? source() : nullptr;
}

std::shared_ptr<Lumo::DDImage> shared_skin_image(Skin* skin, const std::string& path) {
    const SharedImageSource& source = image_source_();
    return source ? source(skin, path) : nullptr;
}

void release_sound_id(std::int32_t id) {
    if (const SoundRelease& release = sound_release_())
        release(id);
}

SharedImageSource set_shared_image_source(SharedImageSource source) {
    return std::exchange(image_source_(), std::move(source));
}

// Passing an empty function turns releasing off; putting back the returned one restores it.
SoundRelease set_sound_release(SoundRelease release) {
    return std::exchange(sound_release_(), std::move(release));
}

LanguageSkinSource set_language_skin_source(LanguageSkinSource source) {
    return std::exchange(language_skin_source_(), std::move(source));
}

} // namespace zorva::lumo::a3d
