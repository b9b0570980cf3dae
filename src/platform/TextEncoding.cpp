#include "platform/TextEncoding.h"

#include "platform/NearestLetters.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

namespace passerelle::text {

namespace {

// Where the run of ASCII bytes starting at `at` ends. Files are nearly all ASCII, so it is
// looked for eight bytes at a time.
std::size_t asciiRunEnd(std::string_view s, std::size_t at) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (; at + 8 <= s.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + at, 8);
        if (word & kHighBits)
            break;
    }
    while (at < s.size() && static_cast<unsigned char>(s[at]) < 0x80)
        ++at;
    return at;
}

// Valid UTF-8 with at least one multi-byte sequence. Stops at the first byte that rules it out,
// so a Windows-1252 file with accents costs little more than a scan to its first accent.
bool looksLikeUtf8(std::string_view s) {
    bool multiByte = false;
    for (std::size_t at = asciiRunEnd(s, 0); at < s.size(); at = asciiRunEnd(s, at)) {
        auto [cp, len] = utf8At(s, at);
        if (cp == kInvalid)
            return false;
        multiByte = true;
        at += len;
    }
    return multiByte;
}

// UTF-16 text without a mark: plain Latin text has a NUL in one byte of nearly every pair and
// never in the other. Nothing a start list or a camera file holds looks like that.
std::optional<Encoding> unmarkedUtf16(std::string_view s) {
    const std::size_t pairs = std::min<std::size_t>(s.size() / 2, 4096);
    if (pairs < 2 || !std::memchr(s.data(), '\0', 2 * pairs))
        return std::nullopt;
    std::size_t nulHigh = 0, nulLow = 0; // NUL in the second byte of a pair, in the first
    for (std::size_t i = 0; i < pairs; ++i) {
        const bool first = s[2 * i] == '\0', second = s[2 * i + 1] == '\0';
        if (second && !first)
            ++nulHigh;
        else if (first && !second)
            ++nulLow;
        // Every file is looked at: stop once neither order can hold.
        const std::size_t left = pairs - i - 1;
        if ((nulLow > 0 || (nulHigh + left) * 2 < pairs) &&
            (nulHigh > 0 || (nulLow + left) * 2 < pairs))
            return std::nullopt;
    }
    if (nulHigh * 2 >= pairs && nulLow == 0)
        return Encoding::Utf16Le;
    if (nulLow * 2 >= pairs && nulHigh == 0)
        return Encoding::Utf16Be;
    return std::nullopt;
}

// The nearest Windows-1252 letters of a character the code page lacks; nothing when no letter
// is near.
const nearest::Letters* nearestLetters(char32_t cp) {
    const auto* end = std::end(nearest::kLetters);
    const auto* at =
        std::lower_bound(std::begin(nearest::kLetters), end, cp,
                         [](const nearest::Letters& e, char32_t c) { return e.cp < c; });
    return at != end && at->cp == cp ? at : nullptr;
}

// The letter that `letter` followed by the combining `mark` makes, when Windows-1252 has it.
std::optional<char> composed(char letter, char32_t mark) {
    const auto key = std::pair(mark, static_cast<unsigned char>(letter));
    const auto* end = std::end(nearest::kCompositions);
    const auto* at = std::lower_bound(std::begin(nearest::kCompositions), end, key,
                                      [](const nearest::Composition& e, const auto& k) {
                                          return std::pair(e.mark, e.letter) < k;
                                      });
    if (at == end || std::pair(at->mark, at->letter) != key)
        return std::nullopt;
    return static_cast<char>(at->composed);
}

// Builds the Windows-1252 text and remembers what became of each character it lacks.
class Writer {
public:
    // `most`: how many characters at most; one byte each, until a character becomes several.
    explicit Writer(std::size_t most) : out_(most, '\0') {}

    void add(char32_t cp) {
        if (cp < 0x80) { // nearly every character: one test
            out_[size_++] = static_cast<char>(cp);
            return;
        }
        if (cp != kInvalid)
            if (auto b = windows1252Byte(cp)) {
                out_[size_++] = *b;
                return;
            }
        addMissing(cp);
    }

    // Characters all below 0x80, one byte each.
    void addAscii(std::string_view ascii) {
        std::memcpy(out_.data() + size_, ascii.data(), ascii.size());
        size_ += ascii.size();
    }

