/*
 * Opens the clipboard on a second thread and parks it on a promise; the constructor waits for the
 * open's outcome, and the destructor fulfils the promise and joins, so the close is done before it
 * returns.
 */
#include "platform/testing/HeldClipboard.h"

#include "platform/win32/clipboard.h"

namespace win::testing {

HeldClipboard::HeldClipboard() {
    std::promise<bool> opened;
    std::future<bool> result = opened.get_future();
    std::future<void> release = m_release.get_future();
    m_holder = std::thread([opened = std::move(opened), release = std::move(release)]() mutable {
        const bool held = OpenClipboard(nullptr) != FALSE;
        opened.set_value(held);
        release.wait();
        if (held)
            CloseClipboard();
    });
    m_held = result.get();
}

HeldClipboard::~HeldClipboard() {
    m_release.set_value();
    m_holder.join();
}

} // namespace win::testing
