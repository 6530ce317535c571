// What an edit widget asks and tells the object that listens to it, with the field's id: Return
// was pressed, and whether a key, a character or the text an edit would leave is accepted.
#pragma once

#include <string>

namespace Lumo {

class EditListener {
public:
    virtual ~EditListener() = default;

    virtual void edit_text_entered(int /*id*/, const std::wstring& /*text*/) {}
    virtual bool allow_key(int /*id*/, int /*key*/) { return true; }
    virtual bool allow_char(int /*id*/, wchar_t /*ch*/) { return true; }
    virtual bool allow_text(int /*id*/, const std::wstring& /*text*/) { return true; }
};

} // namespace Lumo
