// The button of the framework's dialogs: a push button that can draw its face as a nine-part box
// from a component image (one cel of it when the cel rectangles are set), shifting the face
// while it is pressed. Without a component image it draws as a plain button.
#pragma once

#include "framework/widgets/ButtonWidget.h"

namespace Lumo {

class DialogButton : public ButtonWidget {
public:
    DialogButton(Image* component_image, int id, ButtonListener* listener);

    void draw(Graphics* g) override;

    Image* m_component_image; // not owned; may be null
    int m_translate_x = 1;    // shift of the face while pressed
    int m_translate_y = 1;
    int m_text_offset_x = 0;
    int m_text_offset_y = 0;
};

} // namespace Lumo
