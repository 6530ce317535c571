/*
 * Fills the tables of objects, presentations, shadows and light sources from the common XML files,
 * and copies or merges those tables between readers. Each loader walks "obj0", "obj1" and so on up
 * to the first gap, builds or updates a record, and puts it in a table under its name or id; a
 * known key keeps its record, so holders of it see the new values. Presentations are scaled as
 * they are read, so the scalings have to be loaded before them. Newly added and updated keys are
 * noted apart, and rejoin uses these notes to merge a detached copy back.
 */
#include "Core/objdata/ObjsDataReader.h"

#include "Core/objdata/MaskData.h"
#include "Core/objdata/ObjsDataReaderImpl.h"
#include "framework/services/archive/pak.h"
#include "logic/objdata/objects/AnimatedObjData.h"
#include "logic/objdata/objects/CompoundObjData.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::core {

namespace {

lumo::ConfigValueReadOnly<std::string> g_objects_folder("data/@objects_folder",
                                                        "data\\Logic\\Objects");
lumo::ConfigValueReadOnly<std::string> g_objects_images_folder("data/@objects_images_folder",
                                                               "data\\Gui\\Objects");
lumo::ConfigValueReadOnly<bool> g_cheating("debug/@cheating", false);

// The unit's name in error positions, as the stored logs and reports know it.
constexpr const char* k_unit = ".\\Core\\ObjsDataReader";

// The designers' messages are in code page 1251, as every narrow text.
// "Объект " + name + " из " + file + " уже задан объектом другого вида"
std::string other_kind_(const BasicStrDup& name, const char* file) {
    return "\xCE\xE1\xFA\xE5\xEA\xF2 " + name.str() + " \xE8\xE7 " + file +
           " \xF3\xE6\xE5 \xE7\xE0\xE4\xE0\xED \xEE\xE1\xFA\xE5\xEA\xF2\xEE\xEC "
           "\xE4\xF0\xF3\xE3\xEE\xE3\xEE \xE2\xE8\xE4\xE0";
}

// "Нет презентации шага " + step + " объекта " + name + ": " + presentation
std::string no_step_presentation_(std::size_t step, const BasicStrDup& name,
                                  const BasicStrDup& presentation) {
    return "\xCD\xE5\xF2 \xEF\xF0\xE5\xE7\xE5\xED\xF2\xE0\xF6\xE8\xE8 \xF8\xE0\xE3\xE0 " +
           std::to_string(step) + " \xEE\xE1\xFA\xE5\xEA\xF2\xE0 " + name.str() + ": " +
           presentation.str();
}

// The empty id for "nothing was read". It is static because add_presentation_from_xml returns a
// reference, which must stay valid after the call.
const BasicStrDup& no_id_() {
    static const BasicStrDup empty;
    return empty;
}

std::string object_path_(int n) {
    return "obj" + std::to_string(n);
}

// Makes a T exactly, so it fits only records that are not held through a base class. Objects are
// copied with clone instead, which keeps their kind.
template <class T>
std::shared_ptr<T> plain_copy_(const T& record) {
    return std::make_shared<T>(record);
}

// The table filled with a copy of each record of the other, in one pass in key order.
template <class T, class Copy>
void copy_records_(logic::ObjsDataManager::Table<T>& table,
                   const logic::ObjsDataManager::Table<T>& other, const Copy& copy) {
    // The source comes in key order, so each new key belongs at the end and the hint saves the
    // search. This counts on the table starting empty, as the fresh one in copy_detached does. A
    // null record is copied as a null entry, not dropped.
    for (const auto& [key, record] : other)
        table.emplace_hint(table.end(), key, record ? copy(*record) : nullptr);
}

// For every key the other table holds, except the ones this reader registered anew: the own
// record's values go over the other's when it was updated, and the table takes the other's.
template <class T, class Take>
void rejoin_records_(logic::ObjsDataManager::Table<T>& table,
                     const logic::ObjsDataManager::Table<T>& other, const StrDupSet& added,
                     const StrDupSet& updated, const Take& take) {
    // Both tables in one key order: the hint finds each key at once, unless one of the level's
    // own keys lies between.
    auto hint = table.begin();
    for (const auto& [key, shared] : other) {
        // A key registered anew here stays this reader's own even if the other table has gained
        // the same key since the copy was made.
        if (!shared || added.count(key))
            continue;
        // A key the other table gained after the copy gets a null entry here, which the assignment
        // below fills with the other's record.
        hint = table.try_emplace(hint, key);
        std::shared_ptr<T>& own = hint->second;
        // A copy that was never updated is dropped without giving its values, so changes made to
        // the shared record in the meantime survive. An updated one overwrites them.
        if (own && own != shared && updated.count(key))
            take(*shared, *own);
        // Done for updated and untouched keys alike: from here on both tables point to one record
        // again. Holders of the detached copy's own record keep that old one.
        own = shared;
        ++hint;
    }
}

} // namespace

