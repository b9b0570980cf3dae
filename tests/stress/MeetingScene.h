#pragma once

// The whole program without a front end, set up as a meeting uses it, for the stress tests.

#include "platform/NativePath.h"
#include "ui/Conversions.h"

#include "support/FaultyFileSystem.h"
#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace passerelle::test {

inline const std::string kGoodStartList = "12,1,2,100m CAF\r\n"
                                          ",123,4,DUPONT,Marie,ES LYON\r\n";

// A camera file whose race-name line is `race`, with one result.
inline std::string cameraFile(const std::string& race) {
    std::string bytes;
    for (int n = 1; n <= 9; ++n)
        bytes += "OMEGA\r\n";
    return bytes + race +
           "\r\n\r\n                       100 m\r\n\r\n\r\nRang\r\n=====\r\n"
           "  1   4   123 DUPONT           Marie          ES LYON                    12.34\r\n";
}

// The program as a meeting sets it up: start lists in c:\meet, the camera in c:\cam, LOGICA's
// results in c:\lif, the working folder on the second drive. The file system can be told to
// fail, standing for what a test cannot do for real (a file without read permission, as root).
struct Scene {
    Program p;
    FaultyFileSystem faulty{p.fs};
    std::unique_ptr<MainWindow> frm;

    Scene() {
        p.drives.put("c:\\meet\\a.evt", kGoodStartList);
        p.drives.put("c:\\meet\\good.evt", kGoodStartList);
        p.drives.makeFolder("c:\\cam");
        p.drives.makeFolder("c:\\lif");
        p.drives.makeFolder("d:\\work");
        p.saveSettings(";c:\\meet;c:\\cam;c:\\cam;c:\\lif;d:\\work;0;\r\n");
        // The journal's own writes have their own failure tests; here they would only shift
        // the operation counts of the outputs under test.
        faulty.passPathsContaining("Journal");
    }
    void start() {
        frm = std::make_unique<MainWindow>(
            MainWindow::Environment{faulty, p.clock, p.appFolder, p.screen, p.messages,
                                    p.application, realConversions(), p.worker});
        frm->load();
    }
    // The journal's last outcome (its newest entry that is not one more problem of the run
    // before), and with the number that makes each temporary file's name unique replaced by "N".
    std::string status() {
        std::string line;
        const auto& entries = frm->journal.entries();
        for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
            line = e->text;
            if (line.find(", problème ") == std::string::npos &&
                line.find("non détaillé") == std::string::npos)
                break;
        }
        for (auto at = line.find(".tmp"); at != std::string::npos; at = line.find(".tmp", at + 4)) {
            auto digits = line.find_last_not_of("0123456789", at - 1);
            if (digits != std::string::npos && digits + 1 < at && line[digits] == '.')
                line.replace(digits + 1, at - digits - 1, "N"), at = digits + 2;
        }
        return line;
    }
    void chooseStartList(const std::string& name) {
        frm->startListPanel.startListFiles.refresh();
        const auto& names = frm->startListPanel.startListFiles.names();
        auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << name;
        ASSERT_TRUE(frm->startListPanel.startListFiles.click(at - names.begin()));
    }
    void convertStartList(const std::string& name) {
        chooseStartList(name);
        frm->startListPanel.convertStartListButton.click();
    }
    void tick() {
        p.clock.advanceMs(frm->autoMode.pollTimer.interval());
        frm->autoMode.pollTimer.fire();
    }
    // Time passes until the automatic mode asks for no more wake-ups.
    void settle() {
        auto& timer = frm->autoMode.settleTimer;
        for (int i = 0; i < 20 && timer.enabled(); ++i) {
            p.clock.advanceMs(timer.interval());
            timer.fire();
        }
    }
    // The automatic mode switched on, and the files there taken as they settle.
    void switchOn() {
        frm->autoMode.autoModeButton.click();
        settle();
    }
    // Every file and folder on both drives, as program paths.
    std::vector<std::string> everything() const {
        std::vector<std::string> all;
        for (char letter : {'c', 'd'}) {
            std::error_code ec;
            const auto& root = p.drives.root(letter);
            for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
                 it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
                auto relative = bytesFromNative(it->path().lexically_relative(root));
                std::replace(relative.begin(), relative.end(), '/', '\\');
                all.push_back(std::string(1, letter) + ":\\" + relative);
            }
        }
        return all;
    }
};

} // namespace passerelle::test
