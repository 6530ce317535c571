/*
 * Writes and reads class identities whose leading u32 is the name length, which leaves 0 free to
 * announce the id of a known class. The writer takes ids from the name table it extends after each
 * new name, the reader from the class table that read_name_ extends. Identities must therefore be
 * read in the order they were written.
 */
#include "zorva/factory/Registry1.h"

#include "zorva/errors/Exception.h"
#include "zorva/errors/raise.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

namespace zorva::io {

namespace {

LogChannel g_registry1_errors("zorva.io", 1, 0);

} // namespace

bool Registry1::write_factory(OStream& stream, const std::string& class_name) {
    if (std::uint32_t id = written_id_(class_name)) {
        if (write_u32_(stream, 0) && write_u32_(stream, id))
            return true;
        g_registry1_errors.message("Failed to write factory id.") << std::endl;
        return false;
    }
    // An empty name would go out as length 0, which read_factory takes as the sign that an id
    // follows.
    if (class_name.empty())
        throw_through_hook(
            SourcePosition{"..\\src\\zorva\\Registry1", 43, "zorva::io::Registry1::write_factory"},
            Failure("Invalid attempt to store empty factory name."));
    if (write_u32_(stream, static_cast<std::uint32_t>(class_name.size())) &&
        stream.write(class_name.data(), class_name.size())) {
        add_written_name_(class_name);
        return true;
    }
    g_registry1_errors.message("Failed to write factory name.") << std::endl;
    return false;
}

AbstractFactory* Registry1::read_factory(IStream& stream, bool report_missing) {
    std::uint32_t n = 0;
    stream >> n;
    if (stream.fail())
        return nullptr;
    if (n != 0)
        return read_name_(stream, n, report_missing);
    std::uint32_t id = 0;
    stream >> id;
    if (stream.fail()) {
        g_registry1_errors.message("Failed to read factory id.") << std::endl;
        return nullptr;
    }
    // With three classes known, ids 1 to 3 pass while 0 and 4 fail the stream.
    if (id >= 1 && id <= class_count())
        return class_entry(id);
    invalid_id_(stream, id);
    return nullptr;
}

} // namespace zorva::io
