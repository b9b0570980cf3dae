/*
 * Holds a label's text; setCaption raises changed only when the new text differs.
 */
#include "controls/Label.h"

namespace passerelle {

Label::Label(std::string name, Rect geometry, std::string caption)
    : Control(std::move(name), geometry), caption_(std::move(caption)) {}

void Label::setCaption(std::string caption) {
    if (caption == caption_)
        return;
    caption_ = std::move(caption);
    changed.emit();
}

} // namespace passerelle
