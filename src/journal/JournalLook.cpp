#include "journal/JournalLook.h"

namespace passerelle {

JournalLook journalLook(JournalKind kind) {
    // Dark enough to read on a white list (contrast of 4.5 or more), apart enough to tell.
    switch (kind) {
    case JournalKind::Done:
        return {"\u2714", Colour{0x1A, 0x7F, 0x37}, false}; // ✔ green
    case JournalKind::Information:
        return {"\u2139", std::nullopt, false}; // ℹ in the list's colour
    case JournalKind::Warning:
        return {"\u26A0", Colour{0xA0, 0x50, 0x00}, false}; // ⚠ orange
    case JournalKind::Failed:
        return {"\u2716", Colour{0xB0, 0x00, 0x00}, true}; // ✖ red, bold
    }
    return {"", std::nullopt, false};
}

} // namespace passerelle
