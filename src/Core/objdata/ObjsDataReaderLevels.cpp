// The object-data reader's part for a level's own files and the editor's saves of them.
#include "Core/objdata/ObjsDataReader.h"

#include "Core/objdata/ObjsDataReaderImpl.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"
#include "lumo/xml/xml_text.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::core {

namespace {

// The designers' messages are in code page 1251, as every narrow text.
// "Не смог сохранить "
constexpr const char* k_not_saved =
    "\xCD\xE5 \xF1\xEC\xEE\xE3 \xF1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC ";
// " по пути = \""
constexpr const char* k_by_path = " \xEF\xEE \xEF\xF3\xF2\xE8 = \"";
// "Нет динамического объекта " + name + " для презентации " + id
std::string no_dynamic_obj_(const std::string& name, const BasicStrDup& id) {
    return "\xCD\xE5\xF2 \xE4\xE8\xED\xE0\xEC\xE8\xF7\xE5\xF1\xEA\xEE\xE3\xEE "
           "\xEE\xE1\xFA\xE5\xEA\xF2\xE0 " +
           name + " \xE4\xEB\xFF \xEF\xF0\xE5\xE7\xE5\xED\xF2\xE0\xF6\xE8\xE8 " + id.str();
}

// The registered records of the names, in set order; a name without one is reported.
template <class T>
std::vector<std::shared_ptr<T>> records_(const logic::ObjsDataManager::Table<T>& table,
                                         const StrDupSet& names, const char* missing) {
    // The set fixes the order of the result, so saving the same names twice gives the same order
    // of objects. A name without a record is reported and skipped, and the result is then shorter
    // than the set.
    std::vector<std::shared_ptr<T>> records;
    for (const BasicStrDup& name : names) {
        auto found = table.find(name);
        if (found == table.end()) {
            ZORVA_EXPECT_MSG(false, missing);
            continue;
        }
        records.push_back(found->second);
    }
    return records;
}

// A level's file that does not load whole is used as far as it reads, and said so.
void load_level_file_(lumo::XmlAttributesReader& reader, const std::string& path) {
    // A path that cannot be loaded at all gives no message here. The callers look at
    // reader.loaded() and leave that part of the level empty.
    if (reader.load(path) && reader.damaged())
        log_error.message(path) << " did not load whole; what it holds up to the damage is used"
                                << std::endl;
}

// Saves the document over the path and reports a failure, or an empty path, as the editor's
// saves do. The file there is read again first: one that does not load whole (damaged since it
// was loaded, or before) is kept as ".broken" before anything is written over it, and is not
// written over when it could not be kept.
bool save_level_document_(const lumo::xml::XmlNodeReader& document, const std::string& path,
                          const char* what, const char* empty_path_check) {
    // The file on the disk goes into a reader of its own, used only to learn whether it is
    // damaged; its contents are not merged into the document.
    lumo::XmlAttributesReader there;
    // The order of the tests matters: a file that does not load, such as one not yet made, needs
    // no copy, nor does a whole one. Only a damaged file goes on to keep_broken_copy, and its
    // failure stops the save.
    const bool kept = !there.load(path) || !there.damaged() || lumo::xml::keep_broken_copy(path);
    const bool saved = kept && document.save(path);
    // An empty path is reported only when the save itself succeeded, so one call never gives both
    // messages. The result still tells what the save returned.
    if (!saved)
        ZORVA_EXPECT_MSG(false, std::string(k_not_saved) + what + k_by_path + path + "\"");
    else if (path.empty())
        ZORVA_EXPECT_MSG(false, empty_path_check);
    return saved;
}

} // namespace

