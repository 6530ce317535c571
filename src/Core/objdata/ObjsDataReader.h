// Fills the object-data manager's tables from files: the common object files every level
// shares, a level's own object, shadow and light-source files with the editor's saves of them,
// the masks and the presentations' scalings. The session owns one reader; a level's reader is
// the session's copied, then the level's files loaded into it. A key read again updates the
// registered record in place, so every holder of the record sees the new values, and nothing
// is ever removed from the tables.
//
// Threads: no lock; a reader, and whatever shares its records, is used by one thread at a
// time. A copy made with operator= holds the other's very records, so the two belong to one
// thread. A level prepared on a loader thread works on a detached copy instead: made with
// copy_detached on the session's thread, it holds copies of the records, which that loader
// alone then fills; rejoin, back on the session's thread once the filling has ended, hands the
// updates to the session's records and shares them again. The masks are shared by copies of
// either kind and a level's files never touch them; since their handles count without atomics,
// a copy is made and destroyed on the thread that owns the session's reader.
#pragma once

#include "lib/converters/StrDupLess.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/presentation_types.h"
#include "zorva/refs/RefHandle.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Lumo {
class MemoryImage;
}
namespace zorva::lumo {
class XmlAttributesReader;
}
namespace zorva::lumo::xml {
class XmlNodeReader;
struct Node;
} // namespace zorva::lumo::xml
namespace zorva::game::logic {
struct LevelDataFiles;
class ObjData;
struct PresentationData;
struct ShadowData;
} // namespace zorva::game::logic

namespace zorva::game::core {

class MaskData;

using StrDupSet = std::set<BasicStrDup, lib::StrDupLess>;

// What one level objects file brought, for the editor's lists and saves.
struct LevelObjsData {
    StrDupSet names;         // object names
    std::int32_t revision{}; // +1 per load of the file and per object added to it; never reset
    StrDupSet presentations; // presentation ids
};

class ObjsDataReader {
public:
    ObjsDataReader();
    // Saves the masks first while "debug/@cheating" is on, when this reader read the masks file
    // whole (or found none); never a copy.
    ~ObjsDataReader();
    ObjsDataReader(const ObjsDataReader&) = delete;
    // New tables over the other's records, the check bound to this reader, copies of the side
    // tables (the masks shared, but not the duty to save them) and both revisions.
    ObjsDataReader& operator=(const ObjsDataReader& other);
    // As operator=, but the tables hold copies of the other's records (of each object's own
    // kind), so that this reader may be filled on another thread while the other's records are
    // read. From now until rejoin the reader notes the keys it registers anew and the copied
    // records it updates in place.
    void copy_detached(const ObjsDataReader& other);
    // Ends the detached copy; on the thread of the other, after the filling. Each copied record
    // this reader updated in place gives its values to the other's record of that key (every
    // value when the two are of one kind), then the tables hold the other's record for every key
    // the other holds, as after operator=; the keys this reader registered anew stay its own.
    // Nothing for a reader that is not a detached copy.
    void rejoin(ObjsDataReader& other);
    bool detached() const;

    logic::ObjsDataManager objs_data_manager() const;
    std::int32_t obj_data_revision() const;
    std::int32_t presentation_data_revision() const;

    // --- The common object files of the objects folder.
    // The scalings, "Static.xml", "Animated.xml", "Compound.xml", "shadows.xml",
    // "light_sources.xml", then the masks when asked. "Animated.xml" or "Compound.xml" that
    // cannot be opened raises "Cannot open " with the path; what was read before stays.
    void reread(bool read_masks);
    // Appends the static objects of the loaded file and their presentations; registers nothing.
    void load_static_objs(const lumo::XmlAttributesReader& reader,
                          std::vector<std::shared_ptr<logic::ObjData>>& objs,
                          std::vector<std::shared_ptr<logic::PresentationData>>& presentations);
    void read_common_animated_objs();
    void read_common_compound_objs();
    // Registered by name; a name already there keeps its record, which takes the common fields.
    void add_obj_data(const std::shared_ptr<logic::ObjData>& obj_data);
    // Registered by id; an id already there keeps its record, which takes every value.
    void add_presentation_data(const std::shared_ptr<logic::PresentationData>& presentation);
    // Registered by picture name; one already there takes the new junction point.
    void add_shadow_data(const std::shared_ptr<logic::ShadowData>& shadow);
    // Reads one presentation, registers it and scales it; the registered id, empty when
    // nothing could be read.
    const BasicStrDup& add_presentation_from_xml(const lumo::XmlAttributesReader& reader,
                                                 const std::string& path);
    // Reads and scales one presentation without registering it; empty when nothing was read.
    std::shared_ptr<logic::PresentationData>
    read_presentation_data(const lumo::XmlAttributesReader& reader, const std::string& path) const;
    // The records "obj0", "obj1", ... up to the first without "file_name".
    std::vector<std::shared_ptr<logic::ShadowData>>
    read_shadows(const lumo::XmlAttributesReader& reader) const;
    // A file that cannot be loaded reads as empty.
    void read_light_sources(const std::string& path);

