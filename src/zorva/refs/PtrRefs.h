// The counts block of a reference-counted object: the object lives while its use count is at
// least 1, the block itself while its total count is. Handles pair an object with its block;
// object streams restore blocks through zorva::RefsIoFactory. Counts are plain ints: the handles
// of one block stay on one thread.
#pragma once

namespace zorva {

struct PtrRefsData {
    int use_count = 0;   // handles that keep the object alive
    int total_count = 0; // holders that keep this block alive
};

class PtrRefs {
public:
    PtrRefs(int use_count, int total_count) : m_counts{use_count, total_count} {}
    PtrRefs(const PtrRefs&) = delete;
    PtrRefs& operator=(const PtrRefs&) = delete;

    // Deletes the object; the block stays.
    virtual void dispose() = 0;
    // Deletes this block, not the object.
    virtual void destroy() { delete this; }
    virtual ~PtrRefs() = default;

    // Both counts + 1; answers 1.
    int add_ref() {
        ++m_counts.use_count;
        ++m_counts.total_count;
        return 1;
    }
    // Use count - 1, disposing below 1; then total count - 1, destroying below 1. Answers the new
    // use count.
    int release() {
        int use_count = --m_counts.use_count;
        if (use_count < 1)
            dispose();
        if (--m_counts.total_count < 1)
            destroy();
        return use_count;
    }

    // Total count - 1, destroying below 1; the use count, and with it the object, is left alone.
    void release_block() {
        if (--m_counts.total_count < 1)
            destroy();
    }
    // Releases a handle's block, when it has one, and empties the handle.
    template <class T>
    static void reset_handle(T*& object, PtrRefs*& counts) {
        PtrRefs* held = counts;
        object = nullptr;
        counts = nullptr;
        if (held)
            held->release();
    }

    // The stored identity of the block in object streams.
    int* use_count_address() { return &m_counts.use_count; }
    // For zorva::io::RefCountSuspend and the stream readers only.
    void set_use_count(int count) { m_counts.use_count = count; }
    int use_count() const { return m_counts.use_count; }
    int total_count() const { return m_counts.total_count; }

private:
    PtrRefsData m_counts;
};

template <class T>
struct CheckedDeleter {
    void operator()(T* object) const {
        static_assert(sizeof(T) > 0, "deleting an incomplete type");
        delete object;
    }
};

template <class Pointer, class Deleter>
class PtrRefsImpl;

template <class T, class Deleter>
class PtrRefsImpl<T*, Deleter> : public PtrRefs {
public:
    PtrRefsImpl(T* object, int use_count, int total_count)
        : PtrRefs(use_count, total_count), m_object(object) {}

    void dispose() override {
        T* object = m_object;
        m_object = nullptr;
        if (object)
            m_deleter(object);
    }

    T* object() const { return m_object; }
    // Lets go of the object without deleting it; disposal then deletes nothing.
    T* detach() {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }

private:
    T* m_object; // null after disposal
    [[no_unique_address]] Deleter m_deleter;
};

} // namespace zorva
