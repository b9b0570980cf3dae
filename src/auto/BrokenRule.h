#pragma once

namespace passerelle {

// A rule of the automatic mode broken on purpose, so that the meeting simulator can show it
// catches each one. Only the simulator sets it; the program never does.
enum class BrokenRule {
    None,
    StabilityTime, // a file is taken as whole the first time it is seen
    Retry,         // an output that could not be written is not tried again
    HashCheck,     // a start list saved again with the same bytes is published again
};

inline BrokenRule& brokenRule() {
    static BrokenRule rule = BrokenRule::None;
    return rule;
}

} // namespace passerelle