    Windows1252Text finish(Encoding encoding) {
        Windows1252Text text;
        text.encoding = encoding;
        out_.resize(size_);
        text.bytes = std::move(out_);
        if (replacements_.empty())
            return text;
        // Line numbers as the readers will count them in the converted text.
        LineCursor lines(text.bytes);
        std::string_view line;
        long number = 0;
        std::size_t next = 0;
        while (next < replacements_.size() && lines.next(line)) {
            ++number;
            const auto start = static_cast<std::size_t>(line.data() - text.bytes.data());
            const auto end = start + line.size();
            // A line of text in another script would otherwise fill a message with it. A
            // dropped character at the very end of a line stands at its end.
            Windows1252Text::Replaced replaced{number, {}, 0};
            std::vector<const Replacement*> named;
            for (; next < replacements_.size() && replacements_[next].at <= end; ++next) {
                const auto& r = replacements_[next];
                if (replaced.changes.ends_with("…") ||
                    std::any_of(named.begin(), named.end(),
                                [&](const Replacement* n) { return n->sameAs(r); }))
                    continue;
                if (named.size() == Windows1252Text::kCharactersNamed) {
                    replaced.changes += ", …";
                    continue;
                }
                named.push_back(&r);
                if (!replaced.changes.empty())
                    replaced.changes += ", ";
                replaced.changes += r.describe();
            }
            replaced.characters = named.size();
            if (!named.empty())
                text.replaced.push_back(std::move(replaced));
        }
        return text;
    }

private:
    // What became of one character the code page lacks.
    struct Replacement {
        std::size_t at;                  // where its letters, or "?", begin in the text
        char32_t cp;                     // kInvalid for bytes that were no character
        const nearest::Letters* letters; // none: written "?"
        char before;                     // the letter a combining mark stood on, or 0

        bool sameAs(const Replacement& o) const { return cp == o.cp && before == o.before; }

        std::string describe() const {
            std::string from, to;
            if (before != 0) {
                appendUtf8(from, codePoint1252(static_cast<unsigned char>(before)));
                to = from;
            } else if (letters && letters->mark) {
                from = "◌"; // shows a lone mark on its own
            }
            if (letters && letters->size == 0 && !letters->mark) {
                // Nothing shows where an invisible character stood: name it by its number.
                char number[16];
                std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(cp));
                return std::string(number) + " supprimé";
            }
            appendUtf8(from, cp == kInvalid ? 0xFFFD : cp); // U+FFFD: what viewers show
            if (!letters)
                return from + " devenu ?";
            for (std::uint8_t i = 0; i < letters->size; ++i)
                appendUtf8(to, codePoint1252(static_cast<unsigned char>(letters->bytes[i])));
            return to.empty() ? from + " supprimé" : from + " devenu " + to;
        }
    };

    void addMissing(char32_t cp) {
        const auto* letters = cp == kInvalid ? nullptr : nearestLetters(cp);
        char before = 0;
        if (letters && letters->mark && size_ > 0) {
            // A letter and its accent given apart (as macOS writes names): the same letter as
            // one character, when the code page has it, loses nothing.
            if (auto c = composed(out_[size_ - 1], cp)) {
                out_[size_ - 1] = *c;
                return;
            }
            if (static_cast<unsigned char>(out_[size_ - 1]) > ' ')
                before = out_[size_ - 1];
        }
        if (replacements_.empty()) // a file in another script holds hundreds
            replacements_.reserve(std::min<std::size_t>(out_.size(), 256));
        replacements_.push_back({size_, cp, letters, before});
        if (!letters) {
            out_[size_++] = '?';
            return;
        }
        // Each character read had room for one byte: room for the others.
        if (letters->size > 1)
            out_.resize(out_.size() + letters->size - 1);
        std::memcpy(out_.data() + size_, letters->bytes, letters->size);
        size_ += letters->size;
    }

    std::string out_;
    std::size_t size_ = 0;
    std::vector<Replacement> replacements_;
};

// Walks UTF-8 text: `ascii` gets each run of ASCII bytes whole, `other` each sequence after
// one with its code point (kInvalid and one byte where no well-formed sequence starts).
template <class Ascii, class Other> void walkUtf8(std::string_view s, Ascii ascii, Other other) {
    for (std::size_t at = 0; at < s.size();) {
        const auto end = asciiRunEnd(s, at);
        ascii(s.substr(at, end - at));
        if ((at = end) == s.size())
            break;
        auto [cp, len] = utf8At(s, at);
        other(cp, s.substr(at, len));
        at += len;
    }
}

Windows1252Text fromUtf8(std::string_view s) {
    Writer w(s.size());
    walkUtf8(
        s, [&](std::string_view ascii) { w.addAscii(ascii); },
        [&](char32_t cp, std::string_view) { w.add(cp); });
    return w.finish(Encoding::Utf8);
}

