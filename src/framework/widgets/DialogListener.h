// What a dialog tells its listener when one of its buttons is pressed or released: the dialog's
// id and the button's. The application object listens to its own dialogs.
#pragma once

namespace Lumo {

class DialogListener {
public:
    virtual ~DialogListener() = default;

    virtual void dialog_button_press(int, int) {}
    virtual void dialog_button_release(int, int) {}
};

} // namespace Lumo
