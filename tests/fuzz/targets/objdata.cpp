// The object-data reader's outside files: "mask_data.dat" and "scalings.dat" through the reader's
// own read functions, and the common object files through reread, all in the scratch folder,
// where the reader's relative paths land. The masks file again as the designers' mode writes it
// back (mask_file): the session's reader and a level's copy of it save the masks when they go.
// A file that does not read whole (not every mask it counts reads) is never written over: its
// bytes stay, in the file or in a copy kept beside it. A whole one saves and reads back to the
// same bytes; a save on a full disk leaves the file as it was.
#include "saved_files.h"

#include "Core/objdata/MaskData.h"
#include "Core/objdata/ObjsDataReader.h"
#include "Core/session/SavesService.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/config/ConfigStore.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/refs/RefHandle.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using zorva::game::core::ObjsDataReader;

const char* const k_masks_path = "data/logic/objects/mask_data.dat";
const char* const k_objects_folder = "data/Logic/Objects";
const char* const k_object_files[] = {"Static.xml", "Animated.xml", "Compound.xml"};

std::string scratch_bytes_(const std::string& name) {
    return lumo_fuzz::read_native_file(lumo_fuzz::scratch_folder() + "/" + name);
}

std::string fixture_(const std::string& name) {
    return lumo_fuzz::read_native_file(std::string(LUMO_FIXTURES_DIR) + "/Core/objdata/" + name);
}

void remove_scratch_(const std::string& name) {
    std::error_code error;
    std::filesystem::remove(lumo_fuzz::scratch_folder() + "/" + name, error);
}

// A masks file as the reader saves it: three masks, one of them painted.
std::vector<std::string> mask_seeds_() {
    std::vector<std::string> seeds;
    {
        zorva::game::core::ObjsDataReader reader;
        reader.save_mask_data();
        seeds.push_back(scratch_bytes_(k_masks_path));
    }
    zorva::game::core::ObjsDataReader reader;
    auto picture = std::make_shared<Lumo::MemoryImage>();
    picture->Create(8, 6);
    for (const char* name : {"mask_a_0", "mask_b_0", "mask_c_0"}) {
        zorva::RefHandle<zorva::game::core::MaskData> mask(new zorva::game::core::MaskData(
            name, zorva::math::Point2<float>(4, 3), picture, zorva::math::Point2<float>(1, 1)));
        mask->install(reader);
        mask->expand();
        mask->paint(reader.objs_data_manager(), 3, 2, 200, 0);
        mask->paint(reader.objs_data_manager(), 5, 4, 90, 0);
        reader.add_mask_data(mask);
    }
    reader.save_mask_data();
    seeds.push_back(scratch_bytes_(k_masks_path));
    remove_scratch_(k_masks_path);
    return seeds;
}

// "scalings.dat" as the tools that make it write it.
std::vector<std::string> scaling_seeds_() {
    const std::string name = std::string(k_objects_folder) + "/scalings.dat";
    const std::string path = lumo_fuzz::scratch_folder() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<std::string> seeds;
    for (int count : {0, 2}) {
        zorva::io::save_object_file(path.c_str(), [&](zorva::io::OStream& out) {
            out << std::uint8_t(0) << static_cast<std::uint32_t>(count);
            for (int i = 0; i < count; ++i) {
                out.write_string(i == 0 ? "apple" : "ghost");
                out << (i == 0 ? 2.0f : 3.0f);
            }
        });
        seeds.push_back(scratch_bytes_(name));
    }
    remove_scratch_(name);
    return seeds;
}

// The first byte chooses the file, the rest is its text.
std::vector<std::string> object_file_seeds_() {
    std::vector<std::string> seeds;
    for (char which = 0; which < 3; ++which)
        seeds.push_back(std::string(1, which) + fixture_(k_object_files[int(which)]));
    seeds.push_back(std::string(1, '\0') + fixture_("level/kitchen_objs.xml"));
    return seeds;
}

