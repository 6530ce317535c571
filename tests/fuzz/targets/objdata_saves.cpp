// A level's objects or shadows file (the first byte chooses), loaded with the level's files and
// saved by the level editor's saves. A file the parser cannot read whole is never written over:
// its bytes stay, in the file or in a copy kept beside it. A whole one saves, and the saved file
// loads and saves to the same bytes; a save on a full disk leaves the file as it was. A value
// the reader cannot convert raises, as the level's preparation reports it, and nothing is saved.
#include "saved_files.h"

#include "Core/objdata/ObjsDataReader.h"
#include "logic/marking/LevelMarkingData.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

using zorva::game::core::ObjsDataReader;

const zorva::game::logic::LevelDataFiles k_level_files{
    "fuzz_objs/lvl.dat", "fuzz_objs/lvl_objs.xml", "fuzz_objs/lvl_shadows.xml",
    "fuzz_objs/lvl_light_sources.xml"};

std::string level_fixture_(const char* name) {
    return lumo_fuzz::read_native_file(std::string(LUMO_FIXTURES_DIR) + "/Core/objdata/level/" +
                                       name);
}

void remove_level_files_() {
    for (const std::string* file : {&k_level_files.objs_data_file, &k_level_files.shadows_data_file,
                                    &k_level_files.light_sources_data_file})
        lumo_fuzz::remove_with_copies(lumo_fuzz::scratch_native(*file));
}

// The editor's saves of both files after the level's files were loaded; the saved bytes of the
// one chosen. A value the reader cannot convert raises, as the level's preparation reports it:
// nothing is saved then, and the answer is empty.
std::optional<std::string> load_and_save_level_(bool shadows) {
    ObjsDataReader reader;
    try {
        reader.try_load_level_objs(k_level_files);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    reader.level_objs(k_level_files.objs_data_file);
    reader.level_presentations(k_level_files.objs_data_file);
    reader.level_shadows(k_level_files.shadows_data_file);
    reader.save_level_objs(k_level_files.objs_data_file);
    reader.save_level_shadows(k_level_files.shadows_data_file);
    return lumo_fuzz::read_native_file(lumo_fuzz::scratch_native(
        shadows ? k_level_files.shadows_data_file : k_level_files.objs_data_file));
}

// The fixtures' files as the editor's saves write them back.
std::vector<std::string> level_objs_seeds_() {
    remove_level_files_();
    lumo_fuzz::write_scratch_file(k_level_files.objs_data_file, level_fixture_("kitchen_objs.xml"));
    lumo_fuzz::write_scratch_file(k_level_files.shadows_data_file,
                                  level_fixture_("kitchen_shadows.xml"));
    std::vector<std::string> seeds{std::string(1, '\0') + load_and_save_level_(false).value(),
                                   std::string(1, '\1') + load_and_save_level_(true).value()};
    remove_level_files_();
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(level_objs, level_objs_seeds_) {
    lumo_fuzz::InputReader fields(input);
    const bool shadows = (fields.take(1) & 1) != 0;
    const lumo_fuzz::Input text = fields.rest();
    const std::string& file =
        shadows ? k_level_files.shadows_data_file : k_level_files.objs_data_file;
    const std::string native = lumo_fuzz::scratch_native(file);
    remove_level_files_();
    lumo_fuzz::write_scratch_file(file, text);
    const bool whole = lumo_fuzz::whole_xml_file(native);
    const std::optional<std::string> saved = load_and_save_level_(shadows);
    if (!whole || !saved) {
        lumo_fuzz::expect_kept(native, text, "a damaged level file is never written over");
    } else {
        remove_level_files_();
        lumo_fuzz::write_scratch_file(file, *saved);
        lumo_fuzz::expect(load_and_save_level_(shadows) == saved,
                          "a saved level file reads back otherwise");
        ObjsDataReader reader;
        reader.try_load_level_objs(k_level_files);
        lumo_fuzz::expect_failed_save_keeps(
            native,
            [&] {
                reader.save_level_objs(k_level_files.objs_data_file);
                reader.save_level_shadows(k_level_files.shadows_data_file);
                return false;
            },
            "a failed save leaves the level file whole");
    }
    remove_level_files_();
    lumo_fuzz::reset_process_state();
}
