/*
 * Checks the Windows-style path helpers and safeFileName, which together keep every file the
 * converters write inside its folder. Each table pairs an input with the expected output, and a
 * failing row prints its input.
 */
#include "platform/WinPath.h"
#include "platform/SafeFileName.h"

#include <gtest/gtest.h>

namespace passerelle {
namespace {

TEST(WinPath, JoinKeepsOneSeparatorAfterARoot) {
    // A drive root already ends in its separator, so joining to "c:\\" adds none, and
    // withTrailingSeparator leaves a root as it is.
    EXPECT_EQ(winpath::join("c:\\meet", "a.evt"), "c:\\meet\\a.evt");
    EXPECT_EQ(winpath::join("c:\\", "a.evt"), "c:\\a.evt");
    EXPECT_EQ(winpath::withTrailingSeparator("c:\\meet"), "c:\\meet\\");
    EXPECT_EQ(winpath::withTrailingSeparator("c:\\"), "c:\\");
}

TEST(WinPath, PartsOfAPath) {
    EXPECT_TRUE(winpath::isDriveRoot("c:\\"));
    EXPECT_FALSE(winpath::isDriveRoot("c:\\a"));
    EXPECT_EQ(winpath::driveOf("d:\\x"), "d:");
    EXPECT_EQ(winpath::fileName("c:\\meet\\a.evt"), "a.evt");
    EXPECT_EQ(winpath::parentOf("c:\\meet\\a.evt"), "c:\\meet");
    EXPECT_EQ(winpath::parentOf("c:\\a.evt"), "c:\\");
    EXPECT_EQ(winpath::baseName("12S2CAF.cl"), "12S2CAF");
    EXPECT_EQ(winpath::baseName("a.b.cl"), "a");
    EXPECT_TRUE(winpath::equalDrive("C:", "c:"));
}

// normalize turns '/' into '\\' and drops empty and "." parts. Each ".." removes one part but
// never the drive. A trailing separator is stripped except on a root, and "c:" gains one. A
// relative or empty path gives "".
TEST(WinPath, NormalizeNeverClimbsAboveTheRoot) {
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {
        {"c:\\", "c:\\"},
        {"c:", "c:\\"},
        {"c:\\meet\\", "c:\\meet"},
        {"c:\\\\meet\\\\x", "c:\\meet\\x"},
        {"c:/meet/x", "c:\\meet\\x"},
        {"c:\\meet\\..\\..\\..\\etc", "c:\\etc"},
        {"c:\\.\\a\\.", "c:\\a"},
        {"c:\\a\\bc\\..\\d", "c:\\a\\d"},
        {"c:\\a\\..\\", "c:\\"},
        {"meet\\x", ""},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(winpath::normalize(row.in), row.out) << row.in;
}

TEST(SafeFileName, MapsForbiddenCharactersAndDevices) {
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {
        {"12S2CAF", "12S2CAF"},
        {"..\\..\\x", ".._.._x"},
        {"/etc/x", "_etc_x"},
        {"C:\\x", "C__x"},
        {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"tab\there", "tab_here"},
        {"CON", "_CON"},
        {"con.lif", "_con.lif"},
        {"NUL .txt", "_NUL .txt"},
        {"COM1", "_COM1"},
        {"LPT9.lif", "_LPT9.lif"},
        {"COM0", "COM0"},
        {"CONSOLE", "CONSOLE"},
        {"..", "_.."},
        {"\xC9T\xC9", "\xC9T\xC9"},
    };
    // Separators, ':', the other reserved characters and tabs become '_'. A device name, with an
    // extension or spaces after it, gets a leading '_', and so does "..". COM0 and longer words
    // such as CONSOLE are left alone.
    for (const auto& row : rows)
        EXPECT_EQ(safeFileName(row.in), row.out) << row.in;
}

} // namespace
} // namespace passerelle
