// The counts block of the owning holders: built with its two counts, a release past the last
// owning reference disposes of the object and, past the last reference, destroys the block,
// which deletes the whole derived holder.
#include "zorva/refs/PtrRefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

struct Held {
    Events* events;
    ~Held() { events->push_back("object deleted"); }
};

class RecordingHolder : public zorva::PtrRefsImpl<Held*, zorva::CheckedDeleter<Held>> {
public:
    RecordingHolder(Events& events, int use_count, int total_count)
        : PtrRefsImpl(new Held{&events}, use_count, total_count), m_events(&events) {}
    ~RecordingHolder() override { m_events->push_back("holder deleted"); }

    void dispose() override {
        m_events->push_back("dispose");
        PtrRefsImpl::dispose();
    }
    void destroy() override {
        m_events->push_back("destroy");
        PtrRefsImpl::destroy();
    }

private:
    Events* m_events;
};

TEST(PtrRefs, ReleasesDisposeOfTheObjectThenDestroyTheHolder) {
    const Events all = {"dispose", "object deleted", "destroy", "holder deleted"};
    struct Case {
        int use_count;
        int total_count;
        int add_refs;
        int releases;
        Events events;
        int last_release; // what the last release answers
    };
    const Case cases[] = {
        {1, 1, 0, 1, all, 0},
        {1, 1, 1, 1, {}, 1},
        {1, 1, 1, 2, all, 0},
        {2, 2, 0, 1, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.use_count) + " and " + std::to_string(c.total_count) + ", " +
                     std::to_string(c.add_refs) + " more, " + std::to_string(c.releases) +
                     " released");
        Events events;
        auto* holder = new RecordingHolder(events, c.use_count, c.total_count);
        EXPECT_EQ(holder->use_count(), c.use_count);
        EXPECT_EQ(holder->total_count(), c.total_count);
        for (int i = 0; i < c.add_refs; ++i)
            EXPECT_EQ(holder->add_ref(), 1);
        int answer = -1;
        for (int i = 0; i < c.releases; ++i)
            answer = holder->release();
        EXPECT_EQ(answer, c.last_release);
        EXPECT_EQ(events, c.events);
        if (events.empty()) {
            while (holder->total_count() > 1)
                holder->release();
            holder->release();
        }
    }
}

// A weak holder of the block keeps it past the object.
TEST(PtrRefs, TheBlockOutlivesTheObjectWhileOtherReferencesHoldIt) {
    Events events;
    auto* holder = new RecordingHolder(events, 1, 2);
    EXPECT_EQ(holder->release(), 0);
    EXPECT_EQ(events, (Events{"dispose", "object deleted"}));
    EXPECT_EQ(holder->object(), nullptr);
    holder->release_block();
    EXPECT_EQ(events, (Events{"dispose", "object deleted", "destroy", "holder deleted"}));
}

} // namespace