Windows1252Text fromUtf16(std::string_view s, bool littleEndian) {
    Writer w(s.size() / 2);
    auto unit = [&](std::size_t i) -> char32_t {
        auto a = static_cast<unsigned char>(s[2 * i]), b = static_cast<unsigned char>(s[2 * i + 1]);
        return littleEndian ? (b << 8) | a : (a << 8) | b;
    };
    const std::size_t units = s.size() / 2;
    // Eight characters at a time while they are ASCII (a zero high byte and a low byte below
    // 0x80 in every unit); tried again only after an ASCII character, so that text in another
    // script does not pay for it at every character.
    const std::size_t high = littleEndian ? 1 : 0;
    bool afterAscii = true;
    for (std::size_t i = 0; i < units; ++i) {
        while (afterAscii && i + 8 <= units) {
            const char* block = s.data() + 2 * i;
            unsigned char highs = 0, lows = 0;
            char ascii[8];
            for (std::size_t k = 0; k < 8; ++k) {
                highs |= static_cast<unsigned char>(block[2 * k + high]);
                lows |= static_cast<unsigned char>(ascii[k] = block[2 * k + 1 - high]);
            }
            if (highs != 0 || lows >= 0x80)
                break;
            w.addAscii({ascii, 8});
            i += 8;
        }
        if (i == units)
            break;
        char32_t u = unit(i);
        afterAscii = u < 0x80;
        if (u < 0xD800) {
            w.add(u);
            continue;
        }
        if (u <= 0xDBFF && i + 1 < units) {
            char32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                w.add(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        w.add(u <= 0xDFFF ? kInvalid : u); // a surrogate left alone
    }
    return w.finish(littleEndian ? Encoding::Utf16Le : Encoding::Utf16Be);
}

Windows1252Text failure(std::string why) {
    Windows1252Text text;
    text.failure = std::move(why);
    return text;
}

} // namespace

Windows1252Text toWindows1252(std::string bytes) {
    std::string_view s = bytes;
    if (s.starts_with("\xEF\xBB\xBF"))
        return fromUtf8(s.substr(3));
    const bool le = s.starts_with("\xFF\xFE"), be = s.starts_with("\xFE\xFF");
    if (le || be) {
        if (s.size() % 2 != 0)
            return failure(std::string("texte ") + (le ? "UTF-16 LE" : "UTF-16 BE") +
                           " de longueur impaire (" + std::to_string(s.size()) +
                           " octets) : fichier tronqué ou abîmé, rien n'en est tiré");
        return fromUtf16(s.substr(2), le);
    }
    if (auto utf16 = unmarkedUtf16(s))
        return failure(std::string("texte ") + std::string(encodingName(*utf16)) +
                       " sans marque d'ordre des octets : enregistrez-le en UTF-8 ou en "
                       "Windows-1252 (ANSI), ou en UTF-16 avec sa marque");
    if (looksLikeUtf8(s))
        return fromUtf8(s);
    Windows1252Text text;
    text.bytes = std::move(bytes);
    return text;
}

namespace {

constexpr std::string_view kAbsentOne = " (absent de Windows-1252)";
constexpr std::string_view kAbsentMany = " (absents de Windows-1252)";
constexpr std::string_view kMoreLines =
    " autres lignes où des caractères absents de Windows-1252 sont remplacés";

} // namespace

bool saysCharactersReplaced(std::string_view message) {
    return message.ends_with(kAbsentOne) || message.ends_with(kAbsentMany) ||
           (message.starts_with("et ") && message.ends_with(kMoreLines));
}

std::optional<std::string> asWindows1252(std::string bytes, Report& report) {
    auto text = toWindows1252(std::move(bytes));
    if (!text.ok()) {
        report.error(0, text.failure);
        return std::nullopt;
    }
    if (text.encoding != Encoding::Windows1252)
        report.notes.push_back("texte lu en " + std::string(encodingName(text.encoding)) +
                               " et converti en Windows-1252");
    // A file in a script the code page lacks would otherwise bury the report under its lines.
    constexpr std::size_t kLinesSaid = 20;
    for (std::size_t i = 0; i < text.replaced.size() && i < kLinesSaid; ++i) {
        const auto& r = text.replaced[i];
        report.warn(r.line, r.changes + std::string(r.characters > 1 ? kAbsentMany : kAbsentOne));
    }
    if (text.replaced.size() > kLinesSaid)
        report.warn(text.replaced[kLinesSaid].line,
                    "et " + std::to_string(text.replaced.size() - kLinesSaid) +
                        std::string(kMoreLines));
    return std::move(text.bytes);
}

std::string utf8FromMixed(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    walkUtf8(
        bytes, [&](std::string_view ascii) { out.append(ascii); },
        [&](char32_t cp, std::string_view sequence) {
            if (cp == kInvalid)
                appendUtf8(out, codePoint1252(static_cast<unsigned char>(sequence[0])));
            else
                out.append(sequence);
        });
    return out;
}

std::string_view encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return "UTF-8";
    case Encoding::Utf16Le:
        return "UTF-16 LE";
    case Encoding::Utf16Be:
        return "UTF-16 BE";
    case Encoding::Windows1252:
        break;
    }
    return "Windows-1252";
}

} // namespace passerelle::text
