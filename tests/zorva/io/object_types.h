// Serialisable classes of the object stream tests, with their stream names; each test registers
// the factories it needs, so classes without one can be shown to be skipped.
#pragma once

#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/Object.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zorva::testing {

// Counts the objects alive, so that tests see what was destroyed.
struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    Counted(const Counted&) { ++alive; }
    ~Counted() { --alive; }
};

// The class of the worked example: an int and a narrow string.
struct Example : io::Object, Counted {
    std::int32_t number = 7;
    std::string text = "abc";

    void write(io::OStream& stream) const override {
        stream << number;
        stream.write_string(text);
    }
    void read(io::IStream& stream) override {
        stream >> number;
        stream.read_string(text);
    }
};

// A link to another node, possibly itself; not owned.
struct Node : io::Object, Counted {
    std::int32_t value = 0;
    Node* next = nullptr;

    void write(io::OStream& stream) const override {
        stream << value;
        stream.write_object(next);
    }
    void read(io::IStream& stream) override {
        stream >> value;
        next = stream.read_object<Node>();
    }
};

// Reads its int and then raises.
struct Thrower : io::Object, Counted {
    void write(io::OStream& stream) const override { stream << std::int32_t(1); }
    void read(io::IStream& stream) override {
        std::int32_t value = 0;
        stream >> value;
        throw std::runtime_error("broken");
    }
};

// Writes two ints; reads as many as `reads` says.
struct Misreader : io::Object, Counted {
    static inline int reads = 2;
    void write(io::OStream& stream) const override { stream << std::int32_t(1) << std::int32_t(2); }
    void read(io::IStream& stream) override {
        std::int32_t value = 0;
        for (int i = 0; i < reads; ++i)
            stream >> value;
    }
};

// Registered under a short namespace form.
struct Windowed : Example {};

} // namespace zorva::testing

ZORVA_STREAM_NAME(zorva::testing::Example, "class zorva::io::Example");
ZORVA_STREAM_NAME(zorva::testing::Node, "struct zorva::testing::Node");
ZORVA_STREAM_NAME(zorva::testing::Thrower, "struct zorva::testing::Thrower");
ZORVA_STREAM_NAME(zorva::testing::Misreader, "struct zorva::testing::Misreader");
ZORVA_STREAM_NAME(zorva::testing::Windowed, "class win::Windowed");
