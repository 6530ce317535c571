/*
 * Reads the skin file into one flat table of strings and turns its entries into points, colours,
 * numbers, flags and resource names. A registering read builds a property holder for the path,
 * takes the stored property if there is one, and otherwise converts the table's text or a fallback
 * and registers the result. The raw readers consult the table alone, so reloading the file shows
 * in them at once, while a stored property goes on hiding the file's value. Images and fonts come
 * from the resource manager by id, either found among those already loaded or loaded at the
 * request, and one lock shared by all skins serialises group loads and unloads.
 */
#include "lumo/gui/Skin.h"

#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/resources/ResourceManager.h"
#include "lumo/app/CriticalSection.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/properties/LumoPropertyHolder.h"
#include "lumo/properties/property_managers.h"
#include "lumo/properties/property_text.h"
#include "lumo/properties/property_values.h"
#include "lumo/resources/ResourceManager.h"
#include "lumo/xml/LumoXMLParser.h"
#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <locale>
#include <sstream>

namespace zorva::lumo {

namespace {

LogChannel g_skin_log("LumoWrapper.Skin", 1, 0);

// Group loads and unloads from the loading threads and the main thread run one after the other.
CriticalSection& group_lock_() {
    // Local to the function, so it is constructed at the first call and does not depend on the
    // order in which other static objects are set up. All skins share it.
    static CriticalSection k_lock;
    return k_lock;
}

// Null both when the holder has no property set and when the set lacks the attribute; callers take
// either as a sign to turn to the skin file.
properties::Property* stored_(LumoPropertyHolder& holder, const std::string& attribute) {
    return holder.properties() ? holder.properties()->find_property(attribute) : nullptr;
}

std::string lower_ascii_(std::string text) {
    // Only the ASCII capitals change, whatever the locale; other bytes pass through, so UTF-8 text
    // is not damaged.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

// Everything but the word "true", in any case, counts as false: "1", "yes" and the empty string
// too.
bool is_true_(const std::string& text) {
    return lower_ascii_(text) == "true";
}

// As a stream extracts a float without skipping blanks, and only when nothing is left over.
bool to_float_(const std::string& text, float& out) {
    std::istringstream in(text);
    // The classic locale keeps the point as decimal mark whatever the global locale is. "1.5" is
    // accepted; "1,5", "1.5px" and " 1.5" are refused.
    in.imbue(std::locale::classic());
    float value = 0;
    in >> std::noskipws >> value;
    // fail() must be asked before peek(): after a number that ends the text the stream is already
    // at its end, and peeking there can itself set the fail bit.
    if (in.fail() || in.peek() != std::char_traits<char>::eof())
        return false;
    // Written only on success, so a caller's variable keeps its earlier content when the text is
    // refused.
    out = value;
    return true;
}

// A float out of int's range would be undefined to convert; the nearest int stands for it.
int truncate_(float value) {
    // The largest int has no exact float and rounds up to 2147483648, which no longer fits an int;
    // hence >= and not >. In range, 2.9 gives 2 and -2.9 gives -2.
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Up to most integers of the value; an absent or empty value gives none.
std::vector<int> numbers_(const std::wstring* value, std::size_t most) {
    if (!value || value->empty())
        return {};
    std::vector<int> numbers = split_numbers(to_narrow_string(*value));
    if (numbers.size() > most)
        numbers.resize(most);
    return numbers;
}

math::Point2<int> pair_(const std::wstring* value) {
    // Three are asked for although two are wanted, so that a longer list can be told from a pair:
    // 10, 20, 30 comes back as three numbers and is refused, where a limit of two would pass it as
    // (10, 20).
    std::vector<int> numbers = numbers_(value, 3);
    return numbers.size() == 2 ? math::Point2<int>(numbers[0], numbers[1]) : math::Point2<int>();
}

// "resources.xml" -> "resources_<language>.xml"; a name without extension gets it at its end.
std::string language_manifest_(const std::string& path, const std::string& language) {
    std::size_t dot = path.rfind('.');
    std::size_t separator = path.find_last_of("\\/");
    // A dot before the last separator belongs to a folder: in "data.v1/resources" the dot is at 4
    // and the separator at 7, so the suffix goes to the end and gives "data.v1/resources_en" for
    // "en".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        dot = path.size();
    return path.substr(0, dot) + "_" + language + path.substr(dot);
}

// A stored property's text wins; otherwise the skin file's value (or what stands for it when
// absent) is registered in the holder and answered.
template <class T, class FromFile, class Register>
T registered_(bool common, const std::string& path, const char* attribute, const T& start,
              FromFile from_file, Register register_value) {
    LumoPropertyHolder holder(path, common);
    // With a stored property, neither from_file nor register_value runs, so a malformed skin entry
    // goes unnoticed while a property covers it.
    if (properties::Property* stored = stored_(holder, attribute)) {
        T value = start;
        from_property_text(stored->value(), value);
        return value;
    }
    // An absent entry is registered too, with the fallback that from_file answers, so the property
    // exists after the first read even if the file never named it.
    T value = from_file();
    register_value(holder, attribute, value);
    return value;
}

} // namespace

std::string node_path_of(const std::string& path) {
    // The last "/@" counts, so "menu/game/@position" gives "menu/game" here and "position" from
    // attribute_name_of.
    std::size_t at = path.rfind("/@");
    return at == std::string::npos ? path : path.substr(0, at);
}

std::string attribute_name_of(const std::string& path) {
    std::size_t at = path.rfind("/@");
    return at == std::string::npos ? std::string() : path.substr(at + 2);
}

Skin::Skin(Lumo::ResourceManager* resources, const std::string& skin_file,
           const std::string& language, const std::string& texts_file)
    : Skin(resources, skin_file, language, texts_file, false) {
    // The delegated constructor has already read the values and texts; the manifests come last,
    // and are skipped without a manager.
    if (m_resources) {
        // A missing manifest only leaves the manager's error text behind.
        m_resources->parse_resources_file(resources_file_path());
        m_resources->parse_resources_file(language_manifest_(resources_file_path(), language));
    }
}

Skin::Skin(Lumo::ResourceManager* resources, const std::string& skin_file,
           const std::string& language, const std::string& texts_file, bool common)
    : m_skin_file(skin_file), m_common(common), m_language(language), m_resources(resources) {
    // A skin file that cannot be opened does not fail construction: the table stays empty and
    // reads fall back to their defaults or raise.
    if (!skin_file.empty())
        read_values_(skin_file);
    if (!texts_file.empty())
        load_texts_(texts_file);
}

Skin::~Skin() = default;

void Skin::reload_values() {
    if (m_skin_file.empty())
        return;
    // This parser serves only as a trial. read_values_ returns silently when the file does not
    // open, so clearing the table without the trial would lose all the values.
    xml::LumoXMLParser parser;
    try {
        if (!parser.open_file(m_skin_file))
            return;
    } catch (const std::exception&) {
        return;
    }
    // Cleared because reading only adds or overwrites keys; entries deleted from the file would
    // otherwise live on. Pointers obtained from find_value_ become invalid here.
    m_values.clear();
    read_values_(m_skin_file);
}

void Skin::read_values_(const std::string& skin_file) {
    xml::LumoXMLParser parser;
    try {
        if (!parser.open_file(skin_file))
            return;
    } catch (const std::exception&) {
        return;
    }
    Lumo::XMLElement element;
    while (parser.next_element(&element)) {
        if (element.kind == Lumo::XMLElement::kind_start) {
            // With the section "menu/game" and the element "interface", the attribute "position"
            // gets the key "menu/game/interface/@position", the same form the readers build from
            // path and attribute.
            const std::string prefix =
                parser.narrow(element.section) + "/" + parser.narrow(element.value) + "/@";
            // Assignment through the index lets a later element with the same path overwrite the
            // attributes it repeats and keep the others of the earlier one.
            for (const auto& [name, value] : element.attributes)
                m_values[prefix + parser.narrow(name)] = parser.wide(value);
        } else if (element.kind == Lumo::XMLElement::kind_text) {
            // For a text the section alone is the key, without "/@", so it cannot collide with an
            // attribute's key.
            m_values[parser.narrow(element.section)] = parser.wide(element.value);
        }
    }
}

// The pointer refers into the table and is good until reload_values clears it; the callers here
// convert the text at once.
const std::wstring* Skin::find_value_(const std::string& key) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? nullptr : &found->second;
}

// --- Raw readers.

math::Dimensions2<int> Skin::read_dimensions(const std::string& path) const {
    math::Point2<int> pair = pair_(find_value_(path + "/@dimensions"));
    return math::Dimensions2<int>(pair.x, pair.y);
}

math::Point2<int> Skin::read_position(const std::string& path) const {
    return pair_(find_value_(path + "/@position"));
}

math::Point2<int> Skin::read_offset(const std::string& path) const {
    return pair_(find_value_(path + "/@offset"));
}

Lumo::Color Skin::read_color(const std::string& path) const {
    std::vector<int> numbers = numbers_(find_value_(path + "/@color"), 5);
    if (numbers.size() < 3)
        return Lumo::Color();
    // A fourth number is the alpha; 10, 20, 30 alone is opaque with 255. A fifth is ignored, and
    // fewer than three numbers give the default colour.
    return Lumo::Color(numbers[0], numbers[1], numbers[2], numbers.size() >= 4 ? numbers[3] : 255);
}

std::string Skin::raw_value(const std::string& path, const std::string& attribute,
                            const std::string& default_value) const {
    const std::wstring* value = find_value_(path + "/@" + attribute);
    // The default stands in only for an absent attribute; one present but empty is answered as an
    // empty string.
    return value ? to_narrow_string(*value) : default_value;
}

// --- Registered reads.

math::Dimensions2<int> Skin::dimensions(const std::string& path) {
    return registered_(
        m_common, path, "dimensions", math::Dimensions2<int>(0, 0),
        [&] { return read_dimensions(path); },
        [](LumoPropertyHolder& holder, const char* name, const math::Dimensions2<int>& value) {
            dimensions_value(holder, name, value);
        });
}

math::Point2<int> Skin::position(const std::string& path) {
    return registered_(
        m_common, path, "position", math::Point2<int>(0, 0), [&] { return read_position(path); },
        [](LumoPropertyHolder& holder, const char* name, const math::Point2<int>& value) {
            point_value(holder, name, value);
        });
}

math::Point2<int> Skin::offset(const std::string& path) {
    return registered_(
        m_common, path, "offset", math::Point2<int>(0, 0), [&] { return read_offset(path); },
        [](LumoPropertyHolder& holder, const char* name, const math::Point2<int>& value) {
            point_value(holder, name, value);
        });
}

Lumo::Color Skin::color(const std::string& path) {
    return registered_(
        m_common, path, "color", Lumo::Color(), [&] { return read_color(path); },
        [](LumoPropertyHolder& holder, const char* name, const Lumo::Color& value) {
            color_value(holder, name, value);
        });
}

// Does not return, which float_variator_ relies on: there is no branch after its calls for a value
// that could not be read.
void Skin::report_cast_error_(const std::string& path, const std::string& attribute) {
    raise_runtime_error(ZORVA_HERE, "Attempt to read incorrect value of parameter '" + attribute +
                                        "' on a path '" + path + "'");
}

float Skin::float_variator_(const std::string& path, const std::string& attribute, bool has_default,
                            float default_value) {
    ProfileScope scope("Skin::float_variator_()");
    LumoPropertyHolder holder(path, m_common);
    float value = 0;
    if (properties::Property* stored = stored_(holder, attribute)) {
        if (!to_float_(stored->value(), value))
            report_cast_error_(path, attribute);
        return value;
    }
    // An absent attribute arrives as an empty string, which to_float_ refuses just as it does
    // malformed text, so both cases end in the default or in the error.
    if (!to_float_(raw_value(path, attribute, std::string()), value)) {
        if (!has_default)
            report_cast_error_(path, attribute);
        value = default_value;
    }
    // Called to register the number; its answer is not used, and the default is registered like a
    // value from the file.
    holder.get_float(attribute, value);
    return value;
}

float Skin::float_value(const std::string& path, const std::string& attribute) {
    return float_variator_(path, attribute, false, 0);
}

float Skin::float_value_or_default(const std::string& path, const std::string& attribute,
                                   float default_value) {
    return float_variator_(path, attribute, true, default_value);
}

int Skin::int_value(const std::string& path, const std::string& attribute) {
    // Going through float means whole numbers are exact only up to 16777216 in size; this holds
    // for the default of int_value_or_default as well.
    return truncate_(float_value(path, attribute));
}

int Skin::int_value_or_default(const std::string& path, const std::string& attribute,
                               int default_value) {
    return truncate_(float_value_or_default(path, attribute, static_cast<float>(default_value)));
}

bool Skin::bool_value(const std::string& path, const std::string& attribute, bool default_value) {
    LumoPropertyHolder holder(path, m_common);
    if (properties::Property* stored = stored_(holder, attribute))
        return is_true_(stored->value());
    std::string value = raw_value(path, attribute, std::string());
    // Only an absent or empty value takes the default. A word such as "yes" is registered as it
    // stands and reads as false, even when the default is true.
    if (value.empty())
        value = default_value ? "true" : "false";
    holder.get_value(attribute, value, {});
    return is_true_(value);
}

std::string Skin::text_value_(const std::string& path, const std::string& attribute,
                              const std::string& default_value) {
    LumoPropertyHolder holder(path, m_common);
    if (properties::Property* stored = stored_(holder, attribute))
        return stored->value();
    // Registered as plain text without any check, so it is the callers that give an empty or
    // unknown name its meaning.
    std::string value = raw_value(path, attribute, default_value);
    holder.get_value(attribute, value, {});
    return value;
}

std::string Skin::string_value(const std::string& path, const std::string& attribute,
                               const std::string& default_value) {
    return text_value_(path, attribute, default_value);
}

Lumo::Font* Skin::font_at(const std::string& path) {
    std::string id = text_value_(path, "id", std::string());
    return id.empty() ? nullptr : font(id);
}

std::string Skin::resource_path_at(const std::string& path) {
    // The two parts are joined as they are, with no separator added; a missing value therefore
    // gives the data folder alone and not an empty path.
    return skin_data_folder() + text_value_(path, "path", std::string());
}

std::shared_ptr<Lumo::DDImage> Skin::image_at(const std::string& path, bool no_cache) {
    return get_image(resource_path_at(path), no_cache);
}

ParticleInfo Skin::particle_at(const std::string& path) {
    return load_particle_info(
        (skin_data_folder() + text_value_(path, "psi", std::string())).c_str());
}

// --- Existence.

bool Skin::value_exist(const std::string& full_path) {
    ProfileScope scope("Skin::value_exist()");
    std::size_t at = full_path.rfind('@');
    if (at == std::string::npos)
        raise_runtime_error(ZORVA_HERE,
                            "Invalid path at attempt to check up existence of attribute");
    // Cuts off the slash before the '@' as well: in "menu/game/@position" the '@' is at 10, so
    // nine characters remain, "menu/game". An '@' at the very start gives an empty holder name
    // instead of wrapping below zero.
    const std::string holder_name = full_path.substr(0, at == 0 ? 0 : at - 1);
    const std::string attribute = full_path.substr(at + 1);
    move_property(holder_name, attribute, m_common);
    // A stored property is enough for existence, even when the skin file has no such entry.
    if (LumoPropertyManager* manager = property_manager(m_common))
        if (properties::Properties* set = manager->find_properties(holder_name))
            if (set->find_property(attribute))
                return true;
    const std::wstring* value = find_value_(full_path);
    if (!value)
        return false;
    // The question has a side effect: a value known only from the skin file is registered as text
    // before the answer is given.
    LumoPropertyHolder holder(holder_name, m_common);
    holder.get_value(attribute, to_narrow_string(*value), {});
    return true;
}

bool Skin::attribute_exist(const std::string& path, const std::string& attribute) {
    return value_exist(path + "/@" + attribute);
}

bool Skin::find_string_value(const std::string& path, const std::string& attribute,
                             std::string& out) {
    if (!attribute_exist(path, attribute))
        return false;
    out = string_value(path, attribute, std::string());
    return true;
}

// --- Resources.

void Skin::load_resources(const std::string& group) {
    CriticalSectionLock hold(group_lock_());
    // In this mode groups are not loaded ahead; find_image and find_font load each resource by its
    // id. The test comes before the one for the manager, so a missing manager raises nothing here.
    if (skin_load_on_demand())
        return;
    if (!m_resources)
        raise_runtime_error(ZORVA_HERE, "No resource manager to load the group " + group);
    if (m_resources->load_group(group))
        return;
    // Copied while the lock is still held, so that another thread's group load through a skin
    // cannot replace the text before it is logged and raised.
    const std::string error = m_resources->get_error_text();
    g_skin_log.message("Skin::load_resources(\"" + group + "\"): ") << error << std::endl;
    raise_runtime_error(ZORVA_HERE, error);
}

void Skin::unload_resources(const std::string& group) {
    // The group tables are the ones a loading thread's load walks.
    CriticalSectionLock hold(group_lock_());
    // Unlike loading, this also runs when resources are loaded on demand, and without a manager it
    // does nothing.
    if (m_resources)
        m_resources->delete_resources(group);
}

Lumo::Image* Skin::find_image(const std::string& id) {
    if (!m_resources)
        return nullptr;
    // The manager keeps the image; the handle's count is given back here.
    Lumo::SharedImageHandle handle =
        skin_load_on_demand() ? m_resources->load_image_by_id(id) : m_resources->find_image(id);
    // The caller gets a bare pointer with no count of its own, so holding it does not keep the
    // image alive when its group is unloaded.
    return handle.get();
}

Lumo::Font* Skin::find_font(const std::string& id) {
    if (!m_resources)
        return nullptr;
    return skin_load_on_demand() ? m_resources->load_font_by_id(id) : m_resources->find_font(id);
}

Lumo::Image* Skin::image(const std::string& id) {
    Lumo::Image* found = find_image(id);
    // Null stands for an unknown id and for a missing manager alike; both raise the same message,
    // as they do in font().
    if (!found)
        raise_runtime_error(ZORVA_HERE, "Image resource not found: " + id);
    return found;
}

Lumo::Font* Skin::font(const std::string& id) {
    Lumo::Font* found = find_font(id);
    if (!found)
        raise_runtime_error(ZORVA_HERE, "Font resource not found: " + id);
    return found;
}

} // namespace zorva::lumo
