// The operator's guide and the program say the same: each message the guide quotes is one the
// program writes, each message the program writes is explained in the guide, and the guide's
// shortcuts are those of the windows.

#include "ui/JournalTexts.h"

#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace passerelle {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string guide() {
    return readText(fs::path(PASSERELLE_SOURCE_DIR) / "docs" / "guide.md");
}

// What the reader sees of a piece of the guide's Markdown: escapes resolved, emphasis, code
// marks and keys' tags gone.
std::string shown(std::string_view markdown) {
    std::string out;
    for (std::size_t i = 0; i < markdown.size(); ++i) {
        const char c = markdown[i];
        if (c == '\\' && i + 1 < markdown.size()) {
            out += markdown[++i];
        } else if (markdown.substr(i).starts_with("<kbd>")) {
            i += 4;
        } else if (markdown.substr(i).starts_with("</kbd>")) {
            i += 5;
        } else if (c != '*' && c != '`') {
            out += c;
        }
    }
    return out;
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

std::vector<std::string> cellsOf(std::string_view row) {
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size()) {
            cell += row.substr(i, 2);
            ++i;
        } else if (row[i] == '|') {
            cells.push_back(trimmed(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows; // cells as Markdown
};

std::vector<Table> tablesOf(const std::string& markdown) {
    std::vector<std::string> lines;
    std::istringstream in(markdown);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<Table> tables;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].starts_with("|") || !lines[i + 1].starts_with("|---"))
            continue;
        Table table{cellsOf(lines[i]), {}};
        for (i += 2; i < lines.size() && lines[i].starts_with("|"); ++i)
            table.rows.push_back(cellsOf(lines[i]));
        tables.push_back(std::move(table));
    }
    return tables;
}

// The messages a cell of « Le journal dit … » quotes: alternatives stand apart at " / " outside
// the emphasis that marks what changes.
std::vector<std::string> messagesOf(std::string_view cell) {
    std::vector<std::string> messages;
    bool emphasis = false;
    std::size_t from = 0;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\') {
            ++i;
        } else if (cell[i] == '*') {
            emphasis = !emphasis;
        } else if (!emphasis && cell.substr(i).starts_with(" / ")) {
            messages.push_back(shown(cell.substr(from, i - from)));
            from = i + 3;
        }
    }
    messages.push_back(shown(cell.substr(from)));
    return messages;
}

// Every line of the guide's tables « Le journal dit … ».
std::vector<std::string> guideMessages() {
    std::vector<std::string> messages;
    for (const auto& table : tablesOf(guide())) {
        if (table.header.empty() || !table.header[0].starts_with("Le journal dit"))
            continue;
        for (const auto& row : table.rows)
            for (auto& message : messagesOf(row.at(0)))
                messages.push_back(std::move(message));
    }
    return messages;
}

// The texts of the program's sources, as the compiler reads them (adjacent literals joined).
void literalsOf(const std::string& code, std::vector<std::string>& out) {
    std::string joined;
    bool open = false;
    const std::size_t n = code.size();
    auto hex = [&](std::size_t& i, int digits) {
        unsigned value = 0;
        for (int d = 0; d < digits && i < n && std::isxdigit(static_cast<unsigned char>(code[i]));
             ++d, ++i)
            value =
                value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(code[i]))
                                                       ? code[i] - '0'
                                                       : (std::tolower(code[i]) - 'a' + 10));
        return value;
    };
    for (std::size_t i = 0; i < n;) {
        if (code.compare(i, 2, "//") == 0) {
            i = code.find('\n', i);
            i = i == std::string::npos ? n : i;
        } else if (code.compare(i, 2, "/*") == 0) {
            i = code.find("*/", i + 2);
            i = i == std::string::npos ? n : i + 2;
        } else if (code[i] == '\'') {
            // A digit separator (10'000) or a character.
            if (i > 0 && std::isalnum(static_cast<unsigned char>(code[i - 1]))) {
                ++i;
                continue;
            }
            for (++i; i < n && code[i] != '\''; ++i)
                if (code[i] == '\\')
                    ++i;
            ++i;
        } else if (code[i] == '"') {
            open = true;
            for (++i; i < n && code[i] != '"';) {
                if (code[i] != '\\') {
                    joined += code[i++];
                    continue;
                }
                const char e = code[i + 1];
                i += 2;
                switch (e) {
                case 'n':
                    joined += '\n';
                    break;
                case 'r':
                    joined += '\r';
                    break;
                case 't':
                    joined += '\t';
                    break;
                case '0':
                    joined += '\0';
                    break;
                case 'x':
                    joined += static_cast<char>(hex(i, 2));
                    break;
                case 'u':
                case 'U': {
                    const unsigned cp = hex(i, e == 'u' ? 4 : 8);
                    if (cp < 0x80) {
                        joined += static_cast<char>(cp);
                    } else if (cp < 0x800) {
                        joined += static_cast<char>(0xC0 | (cp >> 6));
                        joined += static_cast<char>(0x80 | (cp & 0x3F));
                    } else if (cp < 0x10000) {
                        joined += static_cast<char>(0xE0 | (cp >> 12));
                        joined += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                        joined += static_cast<char>(0x80 | (cp & 0x3F));
                    } else {
                        joined += static_cast<char>(0xF0 | (cp >> 18));
                        joined += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                        joined += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                        joined += static_cast<char>(0x80 | (cp & 0x3F));
                    }
                    break;
                }
                default:
                    joined += e;
                    break;
                }
            }
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(code[i]))) {
            ++i;
        } else {
            if (open && !joined.empty())
                out.push_back(joined);
            joined.clear();
            open = false;
            ++i;
        }
    }
}

