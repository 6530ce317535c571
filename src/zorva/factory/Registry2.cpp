/*
 * Writes and reads class identities whose leading u32 is the class id itself, with 0 announcing a
 * new name. Writer and reader each extend their own table as names pass, so ids agree only while
 * identities are read in the order they were written.
 */
#include "zorva/factory/Registry2.h"

#include "zorva/errors/Exception.h"
#include "zorva/errors/raise.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

namespace zorva::io {

namespace {

LogChannel g_registry2_errors("zorva.io", 1, 0);

} // namespace

bool Registry2::write_factory(OStream& stream, const std::string& class_name) {
    if (std::uint32_t id = written_id_(class_name)) {
        if (write_u32_(stream, id))
            return true;
        g_registry2_errors.message("Failed to write factory id.") << std::endl;
        return false;
    }
    if (class_name.empty())
        throw_through_hook(
            SourcePosition{"..\\src\\zorva\\Registry2", 45, "zorva::io::Registry2::write_factory"},
            Exception("Invalid attempt to store empty factory name."));
    // A three-letter name takes 4 + 4 + 3 = 11 bytes the first time and a 4-byte id afterwards. It
    // gets its id only once all three parts are out.
    if (write_u32_(stream, 0) &&
        write_u32_(stream, static_cast<std::uint32_t>(class_name.size())) &&
        stream.write(class_name.data(), class_name.size())) {
        add_written_name_(class_name);
        return true;
    }
    g_registry2_errors.message("Failed to write factory name.") << std::endl;
    return false;
}

AbstractFactory* Registry2::read_factory(IStream& stream, bool report_missing) {
    std::uint32_t id = 0;
    stream >> id;
    if (stream.fail())
        return nullptr;
    if (id == 0) {
        std::uint32_t length = 0;
        stream >> length;
        if (stream.fail()) {
            g_registry2_errors.message("Failed to read factory name length.") << std::endl;
            return nullptr;
        }
        return read_name_(stream, length, report_missing);
    }
    // Id 0 was handled above as a new name, so only the upper bound is left to test.
    if (id <= class_count())
        return class_entry(id);
    invalid_id_(stream, id);
    return nullptr;
}

} // namespace zorva::io
