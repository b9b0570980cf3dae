#pragma once

#include "ui/SingleInstance.h"

#include <QLocalServer>
#include <QLockFile>
#include <QString>

#include <memory>
#include <string>

namespace passerelle::gui {

// One program per user and settings folder on this PC: a lock file in the user's runtime
// folder decides (the system frees it with a program that died), and a local socket of the same
// name lets a second start call the first.
class QtSingleInstance final : public SingleInstance {
public:
    // `settingsFolder`: the native path of the settings folder the program uses.
    explicit QtSingleInstance(const std::string& settingsFolder);

    bool becomeTheOne(std::function<void()> calledAgain) override;

private:
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

} // namespace passerelle::gui
