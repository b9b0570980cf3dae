#pragma once

#include "controls/Control.h"

namespace passerelle {

// A captioned box that groups controls; it has no behaviour of its own.
class Frame : public Control {
public:
    Frame(std::string name, Rect geometry, std::string caption)
        : Control(std::move(name), geometry), caption_(std::move(caption)) {}

    const std::string& caption() const { return caption_; }

private:
    std::string caption_;
};

} // namespace passerelle
