// Named images, sounds and fonts read from XML resource manifests into groups, loaded and
// unloaded a group at a time with a use count per group, and served by id. The application base
// owns one; the application layer derives its own (its loaders translate paths first and its
// loading screens drive load_next a record per step), and the skins parse their manifests with
// it. Keep the virtual operations in this order.
#pragma once

#include "framework/graphics/images/ImageAnimation.h"
#include "framework/graphics/images/SharedImageHandle.h"

#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Lumo {

class Font;
class Image;
class LumoAppBase;
class MemoryImage;
class SoundManager;
class XMLElement;
class XMLParser;

// Thrown by the getters when an id cannot be served. The standard text stays the default; the
// message is the manager's error text.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(const std::string& message) : m_message(message) {}

    std::string m_message;
};

class ResourceManager {
public:
    enum ResType : std::int32_t { k_image = 0, k_sound = 1, k_font = 2 };

    // One manifest entry. Owned by the manager from its definition until the manager goes.
    class BaseRes {
    public:
        virtual ~BaseRes() = default;
        // Frees the loaded object; the record is then defined but not loaded.
        virtual void delete_resource() {}

        std::int32_t m_type = k_image;
        std::string m_id;
        std::string m_group; // the "Resources" element it was defined in
        std::string m_path;  // with the default path in front unless it began with "!"
        std::map<std::wstring, std::wstring> m_attributes; // every attribute of its element
        bool m_from_program = false;                       // "!program": the program supplies it
    };

    class ImageRes : public BaseRes {
    public:
        ImageRes() { m_type = k_image; }
        void delete_resource() override;

        SharedImageHandle m_image; // empty while not loaded
        std::string m_alpha_image; // path of an image whose pixels give the alpha
        std::string m_alpha_grid;  // the same for one cel, given to every cel
        std::string m_variant;     // a separate shared image read from the same file
        bool m_look_for_alpha = true;
        bool m_palettize = true;
        bool m_a4r4g4b4 = false;
        bool m_a8r8g8b8 = false;
        bool m_ddsurface = false; // keep it on a surface when it has no partial alpha
        bool m_nobits = false;    // drop the memory pixels once prepared
        bool m_minsubdivide = false;
        std::int32_t m_rows = 1;                // at least 1
        std::int32_t m_cols = 1;                // at least 1
        std::uint32_t m_alpha_color = 0xFFFFFF; // the colour of an image that is only an alpha file
        ImageAnimation m_animation;
    };

    class SoundRes : public BaseRes {
    public:
        SoundRes() { m_type = k_sound; }
        void delete_resource() override;

        std::int32_t m_sound_id = -1;            // -1 while not loaded
        double m_volume = -1.0;                  // base volume; below 0 when not given
        std::int32_t m_pan = 0;                  // base pan
        SoundManager* m_sound_manager = nullptr; // the one the id was loaded into
    };

    class FontRes : public BaseRes {
    public:
        FontRes() { m_type = k_font; }
        void delete_resource() override;

        Font* m_font = nullptr;   // owned; null while not loaded
        Image* m_image = nullptr; // owned; the font's image when "image" names one
        std::string m_image_path;
        std::string m_tags;
        bool m_sys_font = false; // "!sys:" with the face name as path
        bool m_bold = false;
        bool m_italic = false;
        bool m_underline = false;
        bool m_shadow = false; // stored; nothing draws it
        std::int32_t m_size = 0;
    };

    // Records of one kind by id, in byte order of the ids.
    using ResMap = std::map<std::string, BaseRes*>;
    // A group's records in manifest order.
    using ResList = std::vector<BaseRes*>;

    explicit ResourceManager(LumoAppBase* app);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // --- Manifests.
    // True when no error was recorded, this time or before it without a clearing.
    bool parse_resources_file(const std::string& file_name);
    std::string get_error_text() const { return m_error_text; }
    bool had_error() const { return m_had_error; }
    // Records the first error only, with the manifest's line and file while one is read.
    // Always false.
    bool fail(const std::string& message);

