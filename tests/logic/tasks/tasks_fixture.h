// The task-element tests: level nodes read from a text or a committed fixture, a common skin
// with the conditions' default delay (1.5), what the test logged as lines, and the records of
// the elements as bytes, bare or as shared references.
#pragma once

#include "lumo/gui/skin_fixture.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/log_capture.h"

#include "logic/tasks/conditions/ConditionByTaskElements.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tasks_test {

// A time not yet met, as the statistics keep it.
inline constexpr float k_inf = std::numeric_limits<float>::infinity();

// Little-endian fields of hand-made records.
class Record {
public:
    Record& byte(std::uint8_t value) {
        m_bytes.text(std::string(1, static_cast<char>(value)));
        return *this;
    }
    Record& i32(std::int32_t value) {
        m_bytes.u32(static_cast<std::uint32_t>(value));
        return *this;
    }
    Record& f32(float value) {
        m_bytes.u32(std::bit_cast<std::uint32_t>(value));
        return *this;
    }
    Record& str(const std::string& text) {
        m_bytes.name(text);
        return *this;
    }
    Record& raw(const std::string& bytes) {
        m_bytes.text(bytes);
        return *this;
    }
    const std::string& bytes() const { return m_bytes.str(); }

private:
    zorva::testing::Bytes m_bytes;
};

// The "EXPECT: " lines the capture holds, in order, in UTF-8, without the prefix.
inline std::vector<std::string> expect_lines(const zorva::testing::LogCapture& log) {
    std::vector<std::string> lines;
    std::istringstream all(log.messages());
    for (std::string line; std::getline(all, line);)
        if (line.rfind("EXPECT: ", 0) == 0)
            lines.push_back(line.substr(8));
    return lines;
}

// The object's own record, without object framing.
inline std::string record_body(const zorva::io::Object& object) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        object.write(out);
        EXPECT_TRUE(out.good());
    }
    return zorva::testing::contents(buffer);
}

// Reads the bytes into the object; answers whether the stream stayed good and read it all.
inline bool read_record_body(zorva::io::Object& object, const std::string& bytes) {
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    zorva::io::IStream in(&buffer);
    in.exceptions(0);
    object.read(in);
    return in.good() && in.bytes_left() == 0;
}

// Written as a shared pointer and read back through its stream name.
template <class T>
std::shared_ptr<T> shared_round_trip(const std::shared_ptr<T>& object) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        out << object;
        EXPECT_TRUE(out.good());
    }
    zorva::io::IStream in(&buffer);
    std::shared_ptr<T> back;
    in >> back;
    EXPECT_TRUE(in.good());
    return back;
}

class TasksTest : public lumo_test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        put("common_skin.xml", common_skin_text());
        common_skin();
    }
    virtual std::string common_skin_text() const {
        return "<menu><game task_elements_conditions_delay_time_default=\"1.5\" "
               "score_initial=\"0\"/></menu>";
    }

    // The first top-level node of the text.
    zorva::lumo::xml::NodePtr node(const std::string& text) {
        put("node.xml", text);
        return first_node_("node.xml");
    }
    // The first top-level node of a file of tests/fixtures/logic/tasks.
    zorva::lumo::xml::NodePtr fixture(const std::string& name) {
        return first_node_(std::string(LUMO_FIXTURES_DIR) + "/logic/tasks/" + name);
    }

    // The "EXPECT: " lines logged since the test began, in order, in UTF-8.
    std::vector<std::string> expects() const { return expect_lines(m_log); }
    // The lines after the first n, as a later step logged them.
    std::vector<std::string> expects_after(std::size_t n) const {
        std::vector<std::string> lines = expects();
        lines.erase(lines.begin(),
                    lines.begin() + static_cast<std::ptrdiff_t>(std::min(n, lines.size())));
        return lines;
    }

    // The object's own record, without object framing.
    static std::string body(const zorva::io::Object& object) { return record_body(object); }
    // Reads the bytes into the object; answers whether the stream stayed good and read it all.
    static bool read_body(zorva::io::Object& object, const std::string& bytes) {
        return read_record_body(object, bytes);
    }

    template <class T>
    static std::shared_ptr<T> round_trip(const std::shared_ptr<T>& object) {
        return shared_round_trip(object);
    }

    zorva::testing::LogCapture m_log; // what the test logged

private:
    zorva::lumo::xml::NodePtr first_node_(const std::string& path) {
        m_documents.push_back(std::make_unique<zorva::lumo::xml::XmlNodeReader>());
        EXPECT_TRUE(m_documents.back()->load(path)) << path;
        if (m_documents.back()->nodes().empty())
            return std::make_shared<zorva::lumo::xml::Node>();
        return m_documents.back()->nodes().front();
    }

    std::vector<std::unique_ptr<zorva::lumo::xml::XmlNodeReader>> m_documents;
};

// Checking data over a fixed table, as the level filling's chooser answers.
class TableData : public zorva::game::logic::ConditionByTaskElements_CheckingData {
public:
    using Element = std::shared_ptr<zorva::game::logic::TaskElementBase>;
    using Stats = std::shared_ptr<zorva::game::logic::TaskElementStatsBase>;

    // A new element of the group (may be empty) with fresh statistics at the progress.
    Stats add(Element element, float progress, const std::string& group = std::string()) {
        auto stats = std::make_shared<zorva::game::logic::TaskElementStatsBase>(*element);
        stats->progress = progress;
        if (!group.empty())
            m_groups[group].push_back(element);
        m_elements.emplace_back(std::move(element), stats);
        return stats;
    }
    void add_pair(Element element, Stats stats) {
        m_elements.emplace_back(std::move(element), std::move(stats));
    }
    void add_to_group(const std::string& group, Element element) {
        m_groups[group].push_back(std::move(element));
    }

    std::vector<zorva::game::logic::TaskElementProgress> task_elements_progress() const override {
        return m_elements;
    }
    zorva::game::logic::TaskElementProgress
    element_progress(const zorva::game::logic::TaskElementBase* element) const override {
        for (const auto& pair : m_elements)
            if (element && pair.first.get() == element)
                return pair;
        return {};
    }
    std::vector<Element> group_elements(const zorva::BasicStrDup& group_id) const override {
        auto found = m_groups.find(group_id.str());
        return found == m_groups.end() ? std::vector<Element>() : found->second;
    }

private:
    std::vector<zorva::game::logic::TaskElementProgress> m_elements;
    std::map<std::string, std::vector<Element>> m_groups;
};

} // namespace tasks_test
