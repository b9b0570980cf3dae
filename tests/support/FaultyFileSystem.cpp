/*
 * Wraps each reading or changing call of an inner file system in two checks before passing it on:
 * first a held check for reads, creates, renames and removals, then a counted failure check.
 * Handles returned by createFile are wrapped too, so their write, flush and close calls share the
 * same counter and log as the file-system calls. A rename is checked against its target path only.
 */
#include "support/FaultyFileSystem.h"

namespace passerelle::test {

namespace {

Status injected(const std::string& what, const std::string& path) {
    return Status::failure("échec simulé (" + what + ") " + path);
}

// Returned as Status::held rather than a failure, for a file another program has open for a
// moment.
Status heldFailure(const std::string& what, const std::string& path) {
    return Status::held("échec simulé (" + what + ") " + path +
                        " : fichier utilisé par un "
                        "autre programme");
}

// Keeps a reference to its FaultyFileSystem, which must therefore outlive every handle it gives
// out.
class FaultyWriteHandle final : public WriteHandle {
public:
    FaultyWriteHandle(FaultyFileSystem& owner, std::unique_ptr<WriteHandle> inner, std::string path)
        : owner_(owner), inner_(std::move(inner)), path_(std::move(path)) {}

    Status write(std::string_view bytes) override {
        if (owner_.shouldFail("write", path_)) {
            // A full disk keeps what fitted: write half, then fail.
            inner_->write(bytes.substr(0, bytes.size() / 2));
            return injected("write", path_);
        }
        return inner_->write(bytes);
    }
    Status flush() override {
        return owner_.shouldFail("flush", path_) ? injected("flush", path_) : inner_->flush();
    }
    Status close() override {
        if (owner_.shouldFail("close", path_)) {
            // The inner handle is still closed, so an injected close failure does not leave the
            // file open.
            inner_->close();
            return injected("close", path_);
        }
        return inner_->close();
    }

private:
    FaultyFileSystem& owner_;
    std::unique_ptr<WriteHandle> inner_;
    std::string path_;
};

} // namespace

// A passed path is neither counted nor logged; any other call is counted and logged before the
// decision. With failOperation(3), only the third counted call fails. Once set, failed_ stays true
// until failOperation is called again.
bool FaultyFileSystem::shouldFail(const std::string& what, const std::string& path) {
    if (!passPath_.empty() && path.find(passPath_) != std::string::npos)
        return false;
    ++count_;
    log_.push_back(what + " " + path);
    bool fail = (failAt_ > 0 && count_ == failAt_) ||
                (!failPath_.empty() && path.find(failPath_) != std::string::npos);
    if (fail)
        failed_ = true;
    return fail;
}

// A negative holdsLeft_ is never decremented, so it holds every matching call; with times 2, two
// matching calls are held and the third goes on to the failure check.
bool FaultyFileSystem::shouldHold(const std::string& what, const std::string& path) {
    if (holdsLeft_ == 0 || holdWhat_.empty() ||
        (what + " " + path).find(holdWhat_) == std::string::npos)
        return false;
    if (holdsLeft_ > 0)
        --holdsLeft_;
    return true;
}

Result<std::string> FaultyFileSystem::readFile(const std::string& path) {
    if (shouldHold("read", path))
        return heldFailure("read", path);
    if (shouldFail("read", path))
        return injected("read", path);
    return inner_.readFile(path);
}

Result<std::unique_ptr<WriteHandle>> FaultyFileSystem::createFile(const std::string& path) {
    if (shouldHold("create", path))
        return heldFailure("create", path);
    if (shouldFail("create", path))
        return injected("create", path);
    // An inner failure is returned as its own status, without a wrapper.
    auto handle = inner_.createFile(path);
    if (!handle)
        return handle.status();
    return std::unique_ptr<WriteHandle>(
        std::make_unique<FaultyWriteHandle>(*this, std::move(handle.value()), path));
}

Status FaultyFileSystem::rename(const std::string& from, const std::string& to) {
    if (shouldHold("rename", to))
        return heldFailure("rename", to);
    if (shouldFail("rename", to))
        return injected("rename", to);
    return inner_.rename(from, to);
}

Status FaultyFileSystem::removeFile(const std::string& path) {
    if (shouldHold("remove", path))
        return heldFailure("remove", path);
    if (shouldFail("remove", path))
        return injected("remove", path);
    return inner_.removeFile(path);
}

// Append and folder creation are never held, only counted and possibly failed.
Status FaultyFileSystem::appendToFile(const std::string& path, std::string_view bytes) {
    if (shouldFail("append", path))
        return injected("append", path);
    return inner_.appendToFile(path, bytes);
}

Status FaultyFileSystem::createFolder(const std::string& path) {
    if (shouldFail("mkdir", path))
        return injected("mkdir", path);
    return inner_.createFolder(path);
}

} // namespace passerelle::test