const std::vector<std::string>& programLiterals() {
    static const std::vector<std::string> literals = [] {
        std::vector<std::string> out;
        for (const char* folder : {"src", "gui", "win32"})
            for (const auto& entry :
                 fs::recursive_directory_iterator(fs::path(PASSERELLE_SOURCE_DIR) / folder)) {
                const auto ext = entry.path().extension();
                // The list of patterns itself proves nothing.
                if ((ext == ".cpp" || ext == ".h") && entry.path().stem() != "JournalTexts")
                    literalsOf(readText(entry.path()), out);
            }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }();
    return literals;
}

// Whether the program can write `part` from its texts: within one of them, or joined from the
// end of one, whole ones, and the start of another, as the code puts them together.
bool madeOfProgramTexts(const std::string& part) {
    const auto& literals = programLiterals();
    const std::size_t n = part.size();
    for (const auto& l : literals)
        if (l.find(part) != std::string::npos)
            return true;
    std::vector<char> reached(n + 1, 0);
    for (const auto& l : literals)
        for (std::size_t j = 1; j <= std::min(n, l.size()); ++j)
            if (l.compare(l.size() - j, j, part, 0, j) == 0)
                reached[j] = 1;
    for (std::size_t i = 1; i < n; ++i) {
        if (!reached[i])
            continue;
        for (const auto& l : literals) {
            if (l.size() >= n - i && l.compare(0, n - i, part, i, n - i) == 0)
                return true;
            if (l.size() < n - i && part.compare(i, l.size(), l) == 0)
                reached[i + l.size()] = 1;
        }
    }
    return reached[n] != 0;
}

std::vector<std::string> fixedParts(std::string_view pattern) {
    static constexpr std::string_view kAny = "…";
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const auto any = pattern.find(kAny, from);
        auto part = pattern.substr(from, any == std::string_view::npos ? any : any - from);
        // Too short to tell anything ("(", " : ").
        if (part.size() >= 4)
            parts.emplace_back(part);
        if (any == std::string_view::npos)
            return parts;
        from = any + kAny.size();
    }
}

// A detail stands anywhere in a line, after what it details.
bool matches(const JournalText& t, const std::string& text) {
    return t.detail ? matchesJournalText("…" + std::string(t.pattern) + "…", text)
                    : matchesJournalText(t.pattern, text);
}

bool explained(const std::string& text, bool details) {
    return std::any_of(journalTexts().begin(), journalTexts().end(), [&](const JournalText& t) {
        return (details || !t.detail) && matches(t, text);
    });
}