// Loads a level's objects, presentations, shadows and light sources, in that order, and registers
// them in the shared tables. The level itself keeps only names, which level_objs,
// level_presentations and level_shadows later turn back into records.
void ObjsDataReader::try_load_level_objs(const logic::LevelDataFiles& files) {
    ProfileScope scope("ObjsDataReader::try_load_level_objs()");
    Impl_& m = *m_impl;
    // The entry is made here if the path is new. The reference stays good while other levels are
    // added, since std::map does not move its elements.
    LevelObjsData& level = m.levels_objs_data[files.objs_data_file];
    level.names.clear();
    // The revision is raised, not reset, so a holder of an older number sees the reload. With
    // revision 4 and a file of three objects it ends at 8: one for the clearing and one for each
    // object.
    ++level.revision;
    level.presentations.clear();
    StrDupSet& shadow_names = m.levels_shadows_data[files.shadows_data_file];
    // The names are dropped before the file is tried, so a file that does not load leaves the
    // level without shadows rather than with the former ones.
    shadow_names.clear();
    {
        ProfileScope objs_scope("objs_data and presentations_data");
        lumo::XmlAttributesReader reader;
        load_level_file_(reader, files.objs_data_file);
        if (reader.loaded()) {
            std::vector<std::shared_ptr<logic::ObjData>> objs;
            std::vector<std::shared_ptr<logic::PresentationData>> presentations;
            // One pass over the file fills both lists. Nothing is registered until the pass is
            // over.
            load_static_objs(reader, objs, presentations);
            for (const auto& obj : objs) {
                level.names.insert(obj->name);
                ++level.revision;
                add_obj_data(obj);
            }
            for (const auto& presentation : presentations) {
                level.presentations.insert(presentation->id);
                add_presentation_data(presentation);
            }
        }
    }
    {
        ProfileScope shadows_scope("shadows_data");
        lumo::XmlAttributesReader reader;
        load_level_file_(reader, files.shadows_data_file);
        if (reader.loaded()) {
            for (const auto& shadow : read_shadows(reader)) {
                shadow_names.insert(BasicStrDup(shadow->file_name));
                add_shadow_data(shadow);
            }
        }
    }
    {
        ProfileScope light_scope("light_sources");
        // Light sources get no name set for the level, unlike the three kinds above, so nothing
        // here can list them again by level.
        read_light_sources(files.light_sources_data_file);
    }
}

void ObjsDataReader::add_level_obj_data(const std::string& level_objs_data_file_path,
                                        const std::shared_ptr<logic::ObjData>& obj_data) {
    // This test comes before the lookup, so a null object does not create an entry for the level.
    if (!obj_data)
        return;
    LevelObjsData& level = m_impl->levels_objs_data[level_objs_data_file_path];
    level.names.insert(obj_data->name);
    // The revision rises even when the name was already in the set, because the record behind the
    // name may be another one now.
    ++level.revision;
    add_obj_data(obj_data);
}

void ObjsDataReader::add_level_presentation_data(
    const std::string& level_objs_data_file_path,
    const std::shared_ptr<logic::PresentationData>& presentation) {
    if (!presentation)
        return;
    // Only the set of ids changes here; the level's revision counts objects and is left as it is.
    m_impl->levels_objs_data[level_objs_data_file_path].presentations.insert(presentation->id);
    add_presentation_data(presentation);
}

void ObjsDataReader::add_level_shadow_data(const std::string& level_shadows_data_file_path,
                                           const std::shared_ptr<logic::ShadowData>& shadow) {
    if (!shadow)
        return;
    // Shadows are known by their file name, so the set holds the same key that level_shadows looks
    // up in the shadows table.
    m_impl->levels_shadows_data[level_shadows_data_file_path].insert(
        BasicStrDup(shadow->file_name));
    add_shadow_data(shadow);
}

std::vector<std::shared_ptr<logic::ObjData>> ObjsDataReader::level_objs(const std::string& path) {
    // The lookup by operator[] adds an empty level for a path not met before, and save_level_objs
    // then takes that path as known.
    return records_(m_impl->data->objs, m_impl->levels_objs_data[path].names, "obj_data_");
}

std::vector<std::shared_ptr<logic::PresentationData>>
ObjsDataReader::level_presentations(const std::string& path) {
    return records_(m_impl->data->presentations, m_impl->levels_objs_data[path].presentations,
                    "presentation_data_");
}

std::vector<std::shared_ptr<logic::ShadowData>>
ObjsDataReader::level_shadows(const std::string& path) {
    return records_(m_impl->data->shadows, m_impl->levels_shadows_data[path], "shadow_data_");
}

std::int32_t ObjsDataReader::level_objs_revision(const std::string& path) {
    return m_impl->levels_objs_data[path].revision;
}

