// The object-data reader's private part and the settings of its unit, shared by the sources
// that implement the reader.
#pragma once

#include "Core/objdata/ObjsDataReader.h"

#include <initializer_list>
#include <map>
#include <string>

namespace zorva::game::core {

struct ObjsDataReader::Impl_ {
    // What a detached copy did to one of its tables since it was made.
    struct Changes {
        StrDupSet added;   // keys it registered anew: its own, never handed back
        StrDupSet updated; // keys of copied records it updated in place

        void clear() {
            added.clear();
            updated.clear();
        }
    };

    // A key registered (inserted) or a registered record updated in place; noted only while
    // the reader is a detached copy.
    void note(Changes& changes, const BasicStrDup& key, bool inserted) {
        if (!detached)
            return;
        if (inserted)
            changes.added.insert(key);
        else if (!changes.added.count(key))
            changes.updated.insert(key);
    }
    void forget_changes() {
        detached = false;
        for (Changes* changes :
             {&objs_changes, &presentations_changes, &shadows_changes, &light_sources_changes})
            changes->clear();
    }

    std::shared_ptr<logic::ObjsDataManager::Data> data; // the tables the reader fills
    std::map<std::string, RefHandle<MaskData>> masks;   // by mask name
    std::map<std::string, float> scalings;              // junction-point factor by presentation id
    std::int32_t obj_data_revision = 0;                 // calls of add_obj_data
    std::int32_t presentation_data_revision = 0;        // calls of add_presentation_data
    std::map<std::string, LevelObjsData> levels_objs_data; // by level objects file path
    std::map<std::string, StrDupSet> levels_shadows_data;  // by level shadows file path
    // This reader read the masks file whole (or found none): only then may its destructor write
    // the masks over that file. A copy never takes it, so the one reader that read the file
    // saves it, once.
    bool masks_from_file = false;
    // From copy_detached to rejoin: the records are this reader's own copies, and what it does
    // to them is noted here table by table.
    bool detached = false;
    Changes objs_changes;
    Changes presentations_changes;
    Changes shadows_changes;
    Changes light_sources_changes;
};

// "data/@objects_folder", "data/@objects_images_folder" and "debug/@cheating".
const std::string& objects_folder();
const std::string& objects_images_folder();
bool cheating();

// What representation_exists and image_representation answer; they need nothing of the reader,
// so a handle that outlives its reader keeps a working check.
bool picture_representation_exists(const char* id, logic::RepresentationType type);
std::shared_ptr<Lumo::MemoryImage>
picture_representation(const char* id, logic::RepresentationType type, bool no_cache);

} // namespace zorva::game::core
