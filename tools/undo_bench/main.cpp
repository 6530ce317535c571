// The level editor's undo snapshots of a places document of 500 places, each with one position
// of three shapes, beside a deep copy of the same list: the time of a snapshot (save_state) and
// of an undo that reads one back. Both should stay within 4 times the copy. The figures of this
// shared machine are noisy; run it pinned to one core.
#include "logic/marking/PlacesWithUndo.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/placement/Position.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using zorva::game::PlacesWithUndo;
using zorva::game::logic::Place;
using zorva::game::logic::Position;

constexpr int k_places = 500;
constexpr int k_steps = 50; // snapshots per document, so that memory stays small
constexpr int k_rounds = 40;

volatile std::size_t g_sink = 0;

std::list<Place> make_places() {
    std::list<Place> places;
    for (int i = 0; i < k_places; ++i) {
        Position position(0, i % 3, {static_cast<float>(i), static_cast<float>(2 * i)}, i, true);
        position.m_drawing_params.m_hue = 0.25f;
        position.m_shadow_params.m_scale = 1.5f;
        position.m_third_params.m_angle = 0.5f;
        position.set_lighting_name("lighting_" + std::to_string(i % 7));
        Place place(i, position);
        place.m_obj_creation_data.obj_name = zorva::BasicStrDup("object_" + std::to_string(i));
        place.m_keys.insert("key_" + std::to_string(i % 11));
        places.push_back(place);
    }
    return places;
}

double microseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::micro>(elapsed).count();
}

} // namespace

int main() {
    const std::list<Place> places = make_places();

    // The copy dropped at once reuses warm memory; copies kept, as snapshots are, take fresh
    // memory as the snapshots do.
    double copy_us = 0;
    double kept_us = 0;
    for (int round = 0; round < k_rounds; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < k_steps; ++i) {
            std::list<Place> copy = places;
            g_sink = g_sink + copy.size();
        }
        copy_us += microseconds(Clock::now() - start);
        std::list<std::list<Place>> kept;
        const auto kept_start = Clock::now();
        for (int i = 0; i < k_steps; ++i)
            kept.push_back(places);
        kept_us += microseconds(Clock::now() - kept_start);
        g_sink = g_sink + kept.size();
    }
    copy_us /= k_rounds * k_steps;
    kept_us /= k_rounds * k_steps;

    double save_us = 0;
    double undo_us = 0;
    std::size_t snapshot_bytes = 0;
    for (int round = 0; round < k_rounds; ++round) {
        PlacesWithUndo doc;
        doc.assign_places(places);
        const auto saves = Clock::now();
        for (int i = 0; i < k_steps; ++i)
            if (!doc.save_state())
                return EXIT_FAILURE;
        save_us += microseconds(Clock::now() - saves);
        // The first undo from the live end also takes a snapshot; the rest only read one back.
        if (!doc.undo_state())
            return EXIT_FAILURE;
        const auto undos = Clock::now();
        for (int i = 1; i < k_steps; ++i)
            if (!doc.undo_state())
                return EXIT_FAILURE;
        undo_us += microseconds(Clock::now() - undos);
        g_sink = g_sink + doc.places().size();
    }
    {
        PlacesWithUndo doc;
        doc.assign_places(places);
        zorva::io::MemBuf buffer;
        zorva::io::OStream out(&buffer);
        doc.save(out);
        snapshot_bytes = buffer.data_size();
    }
    save_us /= k_rounds * k_steps;
    undo_us /= k_rounds * (k_steps - 1);

    std::printf("places document: %d places, three shapes each; snapshots of %zu bytes\n", k_places,
                snapshot_bytes);
    std::printf("  deep copy of the list, dropped: %9.1f us\n", copy_us);
    std::printf("  deep copy of the list, kept:    %9.1f us\n", kept_us);
    std::printf("  save_state:                     %9.1f us  (%.2f x the copy, %.2f x kept)\n",
                save_us, save_us / copy_us, save_us / kept_us);
    std::printf("  undo_state:                     %9.1f us  (%.2f x the copy, %.2f x kept)\n",
                undo_us, undo_us / copy_us, undo_us / kept_us);
    return EXIT_SUCCESS;
}
