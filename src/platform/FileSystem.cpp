#include "platform/FileSystem.h"

#include "platform/Pause.h"
#include "platform/WinPath.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace passerelle {

namespace {

// This process's mark on its temporary names. The process id tells programs on one machine
// apart, the random part programs on two machines writing to one shared folder (and a random
// device that gives every process the same numbers, as some do, is outdone by the clock).
std::string processTag() {
#ifdef _WIN32
    const auto pid = static_cast<std::uint64_t>(_getpid());
#else
    const auto pid = static_cast<std::uint64_t>(::getpid());
#endif
    std::random_device device;
    std::uint64_t mixed = (std::uint64_t{device()} << 32) ^ device();
    mixed ^=
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    mixed ^= std::chrono::system_clock::now().time_since_epoch().count();
    char tag[24] = {};
    std::snprintf(tag, sizeof tag, "%06llx%010llx", static_cast<unsigned long long>(pid & 0xFFFFFF),
                  static_cast<unsigned long long>(mixed & 0xFFFFFFFFFF));
    return tag;
}

} // namespace

std::string temporarySiblingOf(const std::string& path) {
    static const std::string tag = processTag();
    static std::atomic<unsigned> counter{0};
    // The target's name helps whoever finds a sibling left by a crash; a long one is cut so
    // that the sibling's name stays within what a file system takes, also once its letters
    // are UTF-8.
    constexpr std::size_t kNameKept = 64;
    const auto name =
        std::string_view(path).substr(path.find_last_of("\\/") + 1).substr(0, kNameKept);
    std::string sibling = "~";
    sibling.append(name).append(".").append(tag).append("-");
    sibling.append(std::to_string(++counter)).append(".tmp");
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
    return status.withMessage(std::move(message));
}

const Status& statusOf(const Status& status) {
    return status;
}
template <class T> const Status& statusOf(const Result<T>& result) {
    return result.status();
}

// The tries of one write: a step another program holds is tried again after each wait left.
class HeldRetries {
public:
    template <class Step> auto run(Step&& step) {
        auto outcome = step();
        while (!outcome && statusOf(outcome).heldByAnotherProgram() &&
               next_ < std::size(kHeldFileWaitsMs)) {
            pauseFor(std::chrono::milliseconds(kHeldFileWaitsMs[next_++]));
            outcome = step();
        }
        return outcome;
    }

private:
    std::size_t next_ = 0;
};

} // namespace

Status writeFileAtomically(FileSystem& fs, const std::string& path, std::string_view bytes,
                           Durability durability) {
    const auto temporary = temporarySiblingOf(path);
    HeldRetries retries;
    auto handle = retries.run([&] { return fs.createFile(temporary); });
    if (!handle)
        return underTheFilesName(handle.status(), temporary, path);

    // Its own waits: the sibling must go even when the write used up its own (a scanner may
    // hold the sibling just closed as long as it held the target).
    auto removeTemporary = [&] {
        HeldRetries removal;
        removal.run([&] { return fs.removeFile(temporary); });
    };
    auto fail = [&](const Status& status) {
        handle.value().reset();
        removeTemporary();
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
    if (auto s = retries.run([&] { return fs.rename(temporary, path); }); !s) {
        removeTemporary();
        return underTheFilesName(s, temporary, path);
    }
    if (durability == Durability::Flushed)
        fs.flushFolder(winpath::parentOf(path));
    return Status::success();
}

Status FileSystem::appendToFile(const std::string& path, std::string_view bytes) {
    std::string whole;
    if (fileInfo(path)) {
        auto before = readFile(path);
        if (!before)
            return before.status();
        whole = std::move(*before);
    }
    whole.append(bytes);
    return writeFileAtomically(*this, path, whole, Durability::Renamed);
}

} // namespace passerelle
