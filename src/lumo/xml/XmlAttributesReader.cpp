#include "lumo/xml/XmlAttributesReader.h"

#include "lumo/app/utils.h"
#include "lumo/xml/LumoXMLParser.h"

namespace zorva::lumo {

namespace {

using Counters = std::map<std::string, int>;

// Each part copied, followed by its counter where the path up to it has one.
std::string numbered_(const std::string& path, const Counters& counters) {
    std::string numbered;
    std::size_t begin = 0;
    for (;;) {
        std::size_t slash = path.find('/', begin);
        std::size_t end = slash == std::string::npos ? path.size() : slash;
        numbered.append(path, begin, end - begin);
        auto counter = counters.find(path.substr(0, end));
        if (counter != counters.end())
            numbered += zero_padded_5(counter->second);
        if (slash == std::string::npos)
            return numbered;
        numbered += '/';
        begin = slash + 1;
    }
}

// Only the counters below the closed element go: a sibling whose name merely begins like the
// closed one ("ab." beside "a") keeps its numbering.
void drop_counters_below_(Counters& counters, const std::string& closed) {
    const std::string prefix = closed + "/";
    for (auto it = counters.lower_bound(prefix);
         it != counters.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
        it = counters.erase(it);
}

} // namespace

bool XmlAttributesReader::load(const std::string& path) {
    m_values.clear();
    m_loaded = false;
    xml::LumoXMLParser parser;
    if (!parser.open_file(path))
        return false;
    Counters counters;
    Lumo::XMLElement element;
    while (parser.next_element(&element)) {
        if (element.kind == Lumo::XMLElement::kind_end) {
            drop_counters_below_(counters, parser.narrow(element.section));
            continue;
        }
        if (element.kind != Lumo::XMLElement::kind_start || element.attributes.empty())
            continue;
        std::string section = parser.narrow(element.section);
        std::string name = parser.narrow(element.value);
        std::string element_path = section.empty() ? name : section + "/" + name;
        if (!element_path.empty() && element_path.back() == '.')
            ++counters[element_path];
        // The outermost element's name goes with everything up to the key's first "/": its
        // own attributes are keyed "@name", those of the elements inside it by their path.
        std::string numbered = numbered_(element_path, counters) + "/@";
        numbered.erase(0, numbered.find('/') + 1);
        for (const auto& [attribute, value] : element.attributes)
            m_values[numbered + parser.narrow(attribute)] = ConfigAttribute(parser.narrow(value));
    }
    m_loaded = true;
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