// Writes the level's objects with their presentations to its file. The records are taken from the
// shared tables at this moment, so edits made since loading are saved too.
bool ObjsDataReader::save_level_objs(const std::string& level_objs_data_file_path) {
    Impl_& m = *m_impl;
    // The check uses find, since operator[] would create the entry and make every path look known.
    if (m.levels_objs_data.find(level_objs_data_file_path) == m.levels_objs_data.end()) {
        ZORVA_EXPECT(m.levels_objs_data.find(level_objs_data_file_path) !=
                     m.levels_objs_data.end());
        return false;
    }
    const std::vector<std::shared_ptr<logic::ObjData>> objs = level_objs(level_objs_data_file_path);
    // The presentations are put in a table by id because an object's writer asks for them by id,
    // through write_presentation.
    PresentationsTable presentations;
    for (const auto& presentation : level_presentations(level_objs_data_file_path))
        presentations.emplace(presentation->id, presentation);
    lumo::xml::XmlNodeReader document;
    // A kind without a writer raises here, before anything reaches the file.
    write_level_objs(document, objs, presentations);
    return save_level_document_(document, level_objs_data_file_path, "level_objs_data",
                                "!saved || !level_objs_data_file_path.empty()");
}

// Unlike save_level_objs this does not ask whether the level is known: a path without shadows
// gives a document without entries, which is saved all the same.
bool ObjsDataReader::save_level_shadows(const std::string& level_shadows_data_file_path) {
    lumo::xml::XmlNodeReader document;
    const std::vector<std::shared_ptr<logic::ShadowData>> shadows =
        level_shadows(level_shadows_data_file_path);
    // The entries are numbered from 0 in the order of the set: root/obj0, root/obj1 and so on.
    for (std::size_t k = 0; k < shadows.size(); ++k)
        shadows[k]->write_xml(document, "root/obj" + std::to_string(k));
    return save_level_document_(document, level_shadows_data_file_path, "level_shadows_data",
                                "!saved || !level_shadows_data_file_path.empty()");
}

// Reads one dynamic object under the path and returns its name. Without a name attribute nothing
// is read and the result is empty, which the caller can take as no object.
std::string ObjsDataReader::read_dynamic_obj_data(const lumo::XmlAttributesReader& reader,
                                                  const std::string& path) {
    const std::string name_key = path + "/name/@value";
    if (!reader.exist(name_key))
        return {};
    const BasicStrDup name(reader.value_or_empty(name_key));
    // The function passed in supplies a blank record of the dynamic kind, so the shared reading
    // code need not know which kind it fills.
    read_registered_obj_(reader, path, name, [] {
        return std::shared_ptr<logic::ObjData>(std::make_shared<logic::DynamicObjData>());
    });
    return name.str();
}

std::string ObjsDataReader::add_dynamic_obj_presentation(const std::string& obj_name,
                                                         const lumo::XmlAttributesReader& reader,
                                                         const std::string& path) {
    auto found = m_impl->data->objs.find(BasicStrDup(obj_name));
    // The pointer is null in two cases, when no object has the name and when the object is of
    // another kind. Both end in the same message below.
    auto* dynamic = found == m_impl->data->objs.end()
                        ? nullptr
                        : dynamic_cast<logic::DynamicObjData*>(found->second.get());
    // The presentation is registered before the object is checked, so it stays in the tables, and
    // its id is returned, even when there is no dynamic object to attach it to.
    const BasicStrDup& presentation_name = add_presentation_from_xml(reader, path);
    ZORVA_EXPECT(!presentation_name.empty());
    if (dynamic) {
        dynamic->add_extra_presentation(presentation_name);
        // The object's record was changed in place, not registered anew, hence false. A reader
        // that is not a detached copy ignores the note.
        m_impl->note(m_impl->objs_changes, found->first, false);
    } else
        ZORVA_EXPECT_MSG(false, no_dynamic_obj_(obj_name, presentation_name));
    return presentation_name.str();
}

void write_level_objs(lumo::xml::XmlNodeReader& document,
                      const std::vector<std::shared_ptr<logic::ObjData>>& objs,
                      const PresentationsTable& presentations) {
    // The writer holds the presentations table by reference. It is handed to each object's
    // write_xml below and must not be kept beyond this call.
    const logic::PresentationWriter presentation_writer = [&](lumo::xml::Node& node,
                                                              const BasicStrDup& id) {
        return write_presentation(node, id, presentations);
    };
    for (std::size_t k = 0; k < objs.size(); ++k)
        objs[k]->write_xml(document, "root/obj" + std::to_string(k), presentation_writer);
}

// Writes the presentation with this id into the node. An id that is not in the table is reported,
// the node is left untouched and the result is false.
bool write_presentation(lumo::xml::Node& node, const BasicStrDup& id,
                        const PresentationsTable& presentations) {
    auto it = presentations.find(id);
    if (it == presentations.end()) {
        ZORVA_EXPECT(it != presentations.end());
        return false;
    }
    it->second->write_xml(node);
    return true;
}

} // namespace zorva::game::core
