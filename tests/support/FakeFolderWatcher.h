#pragma once

#include "platform/FolderWatcher.h"

#include <string>
#include <vector>

namespace passerelle::test {

// Notifications a test makes up: it queues events, then tells the program they are ready.
class FakeFolderWatcher final : public FolderWatcher {
public:
    bool closes = true;  // the system tells when a writer closes a file (Linux)
    bool refuse = false; // watch() fails, as on a folder that cannot be watched
    int watches = 0;     // calls to watch()
    std::vector<FolderEvent> queued;
    bool lose = false; // the next takeEvents() says some were dropped

    Status watch(const std::string& folder) override {
        ++watches;
        queued.clear();
        folder_.clear();
        if (refuse)
            return Status::failure("impossible de surveiller le dossier " + folder +
                                   " : le partage ne transmet pas les changements");
        folder_ = folder;
        return Status::success();
    }
    void stop() override {
        folder_.clear();
        queued.clear();
    }
    const std::string& folder() const override { return folder_; }
    bool reportsClose() const override { return closes; }
    Handle waitHandle() const override { return 7; }
    FolderEvents takeEvents() override {
        FolderEvents out{std::move(queued), lose};
        queued.clear();
        if (lose)
            folder_.clear();
        lose = false;
        return out;
    }

private:
    std::string folder_;
};

} // namespace passerelle::test
