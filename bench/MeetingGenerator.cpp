/*
 * Builds a LOGICA-style start list in memory, with nothing random: the same arguments always give
 * the same bytes. addRace appends a race header line and then one line per competitor, choosing
 * the round, heat, race name, bib, lane and the name and club picks from fixed tables by
 * arithmetic on the race number and the competitor index. generateMeeting numbers races from 1,
 * each with the same competitor count. generateMeetingOfLines spends a line budget on races
 * instead.
 */
#include "MeetingGenerator.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace passerelle::bench {

namespace {

// Round codes that re-code to letters, so a RaceId (number, round, heat, category) can never
// read the same for two races.
constexpr std::array<std::string_view, 3> kRounds = {"1", "3", "4"};

constexpr std::array<std::string_view, 12> kRaceNames = {
    "60m CAF",      "100m CAF",       "50m haies MIM",    "100m haies JUF",
    "200m SEM",     "400m ESF",       "4X100m CAM",       "4X400m JUM",
    "800m CAF/JUF", "1 500m ESF/JUF", "Marche 3000m VEF", "100m SEF Finale directe",
};

constexpr std::array<std::string_view, 16> kLastNames = {
    "DUPONT",   "MARTIN",  "LEF\xC8VRE",  "DURAND",    "MOREAU",    "BERNARD",
    "PETIT",    "ROUSSEL", "FRAN\xC7OIS", "GIRAUD",    "CH\xC9RON", "N'DIAYE",
    "DA SILVA", "LEROY",   "FONTAINE",    "M\xDCLLER",
};

constexpr std::array<std::string_view, 12> kFirstNames = {
    "Marie", "Paul", "H\xE9l\xE8ne", "Luc",     "Zo\xE9",  "J\xE9r\xF4me",
    "Anne",  "Eve",  "Ga\xEBl",      "In\xE8s", "Th\xE9o", "No\xE9mie",
};

constexpr std::array<std::string_view, 8> kClubs = {
    "ES LYON",  "AC NICE",     "US METZ", "CA BREST", "ASPTT MARSEILLE", "STADE FRAN\xC7\x41IS",
    "EA CERGY", "A. C. B. B.",
};

void addRace(std::string& out, long number, long competitors) {
    // Round, heat and name cycle with the race number; race 5 gives round kRounds[2] "4", heat 6
    // and name kRaceNames[5] "400m ESF".
    const auto round = kRounds[static_cast<std::size_t>(number) % kRounds.size()];
    const auto heat = std::to_string(number % 8 + 1);
    const auto name = kRaceNames[static_cast<std::size_t>(number) % kRaceNames.size()];
    out.append(std::to_string(number)).append(",").append(round).append(",").append(heat);
    out.append(",").append(name).append("\r\n");
    for (long i = 0; i < competitors; ++i) {
        // Mixing the race number and the competitor index varies the picks across races; race 1,
        // competitor 0 gives k=31, so last name index 15, first name index 10 (31/3) and club
        // index 6 (31/5).
        const auto k = static_cast<std::size_t>(number * 31 + i * 7);
        // The leading comma leaves the first field empty; the bib stays within 100 to 9999.
        out.append(",").append(std::to_string(100 + (number * 12 + i) % 9900));
        out.append(",").append(std::to_string(i % 12 + 1));
        out.append(",").append(kLastNames[k % kLastNames.size()]);
        out.append(",").append(kFirstNames[(k / 3) % kFirstNames.size()]);
        out.append(",").append(kClubs[(k / 5) % kClubs.size()]).append("\r\n");
    }
}

} // namespace

std::string generateMeeting(long races, long perRace) {
    std::string out;
    for (long number = 1; number <= races; ++number)
        addRace(out, number, perRace);
    return out;
}

std::string generateMeetingOfLines(long lines) {
    std::string out;
    for (long number = 1; lines > 0; ++number) {
        // Each race costs its header plus its competitors; a budget of 30 gives races of 12, 12
        // and 3 for 13+13+4 lines, and a budget of 1 gives a lone header.
        const long competitors = std::min<long>(12, lines - 1);
        addRace(out, number, competitors);
        lines -= competitors + 1;
    }
    return out;
}

} // namespace passerelle::bench
