#pragma once

#include "journal/Journal.h"

#include <cstdint>
#include <optional>

namespace passerelle {

// An sRGB colour.
struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;

    friend bool operator==(const Colour&, const Colour&) = default;
};

// How every front end draws an entry of a kind, so that the journal reads the same in each
// program and as the operator's guide describes it: a sign before the time that tells the kind
// without colour (for the colour-blind, and on a copy printed in black), the line's colour,
// and bold for what calls for action.
struct JournalLook {
    const char* sign;             // UTF-8, one character
    std::optional<Colour> colour; // none: the list's own text colour
    bool bold;
};

JournalLook journalLook(JournalKind kind);

} // namespace passerelle
