// The object-data reader's part for the masks and scalings files and the presentations'
// pictures.
#include "Core/objdata/ObjsDataReader.h"

#include "Core/objdata/MaskData.h"
#include "Core/objdata/ObjsDataReaderImpl.h"
#include "Core/objdata/object_images.h"
#include "Core/session/SavesService.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/archive/pak.h"
#include "lumo/resources/PakIFStream.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/log/LogChannel.h"

#include <exception>

namespace zorva::game::core {

namespace {

// Always beside the program; no setting moves it.
constexpr const char* k_mask_data_path = "data/logic/objects/mask_data.dat";

// The designers' messages are in code page 1251, as every narrow text.
// "Не смог записать файл: "
constexpr const char* k_not_written =
    "\xCD\xE5 \xF1\xEC\xEE\xE3 \xE7\xE0\xEF\xE8\xF1\xE0\xF2\xFC \xF4\xE0\xE9\xEB: ";
// "Не смог прочитать файл: "
constexpr const char* k_not_read =
    "\xCD\xE5 \xF1\xEC\xEE\xE3 \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xF2\xFC \xF4\xE0\xE9\xEB: ";
// "Файл прочитан не полностью: "
constexpr const char* k_read_partly = "\xD4\xE0\xE9\xEB \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xED \xED\xE5 "
                                      "\xEF\xEE\xEB\xED\xEE\xF1\xF2\xFC\xFE: ";

} // namespace

// Reads the masks into a map of its own and swaps them in at the end, installing each one. Whether
// the reading was whole decides masks_from_file, and with it whether the file may be written
// later.
void ObjsDataReader::read_mask_data() {
    Impl_& m = *m_impl;
    // The right to save is taken away first and given back only after a whole read, so leaving
    // early by an exception cannot keep an old true.
    m.masks_from_file = false;
    // No file counts as a whole read of nothing: there is nothing on the disk that a later save
    // could lose.
    if (!pak_file_exists(k_mask_data_path)) {
        m.masks.clear();
        m.masks_from_file = true;
        return;
    }
    std::map<std::string, RefHandle<MaskData>> read;
    bool complete = false;
    try {
        lumo::PakIFStream stream(k_mask_data_path);
        std::uint8_t version = 0;
        std::uint32_t count = 0;
        // The layout is the one save_mask_data writes: a version byte, a 32-bit count, then a name
        // and a mask for each entry.
        stream >> version >> count;
        std::uint32_t n = 0;
        // The loop ends at the first entry that does not read, keeping those before it. With a
        // count of 5 and a bad third mask, n stays 2 and two masks are kept.
        for (; n < count && stream.good(); ++n) {
            std::string name;
            RefHandle<MaskData> mask;
            if (!stream.read_string(name))
                break;
            stream >> mask;
            if (stream.fail() || !mask)
                break;
            read[name] = mask;
        }
        // Both parts are needed: a break leaves n below the count, and a stream that failed on the
        // header can leave a count of 0, which n would equal.
        complete = stream.good() && n == count;
    } catch (const std::exception& error) {
        // The exception ends the reading but not the method: complete is still false, and the
        // masks read before it are used below.
        log_error.message(k_not_read) << k_mask_data_path << ": " << error.what() << std::endl;
    }
    if (!complete) {
        ZORVA_EXPECT_MSG(false, std::string(k_read_partly) + k_mask_data_path);
        // The masks read are used, but never saved over the file: the damaged file on the disk
        // is set aside first (an archive's copy is never written).
        if (file_exists(k_mask_data_path))
            saves_service().keep_damaged(k_mask_data_path, "The masks file");
    }
    m.masks_from_file = complete;
    m.masks.clear();
    for (auto& entry : read) {
        // The mask is installed before its name is asked for, and the table is keyed by that name,
        // not by the one read from the file.
        entry.second->install(*this);
        m.masks[entry.second->name()] = entry.second;
    }
}

// Writes the masks in the order of their names. It does not look at masks_from_file itself; that
// condition is for the caller to keep.
void ObjsDataReader::save_mask_data() {
    const Impl_& m = *m_impl;
    bool saved = false;
    try {
        // The service refuses the path while a damaged file there could not be set aside.
        saved = saves_service().write(k_mask_data_path, [&](io::OStream& stream) {
            // The types set the size of the header: one byte and four bytes, just as
            // read_mask_data takes them. A plain size() could write another width.
            stream << std::uint8_t(0) << static_cast<std::uint32_t>(m.masks.size());
            for (const auto& entry : m.masks) {
                stream.write_string(entry.first);
                stream << entry.second;
            }
        });
    } catch (const std::exception&) {
        // An exception is turned into a failed save, so both kinds of failure reach the one
        // message below.
        saved = false;
    }
    if (!saved)
        ZORVA_EXPECT_MSG(false, std::string(k_not_written) + k_mask_data_path);
}

// Replaces the junction-point factors by those of the scalings file. Without the file the table
// ends up empty, not as it was.
void ObjsDataReader::read_scalings() {
    Impl_& m = *m_impl;
    const std::string path = objects_folder() + "/" + "scalings.dat";
    if (!pak_file_exists(path.c_str())) {
        m.scalings.clear();
        return;
    }
    // The stream is opened before the table is cleared, so if opening raises, the former factors
    // remain.
    lumo::PakIFStream stream(path);
    std::uint8_t version = 0;
    stream >> version;
    m.scalings.clear();
    std::uint32_t count = 0;
    stream >> count;
    // A file that ends early keeps the factors read so far. The test after the factor is read
    // keeps a half-read entry out of the table.
    for (std::uint32_t n = 0; n < count && stream.good(); ++n) {
        std::string id;
        float factor = 1.0f;
        if (!stream.read_string(id))
            break;
        stream >> factor;
        if (stream.fail())
            break;
        m.scalings[id] = factor;
    }
}

RefHandle<MaskData> ObjsDataReader::mask_data(const std::string& name) const {
    // The search adds nothing to the table; an unknown name gives an empty handle.
    auto found = m_impl->masks.find(name);
    return found == m_impl->masks.end() ? RefHandle<MaskData>() : found->second;
}

// An empty handle is ignored, as read_mask_data also stops at one, so compact_masks and
// expand_masks can use each entry without a test. A mask with a name already present replaces the
// former one.
void ObjsDataReader::add_mask_data(const RefHandle<MaskData>& mask) {
    if (mask)
        m_impl->masks[mask->name()] = mask;
}

void ObjsDataReader::remove_mask_data(const std::string& name) {
    m_impl->masks.erase(name);
}

// Counts up from 0 until the name is neither an object's nor a presentation's: for "tree", if
// mask_tree_0 is taken, the answer is mask_tree_1. The name is not reserved, so a second call
// gives the same one until something is registered under it.
std::string ObjsDataReader::free_mask_name(const std::string& text) const {
    const logic::ObjsDataManager::Data& data = *m_impl->data;
    for (unsigned n = 0;; ++n) {
        std::string name = "mask_" + text + "_" + std::to_string(n);
        const BasicStrDup key(name);
        if (!data.objs.count(key) && !data.presentations.count(key))
            return name;
    }
}

void ObjsDataReader::compact_masks() {
    for (auto& entry : m_impl->masks)
        entry.second->compact();
}

void ObjsDataReader::expand_masks() {
    for (auto& entry : m_impl->masks)
        entry.second->expand();
}

bool ObjsDataReader::representation_exists(const char* id, logic::RepresentationType type) const {
    return picture_representation_exists(id, type);
}

std::shared_ptr<Lumo::MemoryImage>
ObjsDataReader::image_representation(const char* id, logic::RepresentationType type,
                                     bool no_cache) const {
    return picture_representation(id, type, no_cache);
}

bool picture_representation_exists(const char* id, logic::RepresentationType type) {
    switch (type) {
    case logic::RepresentationType::representation_contour:
        // The outline is made from the presentation's own picture: it always exists.
        picture_representation(id, type, true);
        return true;
    // The original is said to exist without a look at any file, yet picture_representation gives
    // no image for it; callers must not take true here as a promise of one.
    case logic::RepresentationType::representation_original:
        return true;
    case logic::RepresentationType::representation_icon:
    case logic::RepresentationType::representation_part:
        // The picture is really loaded to find out, with no_cache set, so this check costs as much
        // as a load.
        return picture_representation(id, type, true) != nullptr;
    }
    // Only a value outside the four kinds gets here. The count of kinds is reported; other values
    // just answer false.
    ZORVA_EXPECT_MSG(static_cast<std::int32_t>(type) != logic::representation_types_num, "false");
    return false;
}

std::shared_ptr<Lumo::MemoryImage>
picture_representation(const char* id, logic::RepresentationType type, bool no_cache) {
    // A null id is treated as an empty one, since a std::string must not be built from a null
    // pointer.
    const std::string name = id ? id : "";
    switch (type) {
    case logic::RepresentationType::representation_contour: {
        log_info.message("ObjsDataReader::image_representation(")
            << name << ", representation_contour" << std::endl;
        // The contour gives a new 1 by 1 image on each call, whatever the id, so the result is not
        // null.
        auto image = std::make_shared<Lumo::MemoryImage>();
        image->Create(1, 1);
        return image;
    }
    case logic::RepresentationType::representation_icon:
        return load_representation_icon(name, no_cache);
    case logic::RepresentationType::representation_part:
        return load_representation_part(name, no_cache);
    case logic::RepresentationType::representation_original:
        // Leaves the switch for the check below, which reports a request for the original and
        // returns null.
        break;
    }
    const auto value = static_cast<std::int32_t>(type);
    ZORVA_EXPECT_MSG(
        value != logic::representation_types_num &&
            value != static_cast<std::int32_t>(logic::RepresentationType::representation_original),
        "false");
    return nullptr;
}

} // namespace zorva::game::core
