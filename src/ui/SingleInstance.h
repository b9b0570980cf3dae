#pragma once

#include <functional>

namespace passerelle {

// One desktop program per PC and settings folder, answered by the front end. Two programs on
// one settings folder would both convert every camera file into the same *.lif files, and each
// would write its settings and journal over the other's.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;

    // Makes this program the one for its settings folder and returns true; from then on
    // `calledAgain` runs, on the window's thread, each time another start asks for it. Returns
    // false when another program holds the settings folder already: it has been asked to come
    // to the front.
    virtual bool becomeTheOne(std::function<void()> calledAgain) = 0;
};

} // namespace passerelle
