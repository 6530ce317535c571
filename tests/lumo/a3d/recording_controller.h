// A controller of the tests: it records the times it is applied at and its targets.
#pragma once

#include "lumo/a3d/g/Controller.h"
#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <cstdint>
#include <vector>

namespace a3d_test {

// Stands in wherever a Controller is wanted, including in streams, where its id tells one instance
// from another after a round trip.
struct RecordingController : zorva::g::Controller {
    // Each constructor adds one and the destructor takes one away, so a leaked or doubly owned
    // controller shows in the count.
    static inline int alive = 0;
    std::int32_t id = 0;
    std::vector<float> applied; // the animation times
    std::vector<zorva::io::Object*> targets;

    RecordingController() { ++alive; }
    explicit RecordingController(std::int32_t id_) : id(id_) { ++alive; }
    // The copy takes the id but starts with empty recordings.
    RecordingController(const RecordingController& other)
        : zorva::g::Controller(other), id(other.id) {
        ++alive;
    }
    ~RecordingController() override { --alive; }

    void apply(float time) override {
        if (!enabled())
            return;
        // Both lists grow together, so equal indexes belong to the same call; a disabled
        // controller adds to neither.
        applied.push_back(time);
        targets.push_back(target());
    }
    void write(zorva::io::OStream& stream) const override {
        zorva::g::Controller::write(stream);
        stream << id;
    }
    void read(zorva::io::IStream& stream) override {
        zorva::g::Controller::read(stream);
        stream >> id;
    }
};

} // namespace a3d_test

ZORVA_STREAM_NAME(a3d_test::RecordingController, "struct a3d_test::RecordingController");
