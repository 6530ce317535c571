// The XML document: loaded, saved and loaded again. The saved file must read whole, in the
// encoding the first load found (a code page 1251 document that must convert in UTF-8), and give
// back every node, attribute and text, save those whose names no writer may put out. Texts are
// compared as the parser hands them on: white space collapsed, control characters as blanks.
#include "fuzz_target.h"

#include "lumo/xml/XmlNodeReader.h"
#include "lumo/xml/xml_text.h"

#include <map>
#include <string>
#include <vector>

namespace {

using zorva::lumo::xml::Node;
using zorva::lumo::xml::NodePtr;
using zorva::lumo::xml::XmlNodeReader;
namespace xml = zorva::lumo::xml;

bool document_written_(const Node& node) {
    return !node.name.empty() && xml::is_writable_name(node.name);
}

// A text as the parser gives it back: Ctrl-Z gone, other control characters (but the line feed,
// which is written as an entity) blanks, runs of blanks one, none at either end.
std::wstring text_(const std::wstring& text) {
    std::wstring out;
    bool blank = false;
    for (wchar_t c : text) {
        if (c == 0x1A)
            continue;
        if (c == L' ' || (c < 0x20 && c != L'\n')) {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += L' ';
        blank = false;
        out += c;
    }
    return out;
}

std::wstring value_(std::wstring value) {
    std::erase(value, wchar_t(0x1A));
    return value;
}

// `first` as written compared with `again` as read back.
bool same_(const std::vector<NodePtr>& first, const std::vector<NodePtr>& again) {
    std::size_t at = 0;
    for (const NodePtr& node : first) {
        if (!document_written_(*node))
            continue;
        if (at == again.size())
            return false;
        const Node& back = *again[at++];
        if (back.name != node->name || text_(back.text) != text_(node->text) ||
            !same_(node->children, back.children))
            return false;
        std::map<std::string, std::wstring> attributes;
        for (const auto& [name, value] : node->attributes)
            if (xml::is_writable_name(name))
                attributes[name] = value_(value);
        if (back.attributes != attributes)
            return false;
    }
    return at == again.size();
}

std::vector<std::string> xml_document_seeds_() {
    std::vector<std::string> seeds;
    const std::string path = lumo_fuzz::scratch_folder() + "/seed_doc.xml";
    for (const char* signature : {"", "\xEF\xBB\xBF", "\xFF\xFE"}) {
        std::string start = signature;
        if (start == "\xFF\xFE")
            start += std::string("<\0s\0/\0>\0", 8);
        else
            start += "<s/>";
        lumo_fuzz::write_scratch_file("seed_doc.xml", start);
        XmlNodeReader document(path);
        document.nodes().clear();
        document.set_value("skin/screen", "name", L"main \"1\" & <2>\n\u0416");
        // A character outside code page 1251 only where the file's encoding holds it.
        document.add_node("skin/title")->text = start[0] == '<' ? L"Hello" : L"Hello \u4E2D";
        document.set_value("skin", "version", L"2");
        document.save(path);
        seeds.push_back(lumo_fuzz::read_native_file(path));
    }
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(xml_document, xml_document_seeds_) {
    const std::string path = lumo_fuzz::write_scratch_file("fuzz_doc.xml", input);
    const std::string saved = lumo_fuzz::scratch_folder() + "/fuzz_doc_saved.xml";
    XmlNodeReader first(path);
    lumo_fuzz::expect(first.save(saved), "the document saves");
    XmlNodeReader again(saved);
    lumo_fuzz::expect(again.complete(), "a saved document loads whole");
    const int encoding = first.encoding() == XmlNodeReader::k_encoding_1251 &&
                                 again.encoding() == XmlNodeReader::k_encoding_utf8
                             ? XmlNodeReader::k_encoding_1251
                             : again.encoding();
    lumo_fuzz::expect(encoding == first.encoding(), "a document keeps its encoding");
    lumo_fuzz::expect(same_(first.nodes(), again.nodes()), "a saved document reads back the same");
    lumo_fuzz::reset_process_state();
}
