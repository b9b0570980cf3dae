/*
 * Checks the text form of the conversion memory: resultMemoryBytes writes a ResultMemory as CR LF
 * lines under a versioned header and a LOGICA line, closed by a "Fin" line, and parseResultMemory
 * reads it back, with the file's path given for its messages. A round trip must give back an equal
 * memory even when names hold tabs, CR LF or percent signs. Any input that is not whole gives an
 * empty memory plus a problem that starts with the path, while readResultMemory on a missing file
 * gives neither.
 */
#include "auto/ResultMemory.h"

#include "support/TempDrives.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

const std::string kPath = "c:\\prog\\TmpOmega\\Conversions.txt";

TEST(ResultMemory, WhatIsWrittenIsReadBackWhateverTheNamesHold) {
    ResultMemory memory;
    memory.lifFolder = "c:\\lif";
    memory.folders["c:\\cam"]["12S2CAF.cl"] = {{2048, 1'765'620'000'123'456'789},
                                               0x9f3a0c21d4e5b677,
                                               0x51c2aa0e3f1d9b20,
                                               "100M CAF (2).lif"};
    // Never converted from a copy, never a *.lif (a picture named .cl).
    memory.folders["c:\\cam"]["Photo.cl"] = {{16, -5}, 1, std::nullopt, std::nullopt};
    // Names a file system allows and lines cannot hold as they are.
    memory.folders["d:\\caméra\t100%"]["a\tb%0A.cl"] = {{0, 0}, 0, 0, "x\r\n.lif"};

    const auto bytes = resultMemoryBytes(memory);
    EXPECT_TRUE(bytes.starts_with("Passerelle conversions 1\r\nLOGICA\tc:\\lif\r\n")) << bytes;
    // An entry line holds the name, then size, time and both hashes in lowercase hex without a
    // prefix, then the *.lif name, all tab-separated.
    EXPECT_NE(bytes.find("12S2CAF.cl\t2048\t1765620000123456789\t9f3a0c21d4e5b677\t"
                         "51c2aa0e3f1d9b20\t100M CAF (2).lif\r\n"),
              std::string::npos)
        << bytes;
    EXPECT_TRUE(bytes.ends_with("\r\nFin\r\n"));
    auto read = parseResultMemory(bytes, kPath);
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.memory, memory);
}

TEST(ResultMemory, AnythingButAWholeMemoryRemembersNothingAndSaysWhy) {
    const std::string head = "Passerelle conversions 1\r\nLOGICA\tc:\\lif\r\nDossier\tc:\\cam\r\n";
    // The hash field is hexadecimal: "ab" reads back as 0xab, while "zz" makes the line
    // unreadable.
    const std::string entry = "1F1.cl\t10\t20\tab\t-\t-\r\n";
    struct Row {
        std::string bytes;
        std::string why;
    };
    const Row rows[] = {
        {"", " : fichier vide"},
        {head + entry, " : fichier coupé avant sa fin"},
        {head + "1F1.cl\t10\t2", ", ligne 4 : ligne illisible"},
        {head + "1F1.cl\t10\t20\tzz\t-\t-\r\nFin\r\n", ", ligne 4 : ligne illisible"},
        {head + "1F1.cl\t10\t20\tab\t-\r\nFin\r\n", ", ligne 4 : ligne illisible"},
        {head + entry + "Fin\r\n" + entry, ", ligne 6 : lignes après la fin"},
        {"Passerelle conversions 2\r\nFin\r\n",
         ", ligne 1 : ce n'est pas une mémoire de conversions de cette version"},
        {"Passerelle conversions 1\r\n" + entry + "Fin\r\n", ", ligne 2 : pas de dossier LOGICA"},
        {"Passerelle conversions 1\r\nLOGICA\tc:\\lif\r\n" + entry + "Fin\r\n",
         ", ligne 3 : ligne illisible"},
        {std::string("\x89PNG\r\n\x1a\n\0\0", 10), ", ligne 1 : ce n'est pas une mémoire de "
                                                   "conversions de cette version"},
    };
    for (const auto& row : rows) {
        auto read = parseResultMemory(row.bytes, kPath);
        EXPECT_EQ(read.problem, kPath + row.why) << row.bytes;
        // A failure anywhere leaves the whole memory default, with no entries kept from before the
        // bad line.
        EXPECT_EQ(read.memory, ResultMemory{}) << row.bytes;
    }
    auto whole = parseResultMemory(head + entry + "Fin\r\n", kPath);
    EXPECT_EQ(whole.problem, "");
    EXPECT_EQ(whole.memory.folders.at("c:\\cam").at("1F1.cl").hash, 0xabu);
}

TEST(ResultMemory, AMissingFileIsAFirstStartAndNoProblem) {
    test::TempDrives drives;
    auto read = readResultMemory(drives.fs(), kPath);
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.memory, ResultMemory{});
}

} // namespace
} // namespace passerelle
