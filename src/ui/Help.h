#pragma once

#include <string>

namespace passerelle {

// The operator's guide (guide.html), opened by the front end in the system's browser.
class Help {
public:
    struct Opening {
        bool found = false;  // the guide is where the program looks for it
        bool opened = false; // the system took it and will show it
        std::string where;   // where the guide is, or was looked for (UTF-8, native form)
        std::string why;     // what the system said when it could not open it (UTF-8)
    };

    virtual ~Help() = default;
    virtual Opening openGuide() = 0;
};

} // namespace passerelle