// Masks read from the file have no picture; the editor gives one before it paints.
void edit_masks_(zorva::game::core::ObjsDataReader& reader, const std::string& bytes) {
    zorva::io::MemBuf buffer;
    buffer.sputn(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    zorva::io::IStream in(&buffer);
    in.exceptions(0);
    zorva::game::core::MaskData mask;
    mask.read(in);
    auto picture = std::make_shared<Lumo::MemoryImage>();
    picture->Create(8, 6);
    mask.set_image(picture);
    mask.install(reader);
    mask.expand();
    mask.paint(reader.objs_data_manager(), 3, 2, 255, 0);
    mask.compact();
}

void set_cheating_(bool on) {
    zorva::lumo::app_config().set("debug/@cheating", on);
    zorva::lumo::app_config().sync_values();
}

// Every mask the file counts reads, and the stream is good after the last.
bool masks_whole_() {
    bool counted = false;
    const bool good = zorva::io::read_object_file(k_masks_path, [&](zorva::io::IStream& in) {
        std::uint8_t version = 0;
        std::uint32_t count = 0;
        in >> version >> count;
        std::uint32_t n = 0;
        for (; n < count && in.good(); ++n) {
            std::string name;
            zorva::RefHandle<zorva::game::core::MaskData> mask;
            if (!in.read_string(name))
                break;
            in >> mask;
            if (in.fail() || !mask)
                break;
        }
        counted = n == count;
    });
    return good && counted;
}

// The session's reader reads the masks, a level's reader is a copy of it, both go.
void read_masks_as_designer_() {
    ObjsDataReader session;
    session.read_mask_data();
    ObjsDataReader level;
    level = session;
    level.compact_masks();
    level.expand_masks();
}

} // namespace

LUMO_FUZZ_TARGET(mask_data, mask_seeds_) {
    lumo_fuzz::write_scratch_file(k_masks_path, input);
    {
        zorva::game::core::ObjsDataReader reader;
        reader.read_mask_data();
        reader.compact_masks();
        reader.expand_masks();
        // The bytes past the stream's header, read as one mask's record.
        edit_masks_(reader, std::string(input.substr(std::min<std::size_t>(input.size(), 21))));
    }
    remove_scratch_(k_masks_path);
    lumo_fuzz::reset_process_state();
}

LUMO_FUZZ_TARGET(scalings, scaling_seeds_) {
    const std::string name = std::string(k_objects_folder) + "/scalings.dat";
    lumo_fuzz::write_scratch_file(name, input);
    {
        zorva::game::core::ObjsDataReader reader;
        reader.read_scalings();
    }
    remove_scratch_(name);
    lumo_fuzz::reset_process_state();
}

LUMO_FUZZ_TARGET(objects_files, object_file_seeds_) {
    lumo_fuzz::InputReader fields(input);
    const int which = static_cast<int>(fields.take(1) % 3);
    for (int i = 0; i < 3; ++i)
        lumo_fuzz::write_scratch_file(std::string(k_objects_folder) + "/" + k_object_files[i],
                                      i == which ? std::string(fields.rest()) : "<root/>");
    {
        zorva::game::core::ObjsDataReader reader;
        try {
            reader.reread(true);
        } catch (const std::exception&) {
            // An unreadable animated or compound file, or a bad value in one, ends the reread.
        }
    }
    for (const char* name : k_object_files)
        remove_scratch_(std::string(k_objects_folder) + "/" + name);
    lumo_fuzz::reset_process_state();
}

LUMO_FUZZ_TARGET(mask_file, mask_seeds_) {
    const std::string native = lumo_fuzz::scratch_native(k_masks_path);
    lumo_fuzz::remove_with_copies(native);
    zorva::game::core::saves_service().reset_for_tests();
    lumo_fuzz::write_scratch_file(k_masks_path, input);
    const bool whole = masks_whole_();
    set_cheating_(true);
    read_masks_as_designer_();
    // The reader may find damage the count alone does not show (it reads through the archive
    // layer); a file it kept aside is then held to the damaged file's rule.
    if (!whole || lumo_fuzz::has_copy(native)) {
        lumo_fuzz::expect_kept(native, input, "a damaged masks file is never written over");
    } else {
        const std::string saved = lumo_fuzz::read_native_file(native);
        read_masks_as_designer_();
        lumo_fuzz::expect(lumo_fuzz::read_native_file(native) == saved,
                          "a saved masks file reads back otherwise");
        ObjsDataReader reader;
        reader.read_mask_data();
        lumo_fuzz::expect_failed_save_keeps(
            native, [&] { return reader.save_mask_data(), false; },
            "a failed save leaves the masks file whole");
    }
    set_cheating_(false);
    lumo_fuzz::remove_with_copies(native);
    lumo_fuzz::reset_process_state();
}
