/*
 * Turns XML manifests into records of images, sounds and fonts, then loads and frees the objects
 * behind them a group at a time. Parsing runs from the file through its groups to one parser per
 * kind; each gets its record from define_, which enters it in the kind's map and the group's list.
 * Loading starts with start_load_resources, which picks the list that load_next walks, and
 * delete_resources gives the use back. The maps own the records and the group lists only point at
 * them. The first recorded error sticks and stops load_next until it is cleared.
 */
#include "framework/services/resources/ResourceManager.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/images/Image.h"
#include "framework/services/files/paths.h"
#include "framework/services/sound/SoundManager.h"
#include "framework/services/text/numbers.h"
#include "framework/services/text/strings.h"
#include "framework/services/values/CriticalSection.h"
#include "framework/services/xml/XMLParser.h"

#include <algorithm>
#include <memory>

namespace Lumo {

namespace {

// Guards the common-attribute parse of every manager of the process. A function's static is
// made once even when loading threads reach it together.
CriticalSection& common_parse_lock_() {
    static CriticalSection section;
    return section;
}

// Null means the attribute is missing, which an empty value does not. The pointer leads into the
// element's own map, so it must not be used after the element is read anew.
const std::wstring* attribute_(const XMLElement* element, const wchar_t* name) {
    auto it = element->attributes.find(name);
    return it == element->attributes.end() ? nullptr : &it->second;
}

// Presence alone counts: an attribute with an empty value, or one such as nopal="false", still
// answers true.
bool has_(const XMLElement* element, const wchar_t* name) {
    return attribute_(element, name) != nullptr;
}

// A missing attribute and an empty one both give an empty string, so callers that must tell them
// apart ask has_ first.
std::string narrow_(const XMLElement* element, const wchar_t* name) {
    const std::wstring* value = attribute_(element, name);
    return value ? wstring_to_string(*value) : std::string();
}

// The fallback serves a missing attribute only; one that is present goes through the scan whatever
// its text is.
std::int32_t int_(const XMLElement* element, const wchar_t* name, std::int32_t fallback) {
    const std::wstring* value = attribute_(element, name);
    return value ? scan_wide_int(*value) : fallback;
}

// A number at the start, then one after every comma.
std::vector<std::int32_t> int_list_(const std::wstring& text) {
    std::vector<std::int32_t> values;
    std::size_t at = 0;
    // "10,20,30" scans from offsets 0, 3 and 6 and gives 10, 20 and 30. The list holds one value
    // more than the text has commas, so even an empty text yields one entry. A comma at the very
    // end leaves the offset equal to the length, which substr still accepts.
    while (true) {
        values.push_back(scan_wide_int(text.substr(at)));
        const std::size_t comma = text.find(L',', at);
        if (comma == std::wstring::npos)
            return values;
        at = comma + 1;
    }
}

// Cel rows and columns divide image sizes: at least 1. Above the largest image side a cel count
// means nothing, and the animation's frame table would grow without bound.
std::int32_t cel_count_(const XMLElement* element, const wchar_t* name) {
    constexpr std::int32_t k_most_cels = 65535;
    // A missing attribute gives 1, "0" is raised to 1, and "70000" is cut to 65535.
    return std::clamp(int_(element, name, 1), 1, k_most_cels);
}

} // namespace

void ResourceManager::ImageRes::delete_resource() {
    m_image.release();
}

// The id -1 is both the guard and the mark of an unloaded sound, so a second call releases
// nothing.
void ResourceManager::SoundRes::delete_resource() {
    if (m_sound_id != -1 && m_sound_manager)
        m_sound_manager->release_sound(m_sound_id);
    m_sound_id = -1;
}

void ResourceManager::FontRes::delete_resource() {
    // The font draws from the image: it goes first.
    delete m_font;
    // Null marks the font as not loaded for is_loaded_, and makes a repeated call harmless, since
    // deleting null does nothing.
    m_font = nullptr;
    delete m_image;
    m_image = nullptr;
}

ResourceManager::ResourceManager(LumoAppBase* app) : m_app(app) {}

ResourceManager::~ResourceManager() {
    for (ResMap* map : {&m_images, &m_sounds, &m_fonts}) {
        for (auto& [id, res] : *map) {
            // The record's destructor does not free a font or release a sound id, so the object
            // has to go before the record that refers to it.
            res->delete_resource();
            delete res;
        }
        map->clear();
    }
    // These lists hold the same pointers the maps held, so they are dropped without deleting
    // anything.
    m_groups.clear();
    m_loaded_groups.clear();
    m_group_use_counts.clear();
}

bool ResourceManager::fail(const std::string& message) {
    // Later errors are often consequences of the first, so the first text is kept. The constant
    // false lets a parser leave with "return fail(...)".
    if (m_had_error)
        return false;
    m_had_error = true;
    m_error_text = message;
    if (m_xml_parser) {
        if (m_xml_parser->get_current_line() > 0)
            m_error_text += " on Line " + std::to_string(m_xml_parser->get_current_line());
        if (!m_xml_parser->get_file_name().empty())
            m_error_text += " in File '" + m_xml_parser->get_file_name() + "'";
    }
    return false;
}

bool ResourceManager::parse_resources_file(const std::string& file_name) {
    auto parser = std::make_unique<XMLParser>();
    // The member only borrows the parser. The reset below is declared after the owner, so it is
    // destroyed first and clears the member before the parser is deleted.
    m_xml_parser = parser.get();
    // Whatever way the read ends, fail must not reach the parser afterwards.
    struct ParserReset {
        XMLParser*& m_parser;
        ~ParserReset() { m_parser = nullptr; }
    } reset{m_xml_parser};
    if (!m_xml_parser->open_file(file_name)) {
        fail("Resource file not found: " + file_name);
    } else {
        bool root = false;
        XMLElement element;
        // Only the first start tag is judged as the root; elements of other kinds in front of it
        // are passed over.
        while (!m_xml_parser->has_failed()) {
            if (!m_xml_parser->next_element(&element)) {
                if (!m_xml_parser->get_error_text().empty())
                    fail(wstring_to_string(m_xml_parser->get_error_text()));
                break;
            }
            if (element.kind == XMLElement::kind_start) {
                root = element.value == L"ResourceManifest";
                break;
            }
        }
        // Without the right root the groups are still read, so their records exist.
        if (!root)
            fail("Expecting ResourceManifest tag");
        parse_groups_();
    }
    // This catches a parser failure that ended the group loop quietly. If an error is already
    // recorded, fail leaves it as it is.
    if (m_xml_parser->has_failed())
        fail(wstring_to_string(m_xml_parser->get_error_text()));
    return !m_had_error;
}

void ResourceManager::parse_groups_() {
    if (m_xml_parser->has_failed())
        return;
    XMLElement element;
    while (m_xml_parser->next_element(&element)) {
        if (element.kind == XMLElement::kind_start) {
            if (element.value != L"Resources") {
                fail("Invalid Section '" + wstring_to_string(element.value) + "'");
                return;
            }
            m_current_group = wstring_to_string(element.attributes[L"id"]);
            // A map keeps its elements in place when others are added, so this pointer stays good
            // while more groups are defined. A group name met a second time adds to the same list.
            m_parse_list = &m_groups[m_current_group];
            if (m_current_group.empty()) {
                fail("No id specified.");
                return;
            }
            // parse_resources consumes everything up to the closing tag of this group, so the next
            // start tag seen here opens another group.
            if (!parse_resources())
                return;
        } else if (element.kind == XMLElement::kind_text) {
            fail("Element Not Expected '" + wstring_to_string(element.value) + "'");
            return;
        }
    }
}

// Expects each entry to be a start tag followed directly by its end tag, so entries cannot hold
// text or children. An end tag met between entries is therefore the group's own and ends the list
// with true. Running out of elements before it answers false.
bool ResourceManager::parse_resources() {
    XMLElement element;
    while (m_xml_parser->next_element(&element)) {
        if (element.kind == XMLElement::kind_start) {
            bool parsed = false;
            if (element.value == L"Image")
                parsed = parse_image_resource(&element);
            else if (element.value == L"Sound")
                parsed = parse_sound_resource(&element);
            else if (element.value == L"Font")
                parsed = parse_font_resource(&element);
            else if (element.value == L"SetDefaults")
                parsed = parse_set_defaults(&element);
            else
                return fail("Invalid Section '" + wstring_to_string(element.value) + "'");
            // The same element object is overwritten by this read, so the kind parser must have
            // copied what it needs by now.
            if (!parsed || !m_xml_parser->next_element(&element))
                return false;
            if (element.kind != XMLElement::kind_end)
                return fail("Unexpected element found.");
        } else if (element.kind == XMLElement::kind_end) {
            return true;
        } else if (element.kind == XMLElement::kind_text) {
            return fail("Element Not Expected '" + wstring_to_string(element.value) + "'");
        }
    }
    return false;
}

bool ResourceManager::parse_common_resource(XMLElement* element, BaseRes* res, ResMap* map) {
    CriticalSectionLock lock(common_parse_lock_());
    // Cleared before anything can fail: define_ reads this flag to tell a duplicate id from
    // another failure, such as a missing path.
    m_redefinition_met = false;
    const std::string path = narrow_(element, L"path");
    if (path.empty())
        return fail("No path specified.");
    res->m_attributes = element->attributes;
    res->m_from_program = false;
    // A path starting with "!" is not a file under the default path and is kept as written. Only
    // the exact text "!program" marks a record the program supplies; "!sys:" paths are taken apart
    // later by the font parser.
    if (path[0] == '!') {
        res->m_path = path;
        res->m_from_program = path == "!program";
    } else {
        res->m_path = m_default_path + path;
    }
    // The prefix goes before a given id as well as one made from the file name: prefix "UI_" with
    // id "CAT" defines "UI_CAT".
    res->m_id = m_default_id_prefix +
                (has_(element, L"id") ? narrow_(element, L"id") : get_file_name(res->m_path, true));
    res->m_group = m_current_group;
    // The map spans all groups, so an id is a duplicate even when its first definition was in
    // another group. Images, sounds and fonts have separate maps and may share an id. On success
    // the map owns the record.
    if (map->emplace(res->m_id, res).second) {
        (m_parse_list ? *m_parse_list : m_groups[m_current_group]).push_back(res);
        return true;
    }
    m_redefinition_met = true;
    return fail("Resource already defined.");
}

// Ownership passes to the map only when the common parse succeeds; otherwise the new record is
// freed here. On a permitted duplicate its path and attributes are copied to the existing record
// first, while its group and any loaded object stay as they were. The kind parser then sets its
// own fields on whichever record it gets, so it must assign defaults too and not rely on a fresh
// record.
template <class Res>
Res* ResourceManager::define_(XMLElement* element, ResMap* map) {
    auto res = std::make_unique<Res>();
    if (parse_common_resource(element, res.get(), map))
        return res.release();
    if (!m_redefinition_met || !m_allow_redefinition)
        return nullptr;
    m_error_text.clear();
    m_had_error = false;
    // The cast holds because each map is filled by the parser of one kind only.
    auto* defined = static_cast<Res*>(map->at(res->m_id));
    defined->m_path = res->m_path;
    defined->m_attributes = res->m_attributes;
    defined->m_from_program = res->m_from_program;
    return defined;
}

bool ResourceManager::parse_sound_resource(XMLElement* element) {
    SoundRes* res = define_<SoundRes>(element, &m_sounds);
    if (!res)
        return false;
    // Set even when no volume is given, since a redefined record may still carry its former one.
    res->m_volume = -1.0;
    if (const std::wstring* volume = attribute_(element, L"volume"))
        scan_wide_double(*volume, res->m_volume);
    res->m_pan = int_(element, L"pan", 0);
    return true;
}

bool ResourceManager::parse_image_resource(XMLElement* element) {
    ImageRes* res = define_<ImageRes>(element, &m_images);
    if (!res)
        return false;
    res->m_palettize = !has_(element, L"nopal");
    res->m_a4r4g4b4 = has_(element, L"a4r4g4b4");
    res->m_a8r8g8b8 = has_(element, L"a8r8g8b8");
    res->m_ddsurface = has_(element, L"ddsurface");
    res->m_minsubdivide = has_(element, L"minsubdivide");
    res->m_look_for_alpha = !has_(element, L"noalpha");
    // Without an application the manager counts as not accelerated, so "nobits2d" applies and
    // "nobits3d" is ignored.
    const bool accelerated = m_app && m_app->is_3d_accelerated();
    res->m_nobits =
        has_(element, L"nobits") || has_(element, accelerated ? L"nobits3d" : L"nobits2d");
    res->m_alpha_image = has_(element, L"alphaimage")
                             ? m_default_path + narrow_(element, L"alphaimage")
                             : std::string();
    res->m_alpha_grid = has_(element, L"alphagrid")
                            ? m_default_path + narrow_(element, L"alphagrid")
                            : std::string();
    res->m_alpha_color = 0xFFFFFF;
    if (const std::wstring* color = attribute_(element, L"alphacolor"))
        scan_wide_hex(*color, res->m_alpha_color);
    res->m_variant = narrow_(element, L"variant");
    res->m_rows = cel_count_(element, L"rows");
    res->m_cols = cel_count_(element, L"cols");

    // A redefined record may hold an earlier animation; starting from a fresh one keeps its delays
    // and frame map from leaking in.
    res->m_animation = ImageAnimation();
    if (const std::wstring* anim = attribute_(element, L"anim")) {
        // Upper-casing makes the value case-blind: "PingPong" and "pingpong" both match.
        const std::wstring kind = wstring_to_upper(*anim);
        if (kind == L"NONE")
            res->m_animation.m_type = ImageAnimation::k_none;
        else if (kind == L"ONCE")
            res->m_animation.m_type = ImageAnimation::k_once;
        else if (kind == L"PINGPONG")
            res->m_animation.m_type = ImageAnimation::k_ping_pong;
        else if (kind == L"LOOP")
            res->m_animation.m_type = ImageAnimation::k_loop;
        else
            return fail("Invalid animation type.");
    }
    if (res->m_animation.m_type != ImageAnimation::k_none) {
        ImageAnimation& animation = res->m_animation;
        animation.m_frame_delay = int_(element, L"framedelay", animation.m_frame_delay);
        if (const std::wstring* delays = attribute_(element, L"perframedelay"))
            animation.m_per_frame_delays = int_list_(*delays);
        if (const std::wstring* map = attribute_(element, L"framemap"))
            animation.m_frame_map = int_list_(*map);
        // The count passed is the larger of rows and columns, so a strip of 1 row and 8 columns
        // gives 8.
        animation.set_up(std::max(res->m_rows, res->m_cols), int_(element, L"begindelay", 0),
                         int_(element, L"enddelay", 0));
    }
    return true;
}

bool ResourceManager::parse_font_resource(XMLElement* element) {
    FontRes* res = define_<FontRes>(element, &m_fonts);
    if (!res)
        return false;
    // Kept as written: unlike the alpha image paths, the default path is not put in front here.
    res->m_image_path = narrow_(element, L"image");
    res->m_tags = narrow_(element, L"tags");
    res->m_sys_font = res->m_path.compare(0, 5, "!sys:") == 0;
    if (!res->m_sys_font)
        return true;
    // Five characters are the length of "!sys:", so "!sys:Mono" leaves "Mono". The id was settled
    // before this cut, so an id taken from the path does not depend on it.
    res->m_path = res->m_path.substr(5);
    res->m_size = int_(element, L"size", 0);
    // A missing size falls back to 0 and ends here as well; a system font has no file that could
    // supply one.
    if (res->m_size < 1)
        return fail("SysFont needs point size");
    res->m_bold = has_(element, L"bold");
    res->m_italic = has_(element, L"italic");
    res->m_underline = has_(element, L"underline");
    res->m_shadow = has_(element, L"shadow");
    return true;
}

// New values hold for the entries that follow, in later groups too, until another such element
// changes them. Entries already read keep their paths and ids. A path of "images" or "images/" is
// stored as "images/", while the id prefix gets no slash added.
bool ResourceManager::parse_set_defaults(XMLElement* element) {
    if (has_(element, L"path"))
        m_default_path = remove_trailing_slash(narrow_(element, L"path")) + "/";
    if (has_(element, L"idprefix"))
        m_default_id_prefix = remove_trailing_slash(narrow_(element, L"idprefix"));
    return true;
}

bool ResourceManager::is_group_loaded(const std::string& group) const {
    return m_loaded_groups.count(group) != 0;
}

// A group's list mixes the kinds, hence the test of the type. With three images of which one is
// "!program", the group counts 2 while the map's total, asked for with an empty name, includes all
// 3.
std::int32_t ResourceManager::count_(const ResMap& map, ResType type,
                                     const std::string& group) const {
    if (group.empty())
        return static_cast<std::int32_t>(map.size());
    auto list = m_groups.find(group);
    if (list == m_groups.end())
        return 0;
    return static_cast<std::int32_t>(
        std::count_if(list->second.begin(), list->second.end(), [type](const BaseRes* res) {
            return res->m_type == type && !res->m_from_program;
        }));
}

std::int32_t ResourceManager::get_num_images(const std::string& group) const {
    return count_(m_images, k_image, group);
}

std::int32_t ResourceManager::get_num_sounds(const std::string& group) const {
    return count_(m_sounds, k_sound, group);
}

std::int32_t ResourceManager::get_num_fonts(const std::string& group) const {
    return count_(m_fonts, k_font, group);
}

std::int32_t ResourceManager::get_num_resources(const std::string& group) const {
    return get_num_images(group) + get_num_sounds(group) + get_num_fonts(group);
}

std::int32_t ResourceManager::start_load_resources(const std::string& group) {
    m_error_text.clear();
    m_had_error = false;
    m_current_group = group;
    // An unknown name creates an empty group here, so the walk that follows ends at once without
    // an error.
    m_load_list = &m_groups[group];
    m_load_position = 0;
    // A new entry starts at 0, so the first start answers 1. Each start should be matched by one
    // delete_resources, or the group stays loaded.
    return ++m_group_use_counts[group];
}

void ResourceManager::set_group_loaded(const std::string& group) {
    m_loaded_groups.insert(group);
}

bool ResourceManager::load_next() {
    if (m_had_error || !m_load_list)
        return false;
    while (m_load_position < m_load_list->size()) {
        // The position moves on before the load, so a record whose load fails is not tried again
        // in this walk. Program records and those already loaded are skipped within the same call
        // and cost no step.
        BaseRes* res = (*m_load_list)[m_load_position++];
        if (!res->m_from_program && !is_loaded_(res))
            return load_(res);
    }
    return false;
}

bool ResourceManager::load_group(const std::string& group) {
    m_error_text.clear();
    m_had_error = false;
    // The use is taken before it is known whether anything needs loading, so a group already
    // loaded, or one whose load then fails, has its count raised too.
    start_load_resources(group);
    if (is_group_loaded(group))
        return true;
    // Its own step: a derived manager's load_next is the counted step of a loading screen.
    while (ResourceManager::load_next()) {
    }
    // The loop stops both at the end of the list and after a failed load; the recorded error
    // decides which it was.
    if (m_had_error)
        return false;
    set_group_loaded(group);
    return true;
}

void ResourceManager::delete_resources(const std::string& group) {
    // A group without a count gets one of 0 and is unloaded straight away. Otherwise one use is
    // given back: from 2 to 1 the objects stay, from 1 to 0 they go.
    auto [count, created] = m_group_use_counts.emplace(group, 0);
    if (!created)
        --count->second;
    if (count->second != 0)
        return;
    delete_map(&m_images, group);
    delete_map(&m_sounds, group);
    delete_map(&m_fonts, group);
    m_loaded_groups.erase(group);
}

// Frees the objects only; the records stay defined, so the group can be loaded again. Membership
// goes by the record's own group name, so a redefined record goes with the group that first
// defined it.
void ResourceManager::delete_map(ResMap* map, const std::string& group) {
    for (auto& [id, res] : *map)
        if (group.empty() || res->m_group == group)
            res->delete_resource();
}

// Does nothing here; a derived manager overrides it to follow the progress of loading.
void ResourceManager::resource_loaded(BaseRes*) {}

// The type set in each record's constructor picks the cast, so it must match the record's real
// class; whatever is neither image nor sound is taken as a font.
bool ResourceManager::is_loaded_(const BaseRes* res) {
    switch (res->m_type) {
    case k_image:
        return static_cast<const ImageRes*>(res)->m_image.get() != nullptr;
    case k_sound:
        return static_cast<const SoundRes*>(res)->m_sound_id != -1;
    default:
        return static_cast<const FontRes*>(res)->m_font != nullptr;
    }
}

// The loaders called here are virtual, so a derived manager's versions run even when load_group
// steps through the base load_next.
bool ResourceManager::load_(BaseRes* res) {
    switch (res->m_type) {
    case k_image:
        return do_load_image(static_cast<ImageRes*>(res));
    case k_sound:
        return do_load_sound(static_cast<SoundRes*>(res));
    default:
        return do_load_font(static_cast<FontRes*>(res));
    }
}

} // namespace Lumo
