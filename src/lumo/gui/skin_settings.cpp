/*
 * Holds the settings and the two skins for the whole process, and builds each skin from the
 * settings as they stand at that moment. A path or language set later reaches an existing skin's
 * constructor arguments only when the skin is created again. At start-up it also connects the a3d
 * loader to the language skin.
 */
#include "lumo/gui/skin_settings.h"

#include "lumo/a3d/outside_services.h"
#include "lumo/gui/Skin.h"
#include "lumo/resources/ResourceManager.h"
#include "zorva/errors/raise.h"

#include <memory>

namespace zorva::lumo {

namespace {

// The initial values here are also what reset_skin_settings restores.
struct Settings {
    std::string skin_file;
    std::string common_skin_file;
    std::string language;
    std::string language_texts_file;
    std::string resources_file = "properties/resources.xml";
    std::string data_folder = "data/";
    math::Dimensions2<int> screen_size{0, 0};
};

Settings& settings_() {
    static Settings k_settings;
    return k_settings;
}

// Sole owner of the language skin. References obtained from skin() end when this slot is reset,
// whether by destroy_skin or by creating a new one.
std::unique_ptr<Skin>& language_slot_() {
    static std::unique_ptr<Skin> k_skin;
    return k_skin;
}

std::unique_ptr<Skin>& common_slot_() {
    static std::unique_ptr<Skin> k_skin;
    return k_skin;
}

// The a3d loader resolves textures with the language skin's images, uncached: the texture cache
// counts them itself.
const bool g_a3d_services_installed = [] {
    // The constant exists so that this runs during static initialisation, before main.
    a3d::set_shared_image_source([](Skin* skin, const std::string& path) {
        return skin ? skin->shared_image(path, true) : nullptr;
    });
    // The slot is read at each call, so a rebuilt skin is picked up by itself. Before one is built
    // the answer is null, which the image source above accepts.
    a3d::set_language_skin_source([] { return language_slot_().get(); });
    return true;
}();

// The second argument goes into the message: "common" gives "The common skin is not created".
Skin& built_(const std::unique_ptr<Skin>& slot, const char* which) {
    if (!slot)
        raise_runtime_error(ZORVA_HERE, std::string("The ") + which + " skin is not created");
    return *slot;
}

} // namespace

void set_skin_file_path(const std::string& path) {
    settings_().skin_file = path;
}

const std::string& skin_file_path() {
    return settings_().skin_file;
}

void set_common_skin_file_path(const std::string& path) {
    settings_().common_skin_file = path;
}

const std::string& common_skin_file_path() {
    return settings_().common_skin_file;
}

void set_skin_language(const std::string& language) {
    settings_().language = language;
}

const std::string& skin_language() {
    return settings_().language;
}

void set_language_text_file_path(const std::string& path) {
    settings_().language_texts_file = path;
}

const std::string& language_text_file_path() {
    return settings_().language_texts_file;
}

void set_resources_file_path(const std::string& path) {
    settings_().resources_file = path;
}

const std::string& resources_file_path() {
    return settings_().resources_file;
}

void set_skin_data_folder(const std::string& folder) {
    std::string& stored = settings_().data_folder;
    stored = folder;
    // "mods/blue" becomes "mods/blue/", while "mods/blue/" stays as it is. The empty test comes
    // first because back() needs at least one character.
    if (stored.empty() || (stored.back() != '/' && stored.back() != '\\'))
        stored += '/';
}

const std::string& skin_data_folder() {
    return settings_().data_folder;
}

void set_screen_size(int width, int height) {
    settings_().screen_size = math::Dimensions2<int>(width, height);
}

// Refers to the stored setting itself, so a kept reference sees later calls of set_screen_size.
const math::Dimensions2<int>& screen_size() {
    return settings_().screen_size;
}

void create_skin(Lumo::ResourceManager* resources) {
    const Settings& now = settings_();
    // The old skin goes first: its caches may hold what the new one would load again.
    language_slot_().reset();
    language_slot_() =
        std::make_unique<Skin>(resources, now.skin_file, now.language, now.language_texts_file);
}

void create_skin_common(Lumo::ResourceManager* resources) {
    const Settings& now = settings_();
    common_slot_().reset();
    common_slot_() =
        std::make_unique<Skin>(resources, now.common_skin_file, now.language, std::string(), true);
}

void create_skin_and_load(Lumo::ResourceManager* resources, const std::string& group) {
    create_skin(resources);
    // If this raises, the new skin stays in place without the group, since nothing here undoes
    // create_skin.
    skin().load_resources(group);
}

void create_skin_common_and_load(Lumo::ResourceManager* resources, const std::string& group) {
    create_skin_common(resources);
    skin_common().load_resources(group);
}

Skin& skin() {
    return built_(language_slot_(), "language");
}

Skin& skin_common() {
    return built_(common_slot_(), "common");
}

bool skin_exists() {
    return language_slot_() != nullptr;
}

bool skin_common_exists() {
    return common_slot_() != nullptr;
}

void destroy_skin() {
    language_slot_().reset();
}

void destroy_skin_common() {
    common_slot_().reset();
}

namespace testing {

void reset_skin_settings() {
    // Assigned in place, so references handed out earlier stay valid and show the defaults. The
    // load-on-demand setting is kept elsewhere and needs its own call.
    settings_() = Settings{};
    set_skin_load_on_demand(false);
}

} // namespace testing

} // namespace zorva::lumo
