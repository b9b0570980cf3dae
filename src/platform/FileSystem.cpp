#include "platform/FileSystem.h"

#include "platform/WinPath.h"

#include <atomic>

namespace passerelle {

std::string temporarySiblingOf(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    auto folder = winpath::parentOf(path);
    auto name = winpath::fileName(path);
    return winpath::join(folder, "~" + name + "." + std::to_string(++counter) + ".tmp");
}

Status writeFileAtomically(FileSystem& fs, const std::string& path, std::string_view bytes,
                           Durability durability) {
    const auto temporary = temporarySiblingOf(path);
    auto handle = fs.createFile(temporary);
    if (!handle)
        return handle.status();

    auto fail = [&](Status status) {
        handle.value().reset();
        fs.removeFile(temporary);
        return status;
    };
    if (auto s = (*handle)->write(bytes); !s)
        return fail(s);
    if (durability == Durability::Flushed)
        if (auto s = (*handle)->flush(); !s)
            return fail(s);
    if (auto s = (*handle)->close(); !s)
        return fail(s);
    handle.value().reset();
    if (auto s = fs.rename(temporary, path); !s) {
        fs.removeFile(temporary);
        return s;
    }
    return Status::success();
}

} // namespace passerelle
