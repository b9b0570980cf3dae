#pragma once

#include "platform/FileSystem.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace passerelle {

// What the automatic mode handed over to LOGICA, kept between runs of the program so that a
// restart converts only what changed since: for one LOGICA result folder, per camera folder,
// each camera file as it was read (size, time, hash of its bytes), the hash of its race's
// StarlistTemp copy its *.lif was made from, and the name of that *.lif.
//
// A file of the program's own, one entry per line, fields apart by a tab, lines ending in
// CR LF; paths and names in the program's 8-bit bytes, a tab, CR, LF or "%" in them written
// "%09", "%0D", "%0A", "%25"; hashes in hexadecimal, "-" for a copy never looked up or a
// *.lif never written (here "|" stands for the tab):
//   Passerelle conversions 1
//   LOGICA|c:\lif
//   Dossier|c:\cam
//   12F1.cl|2048|1765620000000000000|9f3a0c21d4e5b677|51c2aa0e3f1d9b20|100M CAF.lif
//   Fin
// The last line tells a whole file from one cut short.
struct RememberedFile {
    FileInfo info;
    std::uint64_t hash = 0;
    std::optional<std::uint64_t> copyHash;
    std::optional<std::string> lifName;

    friend bool operator==(const RememberedFile&, const RememberedFile&) = default;
};

struct ResultMemory {
    std::string lifFolder;
    // Camera folder -> camera file name -> what was converted.
    std::map<std::string, std::map<std::string, RememberedFile>> folders;

    friend bool operator==(const ResultMemory&, const ResultMemory&) = default;
};

std::string resultMemoryBytes(const ResultMemory& memory);

// A missing file remembers nothing and is no problem (a first start). A file that cannot be
// read, or holds anything but a whole memory of this version, remembers nothing either, and
// `problem` says why, naming it.
struct ResultMemoryRead {
    ResultMemory memory;
    std::string problem;
};
ResultMemoryRead parseResultMemory(std::string_view bytes, const std::string& path);
ResultMemoryRead readResultMemory(FileSystem& fs, const std::string& path);

} // namespace passerelle
