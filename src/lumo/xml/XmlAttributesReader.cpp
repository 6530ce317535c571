#include "lumo/xml/XmlAttributesReader.h"

#include "lumo/app/utils.h"
#include "lumo/xml/LumoXMLParser.h"
#include "lumo/xml/xml_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace zorva::lumo {

namespace {

// Numbers element paths: each part is followed by its counter where the path up to it has one.
// The part ends of the path numbered last are kept with where each ends in its numbered form; the
// next path goes on from the last end it shares, and a counter that changes forgets the ends it
// could alter. An element of a deep file so costs the length of its path, not its square.
class PathNumbers {
public:
    const std::string& numbered(const std::string& path) {
        std::size_t shared = 0;
        const std::size_t most = std::min(path.size(), m_path.size());
        while (shared < most && path[shared] == m_path[shared])
            ++shared;
        while (!m_ends.empty() &&
               (m_ends.back().plain > shared ||
                (m_ends.back().plain < path.size() && path[m_ends.back().plain] != '/')))
            m_ends.pop_back();
        std::size_t begin = 0;
        if (m_ends.empty()) {
            m_numbered.clear();
        } else {
            m_numbered.resize(m_ends.back().numbered);
            if (m_ends.back().plain == path.size()) {
                m_path = path;
                return m_numbered;
            }
            m_numbered += '/';
            begin = m_ends.back().plain + 1;
        }
        for (;;) {
            const std::size_t slash = path.find('/', begin);
            const std::size_t end = slash == std::string::npos ? path.size() : slash;
            m_numbered.append(path, begin, end - begin);
            auto counter = m_counters.find(std::string_view(path).substr(0, end));
            if (counter != m_counters.end())
                m_numbered += zero_padded_5(counter->second);
            m_ends.push_back({end, m_numbered.size()});
            if (slash == std::string::npos)
                break;
            m_numbered += '/';
            begin = slash + 1;
        }
        m_path = path;
        return m_numbered;
    }

    void count(const std::string& path) {
        ++m_counters[path];
        forget_from_(path.size());
    }

    // Only the counters below the closed element go: a sibling whose name merely begins like
    // the closed one ("ab." beside "a") keeps its numbering.
    void drop_below(const std::string& closed) {
        const std::string prefix = closed + "/";
        bool dropped = false;
        for (auto it = m_counters.lower_bound(prefix);
             it != m_counters.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
            it = m_counters.erase(it);
            dropped = true;
        }
        if (dropped)
            forget_from_(prefix.size());
    }

private:
    struct PartEnd {
        std::size_t plain;    // where a part of the last path ends in it
        std::size_t numbered; // where it ends, with its counter, in the numbered path
    };

    // The counter of a path of the length (or longer) changed: the numbered form up to an end
    // there or beyond may no longer hold.
    void forget_from_(std::size_t length) {
        while (!m_ends.empty() && m_ends.back().plain >= length)
            m_ends.pop_back();
    }

    std::map<std::string, int, std::less<>> m_counters; // by the element path, unnumbered
    std::string m_path;                                 // the path numbered last
    std::string m_numbered;                             // its numbered form
    std::vector<PartEnd> m_ends;                        // its part ends, in order
};

} // namespace

bool XmlAttributesReader::load(const std::string& path) {
    m_values.clear();
    m_loaded = false;
    m_damaged = false;
    xml::LumoXMLParser parser;
    if (!parser.open_file(path))
        return false;
    PathNumbers numbers;
    Lumo::XMLElement element;
    xml::WholeReadCheck check;
    while (parser.next_element(&element)) {
        check.see(element);
        if (element.kind == Lumo::XMLElement::kind_end) {
            numbers.drop_below(parser.narrow(element.section));
            continue;
        }
        if (element.kind != Lumo::XMLElement::kind_start)
            continue;
        std::string section = parser.narrow(element.section);
        std::string name = parser.narrow(element.value);
        std::string element_path = section.empty() ? name : section + "/" + name;
        if (1 + std::count(element_path.begin(), element_path.end(), '/') >
            static_cast<std::ptrdiff_t>(xml::k_max_path_parts)) {
            xml::log_too_deep(path);
            check.stop();
            break;
        }
        if (element.attributes.empty())
            continue;
        if (!element_path.empty() && element_path.back() == '.')
            numbers.count(element_path);
        // The outermost element's name goes with everything up to the key's first "/": its
        // own attributes are keyed "@name", those of the elements inside it by their path.
        const std::string& numbered = numbers.numbered(element_path);
        const std::size_t slash = numbered.find('/');
        std::string key =
            slash == std::string::npos ? std::string() : numbered.substr(slash + 1) + "/";
        key += "@";
        for (const auto& [attribute, value] : element.attributes)
            m_values[key + parser.narrow(attribute)] = ConfigAttribute(parser.narrow(value));
    }
    m_loaded = true;
    m_damaged = !check.whole(parser);
    return true;
}

bool XmlAttributesReader::exist(const std::string& key) const {
    return m_values.count(key) != 0;
}

std::string XmlAttributesReader::value_or(const std::string& key,
                                          const std::string& default_text) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? default_text : found->second.text();
}

void XmlAttributesReader::node_attributes(const std::string& node_path,
                                          XmlAttributesReader& out) const {
    out.m_values.clear();
    const std::string prefix = node_path + "/@";
    for (auto it = m_values.lower_bound(prefix);
         it != m_values.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        out.m_values[it->first.substr(prefix.size())] = it->second;
}

} // namespace zorva::lumo