const std::string& objects_folder() {
    return g_objects_folder.value();
}

const std::string& objects_images_folder() {
    return g_objects_images_folder.value();
}

bool cheating() {
    return g_cheating.value();
}

// The data must exist before the check is installed, since the check is stored in it.
ObjsDataReader::ObjsDataReader() : m_impl(std::make_unique<Impl_>()) {
    m_impl->data = std::make_shared<logic::ObjsDataManager::Data>();
    install_representation_check_();
}

ObjsDataReader::~ObjsDataReader() {
    Impl_& m = *m_impl;
    // The save comes first, while the masks still point to this reader. Only a reader that read
    // the masks file itself has this duty; copy_side_tables_ clears the flag in a copy.
    if (cheating() && m.masks_from_file)
        save_mask_data();
    // Masks shared with other readers, and handles over the data, may outlive this reader.
    for (auto& entry : m.masks)
        if (entry.second && entry.second->reader() == this)
            entry.second->set_reader(nullptr);
    // The installed check captures this reader. Handles may keep the data alive longer, so it is
    // replaced by a free function that needs no reader.
    m.data->representation_check = &picture_representation_exists;
}

// Copying the tables copies only the pointers, so both readers share the records while each has
// its own set of keys: a key added to one later does not appear in the other. The tables go into a
// new Data object, so manager handles taken earlier still see the previous one.
ObjsDataReader& ObjsDataReader::operator=(const ObjsDataReader& other) {
    Impl_& m = *m_impl;
    const Impl_& o = *other.m_impl;
    auto data = std::make_shared<logic::ObjsDataManager::Data>();
    data->objs = o.data->objs;
    data->presentations = o.data->presentations;
    data->shadows = o.data->shadows;
    data->light_sources = o.data->light_sources;
    m.data = std::move(data);
    copy_side_tables_(other);
    return *this;
}

void ObjsDataReader::copy_detached(const ObjsDataReader& other) {
    const Impl_& o = *other.m_impl;
    auto data = std::make_shared<logic::ObjsDataManager::Data>();
    // Objects are held through their base class, so a plain copy would lose the fields of the
    // derived kind.
    copy_records_(data->objs, o.data->objs,
                  [](const logic::ObjData& record) { return record.clone(); });
    copy_records_(data->presentations, o.data->presentations, plain_copy_<logic::PresentationData>);
    copy_records_(data->shadows, o.data->shadows, plain_copy_<logic::ShadowData>);
    copy_records_(data->light_sources, o.data->light_sources,
                  plain_copy_<logic::LightSourcePresentationData>);
    // Built whole before it replaces the tables: a copy of itself reads its own records.
    m_impl->data = std::move(data);
    // Must follow the replacement of the data, because it installs the check in whatever data is
    // current. It also forgets earlier changes, so the notes start empty for the filling that
    // follows.
    copy_side_tables_(other);
    m_impl->detached = true;
}

// Merges the four tables one by one with the same rule. For example, if the copy updated "tree",
// added "rock" and left "bush" alone, the other's "tree" takes the new values, "rock" stays only
// in this reader, and "bush" simply becomes the shared record again. The revision counters of both
// readers are left as they are.
void ObjsDataReader::rejoin(ObjsDataReader& other) {
    Impl_& m = *m_impl;
    if (!m.detached || &other == this)
        return;
    const Impl_& o = *other.m_impl;
    // Assignment through the base class would carry over only the common fields, so objects hand
    // over their values with take_values. The other three record types are assigned whole.
    rejoin_records_(
        m.data->objs, o.data->objs, m.objs_changes.added, m.objs_changes.updated,
        [](logic::ObjData& shared, const logic::ObjData& own) { shared.take_values(own); });
    const auto assign = [](auto& shared, const auto& own) { shared = own; };
    rejoin_records_(m.data->presentations, o.data->presentations, m.presentations_changes.added,
                    m.presentations_changes.updated, assign);
    rejoin_records_(m.data->shadows, o.data->shadows, m.shadows_changes.added,
                    m.shadows_changes.updated, assign);
    rejoin_records_(m.data->light_sources, o.data->light_sources, m.light_sources_changes.added,
                    m.light_sources_changes.updated, assign);
    // Comes last, since the four merges above read the sets of added and updated keys.
    m.forget_changes();
}

