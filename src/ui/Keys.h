#pragma once

namespace passerelle {

// The keys the main window handles; a front end maps every other key to Other.
enum class Key { Tab, F1, Other };

// Modifier keys held down with a key, combined with "|".
enum Modifiers : unsigned {
    NoModifier = 0,
    ShiftModifier = 1,
    ControlModifier = 2,
    AltModifier = 4,
};

inline Modifiers operator|(Modifiers a, Modifiers b) {
    return static_cast<Modifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

} // namespace passerelle