    // --- A level's own files and the editor's saves of them. A path not yet known gets its
    // (empty) entry, except in save_level_objs.
    // Loads the objects, shadows and light-sources files; missing ones are skipped silently.
    void try_load_level_objs(const logic::LevelDataFiles& files);
    void add_level_obj_data(const std::string& level_objs_data_file_path,
                            const std::shared_ptr<logic::ObjData>& obj_data);
    void add_level_presentation_data(const std::string& level_objs_data_file_path,
                                     const std::shared_ptr<logic::PresentationData>& presentation);
    void add_level_shadow_data(const std::string& level_shadows_data_file_path,
                               const std::shared_ptr<logic::ShadowData>& shadow);
    // The registered records of the file's names, in name order; a name without a record is
    // reported and left out.
    std::vector<std::shared_ptr<logic::ObjData>> level_objs(const std::string& path);
    std::vector<std::shared_ptr<logic::PresentationData>>
    level_presentations(const std::string& path);
    std::vector<std::shared_ptr<logic::ShadowData>> level_shadows(const std::string& path);
    std::int32_t level_objs_revision(const std::string& path);
    // Writes the file's objects as "root/obj0", ... in name order; the file on disk changes only
    // when the whole document was made and saved. Failures are reported, never raised; true when
    // the file was written.
    bool save_level_objs(const std::string& level_objs_data_file_path);
    bool save_level_shadows(const std::string& level_shadows_data_file_path);
    // A level description's dynamic object at the path, registered when new and read in place;
    // its name, empty when the path has none.
    std::string read_dynamic_obj_data(const lumo::XmlAttributesReader& reader,
                                      const std::string& path);
    // Registers the presentation at the path and adds it to the dynamic object's extra
    // presentations; its id.
    std::string add_dynamic_obj_presentation(const std::string& obj_name,
                                             const lumo::XmlAttributesReader& reader,
                                             const std::string& path);

    // --- Masks and scalings.
    // "data/logic/objects/mask_data.dat": every mask read is installed, in name order. A file
    // that does not read whole is set aside as "<path>.bad" (numbered after the first, through
    // the saves service), and the masks it gave are never saved by the destructor.
    void read_mask_data();
    // Through the saves service (a temporary file); a failure, or a path whose damaged file
    // could not be set aside, is reported and the old file stays.
    void save_mask_data();
    // The objects folder's "scalings.dat"; a missing file empties the table.
    void read_scalings();
    RefHandle<MaskData> mask_data(const std::string& name) const;
    // Under the mask's own name, replacing one there.
    void add_mask_data(const RefHandle<MaskData>& mask);
    void remove_mask_data(const std::string& name);
    // "mask_" + text + "_" + n for the first n naming neither an object nor a presentation.
    std::string free_mask_name(const std::string& text) const;
    void compact_masks();
    void expand_masks();

    // --- Pictures of presentations (the check installed on the manager's data).
    bool representation_exists(const char* id, logic::RepresentationType type) const;
    std::shared_ptr<Lumo::MemoryImage>
    image_representation(const char* id, logic::RepresentationType type, bool no_cache) const;

private:
    struct Impl_;

    // The data of the manager handles gets the check bound to this reader.
    void install_representation_check_();
    // What operator= and copy_detached copy besides the tables.
    void copy_side_tables_(const ObjsDataReader& other);
    // Registers the presentation, an id already there taking its values, then scales it.
    const BasicStrDup& register_presentation_(std::shared_ptr<logic::PresentationData> read);
    // Every object of the common file read into its registered record (a Kind made and
    // registered first for a new name), then walked when the record is a Kind.
    template <class Kind, class Walk>
    void read_common_objs_(const char* file_name, const char* function, const Walk& walk);
    // The record registered under the name (a made one registered first when there is none),
    // read in place by its own reader, its presentations registered as they are read.
    std::shared_ptr<logic::ObjData>
    read_registered_obj_(const lumo::XmlAttributesReader& reader, const std::string& path,
                         const BasicStrDup& name,
                         const std::function<std::shared_ptr<logic::ObjData>()>& make);
    // The scaling of the presentation's id applied to its junction point.
    void scale_(logic::PresentationData& presentation) const;
    // Loads the common file, raising "Cannot open " with the path when it cannot be loaded.
    lumo::XmlAttributesReader load_common_file_(const char* file_name, const char* function) const;

    std::unique_ptr<Impl_> m_impl; // never null
};

// The level saves' writers: every object at "root/obj" + K, its states' presentations written
// from the table.
using PresentationsTable = logic::ObjsDataManager::Table<logic::PresentationData>;
void write_level_objs(lumo::xml::XmlNodeReader& document,
                      const std::vector<std::shared_ptr<logic::ObjData>>& objs,
                      const PresentationsTable& presentations);
// False, reported, for an id the table does not hold.
bool write_presentation(lumo::xml::Node& node, const BasicStrDup& id,
                        const PresentationsTable& presentations);

} // namespace zorva::game::core