bool ObjsDataReader::detached() const {
    return m_impl->detached;
}

void ObjsDataReader::copy_side_tables_(const ObjsDataReader& other) {
    Impl_& m = *m_impl;
    const Impl_& o = *other.m_impl;
    // The caller has just put a new Data in place, which has no check bound to this reader yet.
    install_representation_check_();
    // On a copy of itself the side tables are already right, and skipping the block keeps
    // masks_from_file, so the reader does not lose its duty to save the masks.
    if (&other != this) {
        m.masks = o.masks;
        m.scalings = o.scalings;
        m.levels_objs_data = o.levels_objs_data;
        m.levels_shadows_data = o.levels_shadows_data;
        // The masks are the other's now: this reader no longer owns their file.
        m.masks_from_file = false;
    }
    m.obj_data_revision = o.obj_data_revision;
    m.presentation_data_revision = o.presentation_data_revision;
    m.forget_changes();
}

// The lambda holds a bare pointer to this reader, which is why the destructor has to replace it.
// It must be called again whenever m_impl->data is replaced.
void ObjsDataReader::install_representation_check_() {
    m_impl->data->representation_check = [this](const char* id, logic::RepresentationType type) {
        return representation_exists(id, type);
    };
}

// The handle is made over the reader's current data, not a copy of the tables, so records added
// later show up through it until the reader is given new data by a copy.
logic::ObjsDataManager ObjsDataReader::objs_data_manager() const {
    return logic::ObjsDataManager(m_impl->data);
}

std::int32_t ObjsDataReader::obj_data_revision() const {
    return m_impl->obj_data_revision;
}

std::int32_t ObjsDataReader::presentation_data_revision() const {
    return m_impl->presentation_data_revision;
}

void ObjsDataReader::reread(bool read_masks) {
    ProfileScope scope("ObjsDataReader::reread()");
    // Has to run before any presentation is read: the factor is applied at reading time, and
    // presentations already registered are not rescaled when the table changes.
    read_scalings();
    {
        const std::string file_path = objects_folder() + "/Static.xml";
        ZORVA_EXPECT_MSG(pak_file_exists(file_path.c_str()), "p_FileExists(file_path.c_str())");
        lumo::XmlAttributesReader reader;
        if (reader.load(file_path)) {
            std::vector<std::shared_ptr<logic::ObjData>> objs;
            std::vector<std::shared_ptr<logic::PresentationData>> presentations;
            load_static_objs(reader, objs, presentations);
            // Objects and presentations are registered only after the whole file has been read.
            // The presentations were scaled when read, and add_presentation_data does not scale
            // again.
            for (const auto& obj : objs)
                add_obj_data(obj);
            for (const auto& presentation : presentations)
                add_presentation_data(presentation);
        }
    }
    read_common_animated_objs();
    read_common_compound_objs();
    {
        const std::string shadows_file_path = objects_folder() + "/shadows.xml";
        ZORVA_EXPECT_MSG(pak_file_exists(shadows_file_path.c_str()),
                         "p_FileExists(shadows_file_path.c_str())");
        lumo::XmlAttributesReader reader;
        if (reader.load(shadows_file_path))
            for (const auto& shadow : read_shadows(reader))
                add_shadow_data(shadow);
    }
    read_light_sources(objects_folder() + "/light_sources.xml");
    // Masks come last because installing one replaces a static object and a presentation of the
    // same name, so a mask wins over the common files.
    if (read_masks)
        read_mask_data();
}

