#pragma once

#include <string>

namespace passerelle {

// The modal messages the program shows, answered by the front end (a real message box on the
// desktop, a scripted answer in tests). Ticks of the automatic mode go on while one is open.
class MessageBoxes {
public:
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~MessageBoxes() = default;
    // A message with the information icon and the buttons OK and Cancel.
    virtual Answer information(const std::string& title, const std::string& text) = 0;
    // A message with the warning icon and the button OK alone.
    virtual void warning(const std::string& title, const std::string& text) = 0;
    // A question with the buttons Yes and No; No is the default, so that a key pressed without
    // reading does nothing.
    virtual Answer question(const std::string& title, const std::string& text) = 0;
};

} // namespace passerelle
