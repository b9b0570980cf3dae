#include "platform/FileSystem.h"

#include "platform/WinPath.h"

#include <atomic>

namespace passerelle {

std::string temporarySiblingOf(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    // Every write makes one: the name is built in one string, not through temporaries.
    const auto name = std::string_view(path).substr(path.find_last_of("\\/") + 1);
    std::string sibling = "~";
    sibling.append(name).append(".").append(std::to_string(++counter)).append(".tmp");
    return winpath::join(winpath::parentOf(path), sibling);
}

namespace {

// The user knows the file being written, never its temporary sibling: a failure on the sibling
// is told under the file's own name.
Status underTheFilesName(const Status& status, const std::string& temporary,
                         const std::string& path) {
    if (status)
        return status;
    auto message = status.message();
    for (auto at = message.find(temporary); at != std::string::npos;
         at = message.find(temporary, at + path.size()))
        message.replace(at, temporary.size(), path);
    return Status::failure(std::move(message));
}

} // namespace

Status writeFileAtomically(FileSystem& fs, const std::string& path, std::string_view bytes,
                           Durability durability) {
    const auto temporary = temporarySiblingOf(path);
    auto handle = fs.createFile(temporary);
    if (!handle)
        return underTheFilesName(handle.status(), temporary, path);

    auto fail = [&](const Status& status) {
        handle.value().reset();
        fs.removeFile(temporary);
        return underTheFilesName(status, temporary, path);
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
        return underTheFilesName(s, temporary, path);
    }
    return Status::success();
}

} // namespace passerelle