// Reads into the caller's lists without touching the tables. The numbering must have no gaps: with
// "obj0", "obj1" and "obj3" in the file, reading stops at the missing "obj2" and "obj3" is never
// reached.
void ObjsDataReader::load_static_objs(
    const lumo::XmlAttributesReader& reader, std::vector<std::shared_ptr<logic::ObjData>>& objs,
    std::vector<std::shared_ptr<logic::PresentationData>>& presentations) {
    ProfileScope scope("ObjsDataReader::load_static_objs()");
    for (int n = 0;; ++n) {
        const std::string path = object_path_(n);
        if (!reader.exist(path + "/name/@value"))
            break;
        auto obj_data = std::make_shared<logic::StaticObjData>();
        std::vector<std::shared_ptr<logic::PresentationData>> own;
        // Static objects register their presentations only when the caller adds them.
        auto collect_presentation = [this, &own](const lumo::XmlAttributesReader& attributes,
                                                 const std::string& presentation_path) {
            std::shared_ptr<logic::PresentationData> presentation =
                read_presentation_data(attributes, presentation_path);
            // An unreadable presentation gives the object an empty id and adds nothing to the
            // list.
            if (!presentation)
                return no_id_();
            own.push_back(presentation);
            return presentation->id;
        };
        obj_data->read_xml(reader, path, collect_presentation);
        ZORVA_EXPECT_MSG(!obj_data->name.empty(), "!obj_data->name.empty()");
        ZORVA_EXPECT_MSG(!obj_data->states.empty(), "!obj_data->states.empty()");
        objs.push_back(obj_data);
        presentations.insert(presentations.end(), own.begin(), own.end());
    }
}

// The function name comes from the caller, so the error position names the public loader rather
// than this helper, while the line is the one here.
lumo::XmlAttributesReader ObjsDataReader::load_common_file_(const char* file_name,
                                                            const char* function) const {
    const std::string file_path = objects_folder() + file_name;
    ZORVA_EXPECT_MSG(pak_file_exists(file_path.c_str()), "p_FileExists(file_path.c_str())");
    lumo::XmlAttributesReader reader;
    if (!reader.load(file_path))
        raise_runtime_error(SourcePosition{k_unit, __LINE__, function}, "Cannot open " + file_path);
    return reader;
}

// For each numbered object, reads it into its registered record and then lets walk register the
// presentations found at that kind's own paths. Kind decides what is made for a new name and which
// records are walked.
template <class Kind, class Walk>
void ObjsDataReader::read_common_objs_(const char* file_name, const char* function,
                                       const Walk& walk) {
    const lumo::XmlAttributesReader reader = load_common_file_(file_name, function);
    for (int n = 0;; ++n) {
        const std::string path = object_path_(n);
        if (!reader.exist(path + "/name/@value"))
            break;
        const BasicStrDup name(reader.value_or_empty(path + "/name/@value"));
        const std::shared_ptr<logic::ObjData> obj_data =
            read_registered_obj_(reader, path, name, [] {
                return std::shared_ptr<logic::ObjData>(std::make_shared<Kind>());
            });
        // A name registered as another kind is read by that kind's own reader; its steps or
        // parts are not there to walk.
        const auto* of_kind = dynamic_cast<const Kind*>(obj_data.get());
        if (!of_kind) {
            // The leading slash of file_name is skipped, so "/Animated.xml" is reported as
            // "Animated.xml". The record has already been read in place by now; only the walk is
            // left out, and the loop goes on to the next object.
            ZORVA_EXPECT_MSG(false, other_kind_(name, file_name + 1));
            continue;
        }
        walk(reader, path, name, *of_kind);
    }
}

void ObjsDataReader::read_common_animated_objs() {
    read_common_objs_<logic::AnimatedObjData>(
        "/Animated.xml", "zorva::game::core::ObjsDataReader::read_common_animated_objs",
        [this](const lumo::XmlAttributesReader& reader, const std::string& path,
               const BasicStrDup& name, const logic::AnimatedObjData& animated) {
            const auto& steps = animated.animated_states().states;
            // The number of steps comes from the record just read, and the paths are rebuilt from
            // the index: step 1 of the third object is at "obj2/AnimatedObj/state1".
            for (std::size_t i = 0; i < steps.size(); ++i) {
                const std::string step_path = path + "/AnimatedObj/state" + std::to_string(i);
                const BasicStrDup& pres_name =
                    add_presentation_from_xml(reader, step_path + "/presentation");
                ZORVA_EXPECT(!pres_name.empty());
                // The step names its presentation by file name, the table holds it by id.
                ZORVA_EXPECT_MSG(m_impl->data->presentations.count(steps[i].presentation) != 0,
                                 no_step_presentation_(i, name, steps[i].presentation));
                // An animation is optional for a step, but one that names a file is expected to
                // give a presentation.
                if (reader.exist(step_path + "/animation/@file_name")) {
                    const BasicStrDup& animation_name =
                        add_presentation_from_xml(reader, step_path + "/animation");
                    ZORVA_EXPECT_MSG(!animation_name.empty(), "!pres_name.empty()");
                }
            }
        });
}

