// Keeps the clipboard open from a thread of its own while it lives, so that the calling thread's
// opens fail as they do while another program holds the clipboard.
#pragma once

#include <future>
#include <thread>

namespace win::testing {

class HeldClipboard {
public:
    HeldClipboard();
    ~HeldClipboard();
    HeldClipboard(const HeldClipboard&) = delete;
    HeldClipboard& operator=(const HeldClipboard&) = delete;

    // Whether the holder's open succeeded.
    bool held() const { return m_held; }

private:
    std::promise<void> m_release;
    std::thread m_holder;
    bool m_held = false;
};

} // namespace win::testing
