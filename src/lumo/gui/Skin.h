// The store every screen, control and spot takes its designer-tunable values and its texts from:
// values by slash path and attribute ("menu/game/interface", "position") from the skin file,
// texts by path from the language text file, and the images, a3d animations, frame-animation
// data and fonts they name. Every typed read also registers the value as a property of the
// holder named after its path, so a designer's stored value overrides the skin file. The two
// process-wide skins are reached through skin() and skin_common() (skin_settings.h).
//
// Threads: load_resources, unload_resources and the image, a3d and animation-data caches may be
// used from a loading thread beside the main thread; everything else is main-thread only.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lumo/effects/ParticleInfo.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ImageLib {
class Image;
}
namespace Lumo {
class DDImage;
class Font;
class Image;
class ImageFont;
class ResourceManager;
} // namespace Lumo

namespace zorva::lumo {

class AnimationData;
class AnimationOptimizedData;

namespace a3d {
class Animation;
class AnimationRender;
} // namespace a3d

// A value path is split at its last "/@": the node path before it (the whole text without
// one), the attribute name after it (empty without one).
std::string node_path_of(const std::string& path);
std::string attribute_name_of(const std::string& path);

// Placeholders and their values, replaced in this order.
using TextReplacements = std::map<std::wstring, std::wstring>;

// Whoever keeps a temporary mark inside a text (the on-screen text editor's cursor) takes it
// out before the text document is written and puts it back afterwards.
class TextsSaveListener {
public:
    virtual ~TextsSaveListener() = default;
    virtual void on_texts_saving() = 0;
    virtual void on_texts_saved() = 0;
};

class Skin {
public:
    // The language skin: also parses the manifest at resources_file_path() and its language
    // counterpart ("resources.xml" -> "resources_<language>.xml").
    Skin(Lumo::ResourceManager* resources, const std::string& skin_file,
         const std::string& language, const std::string& texts_file);
    // Any skin; parses no manifest. The common skin is built with common true.
    Skin(Lumo::ResourceManager* resources, const std::string& skin_file,
         const std::string& language, const std::string& texts_file, bool common);
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // --- Typed values. All but the raw readers register what they read.
    math::Dimensions2<int> dimensions(const std::string& path);
    math::Point2<int> position(const std::string& path);
    math::Point2<int> offset(const std::string& path);
    Lumo::Color color(const std::string& path);
    // Raise "Attempt to read incorrect value of parameter ..." when the value is missing or no
    // number; a stored property that is no number raises also with a default.
    float float_value(const std::string& path, const std::string& attribute);
    float float_value_or_default(const std::string& path, const std::string& attribute,
                                 float default_value);
    // The float truncated toward zero.
    int int_value(const std::string& path, const std::string& attribute);
    int int_value_or_default(const std::string& path, const std::string& attribute,
                             int default_value);
    bool bool_value(const std::string& path, const std::string& attribute, bool default_value);
    std::string string_value(const std::string& path, const std::string& attribute,
                             const std::string& default_value);
    // The font named by "id"; null for an empty id; raises for an unknown one.
    Lumo::Font* font_at(const std::string& path);
    // The "path" readers: the data folder in front of the value.
    std::string resource_path_at(const std::string& path);
    std::shared_ptr<Lumo::DDImage> image_at(const std::string& path, bool no_cache = false);
    // Never null; without a loadable animation the render has none.
    std::shared_ptr<a3d::AnimationRender> animation_render_at(const std::string& path);
    // The particle description named by "psi".
    ParticleInfo particle_at(const std::string& path);

    // The skin file's value only, without registration.
    math::Dimensions2<int> read_dimensions(const std::string& path) const;
    math::Point2<int> read_position(const std::string& path) const;
    math::Point2<int> read_offset(const std::string& path) const;
    Lumo::Color read_color(const std::string& path) const;
    std::string raw_value(const std::string& path, const std::string& attribute,
                          const std::string& default_value) const;

    // --- Existence. The full path is node path + "/@" + attribute.
    bool value_exist(const std::string& full_path);
    bool attribute_exist(const std::string& path, const std::string& attribute);
    // Stores the string value and answers true when the attribute exists; else out is untouched.
    bool find_string_value(const std::string& path, const std::string& attribute, std::string& out);

    // --- Texts (never raise). A missing text reads as its own path.
    std::wstring text(const std::string& path);
    std::wstring text_with_replacements(const std::string& path,
                                        const TextReplacements& replacements);
    void set_text(const std::string& path, const std::wstring& text);
    bool text_exist(const std::string& path) const;
    bool has_text(const std::string& path) const { return text_exist(path); }
    bool text_attribute_exist(const std::string& path, const std::string& attribute) const;
    void remove_text_attribute(const std::string& path, const std::string& attribute);
    void set_fallback_texts(const std::string& file_path);
    // Writes the text document back to its file, only when it changed and the file holds no
    // more than the document does (its whole text was read, from the disk, or it was missing).
    // True when the file was replaced; otherwise the reason goes to the error text, when given.
    bool save_texts(std::string* error = nullptr);
    void add_texts_save_listener(TextsSaveListener* listener);
    void remove_texts_save_listener(TextsSaveListener* listener);

