// A counted reference to an image of the application's table of shared images, or a plain
// reference to an image outside the table that it neither counts nor owns. Handles are copied
// by loading threads as well as the main thread, so the counts are atomic.
#pragma once

#include <atomic>
#include <cstdint>

namespace Lumo {

class MemoryImage;

// One record of the application's table of shared images.
struct SharedImageEntry {
    MemoryImage* m_image = nullptr;           // the shared image; null until loaded
    std::atomic<std::int32_t> m_ref_count{0}; // handles that refer to the record
};

class SharedImageHandle {
public:
    SharedImageHandle() = default;
    SharedImageHandle(SharedImageEntry* shared);
    // Takes the other's record and its unshared image.
    SharedImageHandle(const SharedImageHandle& other);
    ~SharedImageHandle();

    // Takes the other's record only, not its unshared image.
    SharedImageHandle& operator=(const SharedImageHandle& other);
    SharedImageHandle& operator=(SharedImageEntry* shared);
    SharedImageHandle& operator=(MemoryImage* unshared);

    // Drops the count; at 0 the application is told, and purges the record later.
    void release();
    // The unshared image when there is one, else the record's image.
    MemoryImage* get() const;
    MemoryImage* get_shared() const;

    SharedImageEntry* m_shared = nullptr;
    MemoryImage* m_unshared = nullptr;
    bool m_owns_unshared = false; // releasing deletes the unshared image; nothing here sets it

private:
    void refer_to_(SharedImageEntry* shared);
};

} // namespace Lumo
