// The editor's saves of the level's own data: its objects, its shadows and the designer's marking
// with the edited places. The light sources are never written from here.
#include "gui/editor/EditorInterface.h"

#include "Core/objdata/ObjsDataReader.h"
#include "gui/editor/EditorInterface_Impl_.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "platform/core/codepage.h"
#include "platform/win32/message_box.h"

#include <exception>
#include <string>

namespace zorva::game::gui {

namespace {

// A failed save loses nothing in memory: the designer is told and may try again at once.
void tell_save_failed(const std::string& file, const std::string& error) {
    const std::string text = "Не удалось сохранить данные уровня: " + file + "\n" + error;
    win::MessageBoxW(nullptr, win::utf8_to_wide(text).c_str(), win::utf8_to_wide("Error").c_str(),
                     win::MB_OK);
}

} // namespace

const logic::LevelDataFiles& EditorInterface::Impl::level_data_files() const {
    // One for the process: it follows the level being edited.
    static std::string cached_path;
    static logic::LevelDataFiles cached;
    const std::string& path = m_owner->m_desktop->level_path_info().path();
    if (path != cached_path) {
        cached = logic::LevelMarkingData::level_data_files(path);
        cached_path = path;
    }
    return cached;
}

void EditorInterface::save_level_data() {
    const logic::LevelDataFiles names = m_impl->level_data_files();
    core::ObjsDataReader& reader = m_desktop->objs_data_reader();
    std::string file = names.objs_data_file;
    try {
        reader.save_level_objs(names.objs_data_file);
        file = names.shadows_data_file;
        reader.save_level_shadows(names.shadows_data_file);
        file = names.level_marking_file;
        logic::LevelMarkingData& marking = m_desktop->game().level_marking_data();
        marking.set_places(m_places.places());
        if (!marking.save_user_marking())
            tell_save_failed(file, "the file was not written");
    } catch (const std::exception& error) {
        // Each file written so far was written whole; the edits stay for the next try.
        tell_save_failed(file, error.what());
    }
}

void EditorInterface::save_level_objs() {
    const logic::LevelDataFiles names =
        logic::LevelMarkingData::level_data_files(m_desktop->level_path_info().path());
    try {
        m_desktop->objs_data_reader().save_level_objs(names.objs_data_file);
    } catch (const std::exception& error) {
        tell_save_failed(names.objs_data_file, error.what());
    }
}

} // namespace zorva::game::gui