    // --- Resources of the manager, by group and id.
    // Raises the manager's error text when the group fails to load.
    void load_resources(const std::string& group);
    void unload_resources(const std::string& group);
    // Never null: raise "Image resource not found: <id>" / "Font resource not found: <id>".
    Lumo::Image* image(const std::string& id);
    Lumo::Font* font(const std::string& id);
    Lumo::Image* find_image(const std::string& id);
    Lumo::Font* find_font(const std::string& id);

    // --- Caches by file path, the localised file first. A failed load is remembered as an
    // empty entry. no_cache loads without storing; a stored entry is still answered.
    std::shared_ptr<Lumo::DDImage> get_image(const std::string& path, bool no_cache = false);
    std::shared_ptr<Lumo::DDImage> shared_image(const std::string& path, bool no_cache = false) {
        return get_image(path, no_cache);
    }
    std::shared_ptr<a3d::Animation> get_a3d_animation(const std::string& path,
                                                      bool no_cache = false);
    std::shared_ptr<a3d::Animation> shared_a3d_animation(const std::string& path,
                                                         bool no_cache = false) {
        return get_a3d_animation(path, no_cache);
    }
    // Never empty: regular frames cut from the image's cel grid unless an "_anim.dat" file lies
    // beside the file the image came from.
    std::shared_ptr<AnimationData> animation_data(Lumo::Image* image, bool no_cache = false);
    // Empty when neither an "_anim.dat" file nor the image can be loaded.
    std::shared_ptr<AnimationData> animation_data_by_path(const std::string& path,
                                                          bool no_cache = false);
    std::shared_ptr<AnimationData> animation_data_for_grid(const std::string& path,
                                                           const math::Dimensions2<int>& size,
                                                           const math::Dimensions2<int>& grid,
                                                           bool no_cache = false);
    // The "<name>_anim.dat" beside the image path, or empty.
    std::shared_ptr<AnimationOptimizedData> load_optimized_animation_data(const std::string& path);
    void clear_image_cache();
    void clear_a3d_cache();
    // An image read on a loader thread and made on the main thread, uncached: the pixels of the
    // file get_image would read for the path (the localised file first), read on any thread, and
    // then, on the main thread, the display's image of them as get_image makes it. Empty when no
    // file of the path decodes; an image link is no file, only get_image makes it.
    struct ImageFile {
        std::shared_ptr<ImageLib::Image> pixels;
        std::string path; // the file the pixels came from
    };
    static ImageFile read_image_file(const std::string& path);
    static std::shared_ptr<Lumo::DDImage> image_from_file(const ImageFile& file);
    // Looked for on the disk only, the localised file first; fonts are not cached.
    std::shared_ptr<Lumo::ImageFont> load_image_font(const std::string& path);

    // The flat value table: attributes under "<node path>/@<name>", texts under the element path.
    const std::map<std::string, std::wstring>& values() const { return m_values; }
    // The skin file read again, for a designer who changed it while the game runs; a file that
    // cannot be read leaves the values as they were.
    void reload_values();
    bool is_common() const { return m_common; }
    const std::string& language() const { return m_language; }
    const std::string& texts_path() const { return m_texts_path; }

private:
    // A text value (property, else the skin file registered as text).
    std::string text_value_(const std::string& path, const std::string& attribute,
                            const std::string& default_value);
    float float_variator_(const std::string& path, const std::string& attribute, bool has_default,
                          float default_value);
    [[noreturn]] static void report_cast_error_(const std::string& path,
                                                const std::string& attribute);
    const std::wstring* find_value_(const std::string& key) const;
    void read_values_(const std::string& skin_file);

    // Texts.
    void load_texts_(const std::string& path);
    // The node's text or the attribute's value; null when missing.
    const std::wstring* find_text_in_(const xml::XmlNodeReader& document,
                                      const std::string& path) const;
    // Copies a text only the fallback document has into the text document.
    void copy_fallback_text_(const std::string& path);

    std::string m_skin_file;  // the values' file; empty for none
    bool m_common;            // chooses the common property manager for every holder
    std::string m_texts_path; // where save_texts writes; empty for the common skin
    std::map<std::string, std::wstring> m_values; // the skin file, flat
    xml::XmlNodeReader m_texts;
    std::unique_ptr<xml::XmlNodeReader> m_fallback_texts; // consulted for missing texts
    std::string m_language;
    Lumo::ResourceManager* m_resources; // the application's; not owned
    std::map<std::string, std::shared_ptr<Lumo::DDImage>> m_image_cache;
    std::map<std::string, std::shared_ptr<AnimationData>> m_animation_data_cache;
    std::map<std::string, std::shared_ptr<a3d::Animation>> m_a3d_cache;
    bool m_texts_changed = false; // the document differs from its file
    bool m_texts_savable = false; // writing it back loses nothing of the file
    std::vector<TextsSaveListener*> m_texts_save_listeners;
};

} // namespace zorva::lumo
