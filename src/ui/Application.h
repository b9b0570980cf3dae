#pragma once

namespace passerelle {

// The program as a whole, answered by the front end.
class Application {
public:
    virtual ~Application() = default;
    // Ends the program at once with all its windows; no window's close handling runs after it.
    // The front end may return from it and stop at its next chance, but the main window sends
    // it nothing more after calling it.
    virtual void quit() = 0;
};

} // namespace passerelle
