/*
 * Keeps each record's count in step with the handles that point at it. Constructors count through
 * refer_to_, which drops nothing, while the assignments also call release() to let go of what the
 * handle held.
 */
#include "framework/graphics/images/SharedImageHandle.h"

#include "framework/graphics/images/ImageServices.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Lumo {

SharedImageHandle::SharedImageHandle(SharedImageEntry* shared) {
    refer_to_(shared);
}

// The ownership flag is not copied, so the copy never deletes the other handle's unshared image.
SharedImageHandle::SharedImageHandle(const SharedImageHandle& other)
    : m_unshared(other.m_unshared) {
    refer_to_(other.m_shared);
}

SharedImageHandle::~SharedImageHandle() {
    release();
}

// The new record's count is taken before the old one is dropped, so that assigning a handle its
// own record (or itself) never lets the count pass through 0.
SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other) {
    return *this = other.m_shared;
}

SharedImageHandle& SharedImageHandle::operator=(SharedImageEntry* shared) {
    if (shared)
        shared->m_ref_count.fetch_add(1);
    // This clears the unshared image too; otherwise get() would go on preferring it to the new
    // record.
    release();
    m_shared = shared;
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(MemoryImage* unshared) {
    release();
    m_unshared = unshared;
    return *this;
}

void SharedImageHandle::release() {
    if (m_owns_unshared && m_unshared)
        delete m_unshared;
    m_unshared = nullptr;
    if (m_shared) {
        // fetch_sub returns the value before the subtraction, so 1 means this was the last handle.
        if (m_shared->m_ref_count.fetch_sub(1) == 1)
            image_services().set_shared_images_changed();
        m_shared = nullptr;
    }
}

MemoryImage* SharedImageHandle::get() const {
    if (m_unshared)
        return m_unshared;
    return m_shared ? m_shared->m_image : nullptr;
}

MemoryImage* SharedImageHandle::get_shared() const {
    return m_shared ? m_shared->m_image : nullptr;
}

void SharedImageHandle::refer_to_(SharedImageEntry* shared) {
    m_shared = shared;
    if (shared)
        shared->m_ref_count.fetch_add(1);
}

} // namespace Lumo
