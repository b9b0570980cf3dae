// Writes a generated LOGICA start list, for trying the converters on a meeting-sized file:
//   bench_make_meeting --races 500 --per-race 12 -o meeting.evt
//   bench_make_meeting --lines 32767 -o big.evt
#include "MeetingGenerator.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

// Builds a generated start list and writes its bytes unchanged, in binary, to the file named by -o
// or to standard output. It uses generateMeetingOfLines when --lines is given, otherwise
// generateMeeting with the race and per-race counts. It exits with 0 only when the stream is still
// good after the write.
int main(int argc, char** argv) {
    CLI::App app{"Génère une liste de départ LOGICA de la taille d'un meeting",
                 "bench_make_meeting"};
    long races = 500, perRace = 12, lines = 0;
    std::string output;
    app.add_option("--races", races, "nombre de courses")->check(CLI::PositiveNumber);
    // Zero is accepted, which gives race header lines with no competitor lines.
    app.add_option("--per-race", perRace, "concurrents par course")->check(CLI::NonNegativeNumber);
    app.add_option("--lines", lines, "nombre exact de lignes (remplace --races)")
        ->check(CLI::PositiveNumber);
    app.add_option("-o,--output", output, "fichier à écrire (sinon la sortie standard)");
    CLI11_PARSE(app, argc, argv);

    // lines stays 0 unless --lines is given, because its check refuses zero and negatives, so only
    // an explicit --lines overrides the race counts.
    const auto bytes = lines > 0 ? passerelle::bench::generateMeetingOfLines(lines)
                                 : passerelle::bench::generateMeeting(races, perRace);
    if (output.empty()) {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return std::cout ? 0 : 1;
    }
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file ? 0 : 1;
}
