/*
 * Makes itself the current backend, hands the old one back on destruction, and in between copies
 * each presented frame and notes the presenting thread. One mutex covers threads, size and pixels,
 * so a reader never meets a new size with old pixels.
 */
#include "platform/testing/PresentRecorder.h"

namespace win::testing {

PresentRecorder::PresentRecorder() : m_previous(use_backend(this)) {}

PresentRecorder::~PresentRecorder() {
    use_backend(m_previous);
}

void PresentRecorder::present(const std::uint32_t* pixels, std::int32_t width,
                              std::int32_t height) {
    std::lock_guard guard(m_lock);
    m_threads.push_back(std::this_thread::get_id());
    // A negative size counts as 0, which leaves the frame empty.
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    m_frame.assign(pixels, pixels + static_cast<std::size_t>(m_width) * m_height);
}

bool PresentRecorder::present_rows(const std::uint32_t* rows, std::ptrdiff_t stride,
                                   std::int32_t width, std::int32_t height) {
    std::lock_guard guard(m_lock);
    m_threads.push_back(std::this_thread::get_id());
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    m_frame.resize(static_cast<std::size_t>(m_width) * m_height);
    // The stride counts pixels, not bytes, and may exceed the width: with stride 8 and width 5,
    // row 2 is read from rows[16] and stored from index 10.
    for (std::int32_t y = 0; y < m_height; ++y)
        for (std::int32_t x = 0; x < m_width; ++x)
            m_frame[static_cast<std::size_t>(y) * m_width + x] = rows[y * stride + x] | 0xFF000000u;
    return true;
}

std::vector<std::thread::id> PresentRecorder::threads() {
    std::lock_guard guard(m_lock);
    return m_threads;
}

std::uint32_t PresentRecorder::pixel(std::int32_t x, std::int32_t y) {
    std::lock_guard guard(m_lock);
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_frame[static_cast<std::size_t>(y) * m_width + x];
}

} // namespace win::testing
