#pragma once

namespace passerelle {

// A position and size in twips (1/1440 inch): left and top within the container.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace passerelle
