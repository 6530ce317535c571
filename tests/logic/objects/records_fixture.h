// The position and creation-record tests: records written into and read back from memory
// streams, byte fixtures with floats, and the log they leave.
#pragma once

#include "logic/logic_fixture.h"
#include "zorva/io/stream_bytes.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <bit>
#include <cstdint>
#include <string>

namespace logic_test {

// A little-endian float's bytes.
inline std::string f32(float value) {
    return zorva::testing::Bytes().u32(std::bit_cast<std::uint32_t>(value)).str();
}
inline std::string byte(unsigned value) {
    return std::string(1, static_cast<char>(value));
}

// What a record's write puts into a fresh stream.
template <class Record>
std::string bytes_of(const Record& record) {
    zorva::io::MemBuf buffer;
    zorva::io::OStream out(&buffer);
    record.write(out);
    return zorva::testing::contents(buffer);
}

// The record read from the bytes; the stream must end exactly there, unless told otherwise.
template <class Record>
Record read_bytes(const std::string& bytes, bool whole = true) {
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    zorva::io::IStream in(&buffer);
    Record record;
    record.read(in);
    EXPECT_TRUE(in.good());
    if (whole) {
        EXPECT_EQ(in.bytes_left(), 0);
    }
    return record;
}

} // namespace logic_test