    // --- Groups and counts. An empty group name counts every record of the kind; a group
    // counts its records that do not come from the program.
    bool is_group_loaded(const std::string& group) const;
    std::int32_t get_num_images(const std::string& group) const;
    std::int32_t get_num_sounds(const std::string& group) const;
    std::int32_t get_num_fonts(const std::string& group) const;
    std::int32_t get_num_resources(const std::string& group) const;

    // --- Lookups that never throw. The finders load nothing; the by-id loaders load a defined,
    // unloaded record that is not from the program first, and give nothing when that fails.
    SharedImageHandle find_image(const std::string& id) const;
    Font* find_font(const std::string& id) const;
    SharedImageHandle load_image_by_id(const std::string& id);
    Font* load_font_by_id(const std::string& id);
    // The alpha of every pixel (or of every cel) from the low byte of an alpha file's pixels.
    bool load_alpha_image(ImageRes* res, MemoryImage* image);
    bool load_alpha_grid_image(ImageRes* res, MemoryImage* image);

    virtual bool parse_common_resource(XMLElement* element, BaseRes* res, ResMap* map);
    virtual bool parse_sound_resource(XMLElement* element);
    virtual bool parse_image_resource(XMLElement* element);
    virtual bool parse_font_resource(XMLElement* element);
    virtual bool parse_set_defaults(XMLElement* element);
    // The body of one "Resources" element.
    virtual bool parse_resources();
    // Gives back one use of the group; the last one unloads it.
    virtual void delete_resources(const std::string& group);
    // Unloads the group's records of one map (every record for an empty name).
    virtual void delete_map(ResMap* map, const std::string& group);
    virtual bool do_load_image(ImageRes* res);
    virtual bool do_load_font(FontRes* res);
    virtual bool do_load_sound(SoundRes* res);
    virtual ~ResourceManager();
    // Loads the next record of the started group that needs it and answers that load's result;
    // false at the end, after a recorded error, or before any start.
    virtual bool load_next();
    // Called after every successful load.
    virtual void resource_loaded(BaseRes* res);
    // Clears the error, makes the group the one load_next walks from its start and takes one use
    // of it; answers the use count.
    virtual std::int32_t start_load_resources(const std::string& group);
    virtual void set_group_loaded(const std::string& group);
    // Every record of the group, unless it is loaded already; false after a recorded error.
    virtual bool load_group(const std::string& group);
    // The loaded object, nothing for a missing program record when that is allowed; otherwise
    // ResourceManagerException with the error text.
    virtual SharedImageHandle get_image(const std::string& id);
    virtual std::int32_t get_sound(const std::string& id);
    virtual Font* get_font(const std::string& id);

    ResMap m_images;
    ResMap m_sounds;
    ResMap m_fonts;
    XMLParser* m_xml_parser = nullptr; // the manifest being read; owned while reading
    std::string m_error_text;
    bool m_had_error = false;
    LumoAppBase* m_app = nullptr;
    std::string m_current_group; // being parsed, or last started for loading
    std::string m_default_path;  // "" or ending with "/"; set only by "SetDefaults"
    std::string m_default_id_prefix;
    bool m_allow_missing_program_resources = false; // the getters give nothing for them
    bool m_allow_redefinition = false;              // a second definition updates the first
    bool m_redefinition_met = false; // the last common parse met an id already defined
    std::map<std::string, ResList> m_groups;
    ResList* m_parse_list = nullptr; // the group that parsing adds to
    ResList* m_load_list = nullptr;  // the group that load_next walks
    std::size_t m_load_position = 0; // index in m_load_list of the next record to consider
    std::set<std::string> m_loaded_groups;
    std::map<std::string, std::int32_t> m_group_use_counts;

private:
    // The manifest's groups after its root, up to the first error.
    void parse_groups_();
    // The common part of a kind parser: the new record, or with a permitted redefinition the
    // record already defined, given the new path and attributes; null on failure.
    template <class Res>
    Res* define_(XMLElement* element, ResMap* map);
    // The record's object is present.
    static bool is_loaded_(const BaseRes* res);
    bool load_(BaseRes* res);
    std::int32_t count_(const ResMap& map, ResType type, const std::string& group) const;
};

} // namespace Lumo
