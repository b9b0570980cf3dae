/*
 * Builds a button and changes its caption, raising captionChanged only when the new text differs
 * from the old.
 */
#include "controls/Button.h"

namespace passerelle {

Button::Button(std::string name, Rect geometry, std::string caption, std::string toolTip)
    : Control(std::move(name), geometry, std::move(toolTip)), caption_(std::move(caption)) {}

void Button::setCaption(std::string caption) {
    // An identical caption raises nothing, so no redraw follows.
    if (caption == caption_)
        return;
    caption_ = std::move(caption);
    captionChanged.emit();
}

} // namespace passerelle
