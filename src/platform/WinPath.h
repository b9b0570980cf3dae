#pragma once

#include <string>
#include <string_view>

// The program names files the way its peers on Windows do: "c:\meet\start.evt". A drive root
// keeps its separator ("c:\", three characters); any other folder has none at the end. These
// helpers work on such paths as bytes; nothing here touches the file system.
namespace passerelle::winpath {

// "c:\" and other paths of exactly three characters ending in a separator.
bool isDriveRoot(std::string_view path);

// The first two characters of a path, as a drive list takes them ("c:" for "c:\meet").
std::string driveOf(std::string_view path);

// True when `drive` is a letter followed by a colon.
bool isDrive(std::string_view drive);

// Two drives compared as the system does, case ignored ("C:" is "c:").
bool equalDrive(std::string_view a, std::string_view b);

// The root of a drive: "c:" gives "c:\".
std::string rootOf(std::string_view drive);

// folder + "\" + name, without a second separator after a drive root.
std::string join(std::string_view folder, std::string_view name);

// The folder path with a "\" at its end, added only when missing.
std::string withTrailingSeparator(std::string_view folder);

// The last component of a path ("start.evt" for "c:\meet\start.evt").
std::string fileName(std::string_view path);

// The folder that holds a path ("c:\meet" for "c:\meet\start.evt", "c:\" for "c:\x").
std::string parentOf(std::string_view path);

// The part of a file name before its first "." ("12S2CAF" for "12S2CAF.cl").
std::string baseName(std::string_view name);

// Normal form of a folder path: "\" separators ("/" is read as one too), repeated separators
// folded, "." and ".." resolved without climbing above the root, no separator at the end
// except at a root. Returns "" when the path has no drive.
std::string normalize(std::string_view path);

} // namespace passerelle::winpath