void ObjsDataReader::read_common_compound_objs() {
    read_common_objs_<logic::CompoundObjData>(
        "/Compound.xml", "zorva::game::core::ObjsDataReader::read_common_compound_objs",
        [this](const lumo::XmlAttributesReader& reader, const std::string& path, const BasicStrDup&,
               const logic::CompoundObjData& compound) {
            // The object's own presentation is registered first, then one for each part, with part
            // i at "CompoundObj/state" + i.
            const BasicStrDup& pres_name =
                add_presentation_from_xml(reader, path + "/CompoundObj/presentation");
            ZORVA_EXPECT(!pres_name.empty());
            for (std::size_t i = 0; i < compound.parts().size(); ++i) {
                const BasicStrDup& part_name = add_presentation_from_xml(
                    reader, path + "/CompoundObj/state" + std::to_string(i) + "/presentation");
                ZORVA_EXPECT_MSG(!part_name.empty(), "!pres_name.empty()");
            }
        });
}

std::shared_ptr<logic::ObjData>
ObjsDataReader::read_registered_obj_(const lumo::XmlAttributesReader& reader,
                                     const std::string& path, const BasicStrDup& name,
                                     const std::function<std::shared_ptr<logic::ObjData>()>& make) {
    // Indexing creates a null entry for an unknown name. That null is what marks the name as new,
    // so the note has to be made before the record is filled in.
    std::shared_ptr<logic::ObjData>& registered = m_impl->data->objs[name];
    m_impl->note(m_impl->objs_changes, name, !registered);
    if (!registered)
        registered = make();
    const std::shared_ptr<logic::ObjData> obj_data = registered;
    // Reading in place updates a known object for all its holders. The callback registers and
    // scales each presentation and hands its id back to the object. obj_data_revision is not
    // raised on this path.
    obj_data->read_xml(
        reader, path,
        [this](const lumo::XmlAttributesReader& attributes, const std::string& presentation_path) {
            return add_presentation_from_xml(attributes, presentation_path);
        });
    return obj_data;
}

void ObjsDataReader::add_obj_data(const std::shared_ptr<logic::ObjData>& obj_data) {
    ProfileScope scope("ObjsDataReader::add_obj_data()");
    if (!obj_data)
        return;
    // The record itself goes into the table when the name is new, so the caller and the table then
    // share it.
    auto [entry, inserted] = m_impl->data->objs.try_emplace(obj_data->name, obj_data);
    if (!inserted && entry->second != obj_data) {
        // The registered record keeps its identity and its kind's own fields.
        logic::ObjData& registered = *entry->second;
        // Assigns through the base class: a registered animated object given a static one of the
        // same name takes the common fields and keeps its steps.
        registered = *obj_data;
    }
    m_impl->note(m_impl->objs_changes, obj_data->name, inserted);
    // Raised for every record passed in, even one already registered, so a record edited in place
    // and added again also counts as a change.
    ++m_impl->obj_data_revision;
}

void ObjsDataReader::add_presentation_data(
    const std::shared_ptr<logic::PresentationData>& presentation) {
    ProfileScope scope("ObjsDataReader::add_presentation_data()");
    if (!presentation)
        return;
    auto [entry, inserted] =
        m_impl->data->presentations.try_emplace(presentation->id, presentation);
    // Copies the values as they come, without scaling, so the presentation must be scaled already,
    // as one from read_presentation_data is. Adding the registered record again skips the copy.
    if (!inserted && entry->second != presentation)
        *entry->second = *presentation;
    m_impl->note(m_impl->presentations_changes, presentation->id, inserted);
    ++m_impl->presentation_data_revision;
}

