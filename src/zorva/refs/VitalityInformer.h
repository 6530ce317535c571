// Whether an object still exists, for whoever may outlive it: the object hands out tokens, and a
// token answers alive until the object is destroyed. The input dispatch keeps one per control it
// is about to call, so a control destroyed by an earlier handler is skipped. Main thread only:
// the counts carry no lock.
#pragma once

#include <cstdint>

namespace zorva {

class VitalityInformer {
public:
    // The record the object and its tokens share: freed with the last of them.
    struct Record {
        std::int32_t count = 0;
        bool alive = true;
    };

    class Token {
    public:
        Token() = default; // observes nothing: never alive
        Token(const Token& other);
        Token& operator=(const Token& other);
        ~Token();

        bool alive() const { return m_record && m_record->alive; }

    private:
        friend class VitalityInformer;
        explicit Token(Record* record) : m_record(record) {}
        void release_();

        Record* m_record = nullptr;
    };

    VitalityInformer() = default;
    // A copy is another object: it starts without a record.
    VitalityInformer(const VitalityInformer&) {}
    VitalityInformer& operator=(const VitalityInformer&) { return *this; }
    // Marks the record dead and lets go of the object's reference.
    virtual ~VitalityInformer();

    Token vitality_token();

private:
    Record* m_record = nullptr; // made at the first token request
};

} // namespace zorva
