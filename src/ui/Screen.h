#pragma once

namespace passerelle {

// The screen the main window is centred on, in twips (1/1440 inch), and how much the window's
// frame (borders, title bar, menu bar) adds to its client area.
struct Screen {
    int widthTwips = 0;
    int heightTwips = 0;
    int frameWidthTwips = 0;
    int frameHeightTwips = 0;
};

} // namespace passerelle
