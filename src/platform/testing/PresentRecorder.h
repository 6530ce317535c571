// The headless backend under the layer while it lives, noting which thread made each present and
// keeping the last frame presented, for tests of who presents.
#pragma once

#include "platform/backend/headless/HeadlessBackend.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace win::testing {

class PresentRecorder : public HeadlessBackend {
public:
    PresentRecorder();
    ~PresentRecorder() override;
    PresentRecorder(const PresentRecorder&) = delete;
    PresentRecorder& operator=(const PresentRecorder&) = delete;

    void present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height) override;
    // Noted alike, the rows kept with alpha 255.
    bool present_rows(const std::uint32_t* rows, std::ptrdiff_t stride, std::int32_t width,
                      std::int32_t height) override;

    // The presenting thread of each present so far, in order.
    std::vector<std::thread::id> threads();
    // The last frame's pixel; 0 before any present or outside it.
    std::uint32_t pixel(std::int32_t x, std::int32_t y);

private:
    Backend* m_previous = nullptr; // put back at the end
    std::mutex m_lock;             // presents may come from any thread
    std::vector<std::thread::id> m_threads;
    std::vector<std::uint32_t> m_frame;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

} // namespace win::testing