void ObjsDataReader::add_shadow_data(const std::shared_ptr<logic::ShadowData>& shadow) {
    ProfileScope scope("ObjsDataReader::add_shadow_data()");
    if (!shadow)
        return;
    // The key is the picture's file name, so a shadow read again for the same picture moves its
    // junction point instead of adding a second shadow.
    auto [entry, inserted] =
        m_impl->data->shadows.try_emplace(BasicStrDup(shadow->file_name), shadow);
    if (!inserted && entry->second != shadow) {
        entry->second->file_name = shadow->file_name;
        entry->second->junction_point = shadow->junction_point;
    }
    m_impl->note(m_impl->shadows_changes, entry->first, inserted);
}

const BasicStrDup&
ObjsDataReader::add_presentation_from_xml(const lumo::XmlAttributesReader& reader,
                                          const std::string& path) {
    // Read into a fresh record, so a failed read leaves the table and any registered presentation
    // untouched. The returned reference points into the registered record and follows it if its id
    // is assigned again.
    auto presentation = std::make_shared<logic::PresentationData>();
    if (!presentation->read_xml(reader, path))
        return no_id_();
    return register_presentation_(std::move(presentation));
}

const BasicStrDup&
ObjsDataReader::register_presentation_(std::shared_ptr<logic::PresentationData> read) {
    // Expects unscaled values. A known id first takes the raw values and only then is scaled, so
    // reading it twice does not scale twice: a junction x of 10 with factor 0.5 becomes 5, and on
    // the next read it is set to 10 and becomes 5 again. presentation_data_revision is not raised
    // here.
    auto [entry, inserted] = m_impl->data->presentations.try_emplace(read->id, read);
    if (!inserted)
        *entry->second = *read;
    m_impl->note(m_impl->presentations_changes, entry->first, inserted);
    scale_(*entry->second);
    return entry->second->id;
}

std::shared_ptr<logic::PresentationData>
ObjsDataReader::read_presentation_data(const lumo::XmlAttributesReader& reader,
                                       const std::string& path) const {
    auto presentation = std::make_shared<logic::PresentationData>();
    if (!presentation->read_xml(reader, path))
        return nullptr;
    scale_(*presentation);
    return presentation;
}

// Multiplies in place, so it must run exactly once on freshly read values: (40, 20) with factor
// 0.5 gives (20, 10), and a second call would give (10, 5). An id without a scaling stays as read.
void ObjsDataReader::scale_(logic::PresentationData& presentation) const {
    auto found = m_impl->scalings.find(presentation.id.str());
    if (found == m_impl->scalings.end())
        return;
    presentation.junction_point.x *= found->second;
    presentation.junction_point.y *= found->second;
}

std::vector<std::shared_ptr<logic::ShadowData>>
ObjsDataReader::read_shadows(const lumo::XmlAttributesReader& reader) const {
    std::vector<std::shared_ptr<logic::ShadowData>> shadows;
    // Shadows are recognised by "@file_name" on the numbered element itself, not by "name/@value"
    // as objects are. The first number without it ends the list.
    for (int n = 0; reader.exist(object_path_(n) + "/@file_name"); ++n) {
        auto shadow = std::make_shared<logic::ShadowData>();
        shadow->read_xml(reader, object_path_(n));
        shadows.push_back(std::move(shadow));
    }
    return shadows;
}

void ObjsDataReader::read_light_sources(const std::string& path) {
    lumo::XmlAttributesReader reader;
    reader.load(path);
    for (int n = 0;; ++n) {
        // Read into a local record first, because the id is known only after reading. The first
        // element that cannot be read ends the loop without leaving an empty entry in the table.
        logic::LightSourcePresentationData read;
        if (!read.read_xml(reader, object_path_(n)))
            break;
        std::shared_ptr<logic::LightSourcePresentationData>& registered =
            m_impl->data->light_sources[read.id];
        // Noted while the entry is still null for a new id, since the next step fills it and the
        // difference between added and updated would be lost.
        m_impl->note(m_impl->light_sources_changes, read.id, !registered);
        if (!registered)
            registered = std::make_shared<logic::LightSourcePresentationData>();
        *registered = read;
    }
}

} // namespace zorva::game::core
