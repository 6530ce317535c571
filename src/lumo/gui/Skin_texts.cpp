/*
 * Looks up, edits and saves the language texts of a skin, kept as an XML document whose nodes and
 * attributes are addressed by path. A lookup first copies a missing text over from the fallback
 * document, so reading can change m_texts. Changes are noted in m_texts_changed, and save_texts
 * writes only when that flag is set and load_texts_ found the file fit to be written back.
 * Listeners are called around the write and can alter the texts for its duration.
 */
#include "lumo/gui/Skin.h"

#include "framework/services/archive/pak.h"
#include "framework/services/files/data_names.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/errors/ErrorInfo.h"
#include "zorva/text/text_helpers.h"

#include "platform/core/last_error.h"
#include "platform/fs/files.h"

#include <algorithm>

namespace zorva::lumo {

namespace {

// Texts missing from the language file are added to it, for the translators to find.
ConfigValueReadOnly<bool> g_create_missing_texts("debug/@create_path_in_language_xml", false);

// "menu/start/@hint" names an attribute of a node, "menu/start" the text of the node itself.
bool names_attribute_(const std::string& path) {
    return path.find("/@") != std::string::npos;
}

} // namespace

// Outside the archive there are three outcomes: a file read in full is savable; one read in part,
// or present but not opened, is not; a path with no file is, so the first save creates it.
void Skin::load_texts_(const std::string& path) {
    m_texts_path = path;
    const bool opened = m_texts.load(path);
    PakInterfaceBase* archive = GetPakPtr();
    const bool in_archive = archive && archive->is_in_archive(path.c_str());
    const bool on_disk = win::GetFileAttributesA(path.c_str()) != win::INVALID_FILE_ATTRIBUTES;
    // Writing back a document that holds less than its file would cut the file for good, and one
    // read from the archive has no loose file to go back to. A missing file may be created.
    m_texts_savable = !in_archive && (opened ? m_texts.complete() : !on_disk);
}

// The result points into the document, so copy it before the node can change or go. Null means
// absent; an empty text that exists is still found.
const std::wstring* Skin::find_text_in_(const xml::XmlNodeReader& document,
                                        const std::string& path) const {
    if (!names_attribute_(path)) {
        xml::NodePtr node = document.find_node(path);
        return node ? &node->text : nullptr;
    }
    xml::NodePtr node = document.find_node(node_path_of(path));
    return node ? xml::find_attribute(*node, attribute_name_of(path)) : nullptr;
}

// The skin's own text wins over the fallback. Once copied, a text is found in m_texts, so later
// lookups of that path stop at the first test.
void Skin::copy_fallback_text_(const std::string& path) {
    if (!m_fallback_texts || find_text_in_(m_texts, path))
        return;
    const std::wstring* fallback = find_text_in_(*m_fallback_texts, path);
    if (!fallback)
        return;
    if (names_attribute_(path))
        m_texts.set_value(node_path_of(path), attribute_name_of(path), *fallback);
    else if (xml::NodePtr node = m_texts.add_node(path))
        node->text = *fallback;
    m_texts_changed = true;
}

std::wstring Skin::text(const std::string& path) {
    return text_with_replacements(path, TextReplacements());
}

std::wstring Skin::text_with_replacements(const std::string& path,
                                          const TextReplacements& replacements) {
    copy_fallback_text_(path);
    if (const std::wstring* found = find_text_in_(m_texts, path)) {
        // A copy, so that filling in the placeholders leaves the stored text untouched.
        std::wstring text = *found;
        // Each replacement works on the result of the one before, so a placeholder inside an
        // inserted value can be replaced in its turn.
        for (const auto& [placeholder, value] : replacements)
            replace_all(text, placeholder, value);
        return text;
    }
    // The common skin has no text file to add to.
    if (g_create_missing_texts.value() && !m_texts_path.empty()) {
        // Passing no text makes a new node read as empty, while a new attribute reads as its own
        // name.
        set_text(path, std::wstring());
        if (const std::wstring* created = find_text_in_(m_texts, path))
            return *created;
    }
    // A text found nowhere shows up as its path, which tells the reader which entry is lacking.
    return to_wstring(path);
}

void Skin::set_text(const std::string& path, const std::wstring& text) {
    if (path.empty())
        return;
    const bool attribute = names_attribute_(path);
    const std::string node_path = node_path_of(path);
    const std::string name = attribute_name_of(path);
    xml::NodePtr node;
    if (!find_text_in_(m_texts, path)) {
        if (attribute) {
            if (name.empty())
                return;
            // A new attribute without a text shows the translator its name.
            m_texts.set_value(node_path, name, text.empty() ? to_wstring(name) : text);
            m_texts_changed = true;
            return;
        }
        node = m_texts.add_node(path);
        m_texts_changed = true;
    } else {
        // The path was found above, so this node exists, and for an attribute the lookup by name
        // below finds an entry instead of adding one.
        node = m_texts.find_node(node_path);
    }
    if (!node)
        return;
    std::wstring& stored = attribute ? node->attributes[name] : node->text;
    // Storing an equal text leaves the flag alone, so it does not by itself cause a save.
    if (stored != text) {
        stored = text;
        m_texts_changed = true;
    }
}

// Asks the fallback without copying from it, so unlike text() this never changes the document.
bool Skin::text_exist(const std::string& path) const {
    if (find_text_in_(m_texts, path))
        return true;
    return m_fallback_texts && find_text_in_(*m_fallback_texts, path);
}

bool Skin::text_attribute_exist(const std::string& path, const std::string& attribute) const {
    return text_exist(path + "/@" + attribute);
}

// Only the skin's own document is touched. If the fallback has the same attribute, the next text()
// for it copies it back.
void Skin::remove_text_attribute(const std::string& path, const std::string& attribute) {
    if (xml::NodePtr node = m_texts.find_node(path))
        if (node->attributes.erase(attribute) != 0)
            m_texts_changed = true;
}

// The old fallback goes first, so a file that fails to load leaves none. The skin's own file is
// refused because it would be searched twice.
void Skin::set_fallback_texts(const std::string& file_path) {
    m_fallback_texts.reset();
    if (file_path == m_texts_path)
        return;
    auto fallback = std::make_unique<xml::XmlNodeReader>();
    if (fallback->load(file_path))
        m_fallback_texts = std::move(fallback);
}

bool Skin::save_texts(std::string* error) {
    // Callers may pass a null error when the reason does not interest them.
    const auto refuse = [error](std::string reason) {
        if (error)
            *error = std::move(reason);
        return false;
    };
    if (m_texts_path.empty())
        return refuse("the skin has no language file");
    if (!m_texts_changed)
        return refuse("the texts have not changed");
    if (!m_texts_savable)
        return refuse(m_texts_path + " holds more than was read");
    if (!Lumo::is_writable_data_name(m_texts_path, "the language texts"))
        return refuse(m_texts_path + " is not a writable data file");
    // Copied: a listener may go away while it is told.
    const std::vector<TextsSaveListener*> listeners = m_texts_save_listeners;
    // Runs before the write, so what listeners change in the texts here goes into the file. The
    // changed flag was tested earlier, so such changes alone do not bring about a save.
    for (TextsSaveListener* listener : listeners)
        listener->on_texts_saving();
    const bool saved = m_texts.save(m_texts_path);
    // Taken before the listeners run, which may touch files of their own.
    const win::DWORD code = saved ? 0 : win::GetLastError();
    // Called after a failed write as well, so that listeners can undo what they did in
    // on_texts_saving.
    for (TextsSaveListener* listener : listeners)
        listener->on_texts_saved();
    // What the listeners put back is not part of what was saved.
    if (!saved) {
        char text[512];
        // If the system left no error code, a general write fault is reported, as code 0 would
        // read as success.
        SystemErrorInfo(code ? code : win::ERROR_WRITE_FAULT, m_texts_path.c_str())
            .text(text, sizeof text);
        return refuse(text);
    }
    m_texts_changed = false;
    return true;
}

// Adding a listener twice keeps one entry, so it is told once per save. The pointer is not owned:
// the listener must remove itself before it is destroyed.
void Skin::add_texts_save_listener(TextsSaveListener* listener) {
    if (std::find(m_texts_save_listeners.begin(), m_texts_save_listeners.end(), listener) ==
        m_texts_save_listeners.end())
        m_texts_save_listeners.push_back(listener);
}

void Skin::remove_texts_save_listener(TextsSaveListener* listener) {
    std::erase(m_texts_save_listeners, listener);
}

} // namespace zorva::lumo
