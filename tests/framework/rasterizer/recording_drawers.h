// For the lifetime of the object every entry of the drawer table holds a recording drawer of its
// own, which notes its index and copies of what it was handed; the entries are put back
// afterwards. The front end is installed behind the strip hand-over meanwhile.
#pragma once

#include "framework/rasterizer/raster_records.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "installed_rasterizer.h"

#include <array>
#include <utility>
#include <vector>

namespace raster_test {

struct DrawerCall {
    int index;                                       // the table entry that was called
    std::array<Lumo::RasterFixedVertex, 3> triangle; // the records as they came
    const Lumo::RasterFixedVertex* records;          // where they lay
    void* dest;
    std::int32_t pitch;
    Lumo::RasterTexture texture;
    Lumo::RasterColor color;
};

class RecordingDrawers {
public:
    RecordingDrawers() {
        install_(std::make_integer_sequence<int, Lumo::k_triangle_drawer_count>());
        s_calls = &m_calls;
    }
    ~RecordingDrawers() {
        for (int i = 0; i < Lumo::k_triangle_drawer_count; ++i)
            Lumo::triangle_drawers[i].store(m_saved[i]);
        s_calls = nullptr;
    }
    RecordingDrawers(const RecordingDrawers&) = delete;
    RecordingDrawers& operator=(const RecordingDrawers&) = delete;

    const std::vector<DrawerCall>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    template <int Index>
    static void record_(const Lumo::RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                        const Lumo::RasterTexture* texture, const Lumo::RasterColor* color) {
        s_calls->push_back({Index,
                            {triangle[0], triangle[1], triangle[2]},
                            triangle,
                            dest,
                            pitch,
                            *texture,
                            *color});
    }
    template <int... Index>
    void install_(std::integer_sequence<int, Index...>) {
        ((m_saved[Index] = Lumo::triangle_drawers[Index].exchange(&record_<Index>)), ...);
    }

    static inline std::vector<DrawerCall>* s_calls = nullptr;
    InstalledRasterizer m_rasterizer; // the table filled before the recorders go in
    std::vector<DrawerCall> m_calls;
    std::array<Lumo::TriangleDrawer, Lumo::k_triangle_drawer_count> m_saved{};
};

} // namespace raster_test