TEST(JournalTexts, APatternMatchesWhatItsDotsLeaveOpen) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"Mode automatique arrêté", "Mode automatique arrêté", true},
        {"Mode automatique arrêté", "Mode automatique arrêté !", false},
        {"… : … écrit…", "1S1CAF.cl : c:\\lif\\100M CAF.lif écrit", true},
        {"… : … écrit…", "1S1CAF.cl : c:\\lif\\100M CAF.lif écrit ; 1 problème : x", true},
        {"… : … écrit…", "1S1CAF.cl : rien", false},
        {"Startlist.csv, problème … sur … : …", "Startlist.csv, problème 2 sur 3 : ligne 4", true},
        {"a…b…b", "abb", true},
        {"a…b…b", "ab", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesJournalText(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

// A message changed in the program and not in the guide, or the reverse, fails here.
TEST(Guide, QuotesTheJournalAsTheProgramWritesIt) {
    const auto quoted = guideMessages();
    ASSERT_GT(quoted.size(), 50u) << "the guide's tables « Le journal dit … » were not found";

    for (const auto& message : quoted)
        EXPECT_TRUE(explained(message, true))
            << "the guide quotes a message the program does not write: « " << message << " »";

    for (const auto& text : journalTexts()) {
        const bool inGuide = std::any_of(quoted.begin(), quoted.end(),
                                         [&](const std::string& m) { return matches(text, m); });
        EXPECT_TRUE(inGuide) << "the guide does not explain « " << text.pattern << " »";
        for (const auto& part : fixedParts(text.pattern))
            EXPECT_TRUE(madeOfProgramTexts(part))
                << "the program no longer writes « " << part << " » (in « " << text.pattern
                << " »): change the guide and src/ui/JournalTexts.cpp with it";
    }
}

// Quoted anywhere else in the guide, between « and », is a text the operator sees in a window:
// one of the program's, or a line of the journal. Listed here, what is not the program's.
TEST(Guide, QuotesOnlyTextsTheWindowsShow) {
    const std::set<std::string> notTheProgramsTexts{
        "Épingler à la barre des tâches",
        "Extraire tout…", // Windows's own menus
        "Non",
        "OK",
        "Annuler", // a message box's buttons, in the system's words
        "Ł",
        "L",
        "?",
        "日 devenu ?",                            // letters, and what one becomes
        "Fichier utilisé par un autre programme", // a reason, capitalised in a sentence
        "100m CAF",                               // a race's name
        "non lu",                                 // a word of the mark
        "⚠ 2 échecs non lus",                     // the mark, counted for the example
    };
    const auto text = guide();
    for (std::size_t at = text.find("«"); at != std::string::npos; at = text.find("«", at)) {
        const auto end = text.find("»", at);
        ASSERT_NE(end, std::string::npos);
        auto quote = shown(trimmed(text.substr(at + 2, end - at - 2)));
        // Wrapped over two lines of Markdown, one space.
        for (auto nl = quote.find('\n'); nl != std::string::npos; nl = quote.find('\n')) {
            auto next = quote.find_first_not_of(' ', nl + 1);
            quote.replace(nl, next - nl, " ");
        }
        at = end;
        if (notTheProgramsTexts.count(quote) || explained(quote, true))
            continue;
        // Cut short by the guide.
        if (quote.ends_with("…"))
            quote.resize(quote.size() - std::string_view("…").size());
        // A caption ("&Sortir"), a title, or a part of a message, as the program writes it.
        const bool found = madeOfProgramTexts(quote) ||
                           std::any_of(programLiterals().begin(), programLiterals().end(),
                                       [&](const std::string& l) {
                                           std::string caption = l;
                                           std::erase(caption, '&');
                                           return caption.find(quote) != std::string::npos;
                                       });
        EXPECT_TRUE(found) << "the guide quotes « " << quote << " », which no window shows";
    }
}

// The letter of each Alt shortcut, as the caption's "&" marks it, lower case.
char letterOf(const std::string& caption) {
    const auto at = caption.find('&');
    return at == std::string::npos || at + 1 >= caption.size()
               ? '\0'
               : static_cast<char>(std::tolower(static_cast<unsigned char>(caption[at + 1])));
}

// The shortcuts the guide lists are the windows' own, one letter for each in a window, and
// every caption with a letter is listed.
TEST(Guide, ListsTheShortcutsOfTheWindowsOneLetterEach) {
    test::Program p;
    auto& frm = p.start();
    const std::string marche = frm.autoMode.autoModeButton.caption();
    frm.autoMode.autoModeButton.click();
    const std::string arret = frm.autoMode.autoModeButton.caption();
    frm.autoMode.autoModeButton.click();
    const std::vector<std::string> window{frm.fileMenu.caption(),
                                          frm.optionsMenu.caption(),
                                          frm.versionMenu.caption(),
                                          frm.helpMenu.caption(),
                                          marche,
                                          arret,
                                          frm.exitButton.caption()};
    // What one tab, then the other, adds to the window; the dialog on its own.
    const std::vector<std::vector<std::string>> shownAtOnce{
        {frm.startListPanel.convertStartListButton.caption()},
        {frm.resultPanel.convertResultButton.caption()}};
    for (const auto& tab : shownAtOnce) {
        std::map<char, std::string> taken;
        for (const auto& caption : window)
            taken.emplace(letterOf(caption), caption);
        for (const auto& caption : tab) {
            auto [at, fresh] = taken.emplace(letterOf(caption), caption);
            EXPECT_TRUE(fresh) << caption << " and " << at->second << " share a letter";
        }
        EXPECT_EQ(taken.size(), window.size() + tab.size()) << "two captions share a letter";
    }

    std::vector<std::string> all = window;
    all.push_back(shownAtOnce[0][0]);
    all.push_back(shownAtOnce[1][0]);
    all.push_back(frm.workingFolderDialog.validateButton.caption());
    std::set<std::string> listed;
    for (const auto& table : tablesOf(guide())) {
        if (table.header.empty() || table.header[0] != "Touches")
            continue;
        for (const auto& row : table.rows) {
            const auto& keys = row.at(0);
            const auto alt = keys.find("<kbd>Alt</kbd>+<kbd>");
            if (alt == std::string::npos)
                continue;
            const char letter =
                static_cast<char>(std::tolower(static_cast<unsigned char>(keys[alt + 20])));
            const auto action = shown(row.at(1));
            bool named = false;
            for (const auto& caption : all) {
                std::string plain = caption;
                std::erase(plain, '&');
                if (action.find("« " + plain + " »") == std::string::npos)
                    continue;
                named = true;
                listed.insert(caption);
                EXPECT_EQ(letterOf(caption), letter)
                    << "the guide gives Alt+" << letter << " to " << caption;
            }
            EXPECT_TRUE(named) << "the guide's Alt+" << letter << " names no caption: " << action;
        }
    }
    for (const auto& caption : all) {
        const bool hasLetter = letterOf(caption) != '\0' && caption != frm.fileMenu.caption();
        EXPECT_TRUE(!hasLetter || listed.count(caption))
            << "the guide's shortcuts leave out " << caption;
    }
}

} // namespace
} // namespace passerelle
