#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace passerelle {

namespace detail {
struct SlotState {
    bool connected = true;
};
} // namespace detail

// A handle on one handler connected to an Event. Copies share the handle; disconnecting
// through any of them stops further calls, also from inside an emission.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotState> state) : state_(std::move(state)) {}

    void disconnect() {
        if (auto s = state_.lock())
            s->connected = false;
        state_.reset();
    }
    bool connected() const {
        auto s = state_.lock();
        return s && s->connected;
    }

private:
    std::weak_ptr<detail::SlotState> state_;
};

// Disconnects its handler when it goes out of scope: for front-end objects that may be destroyed
// before the control they watch.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : connection_(std::move(c)) {}
    ScopedConnection(ScopedConnection&& other) noexcept
        : connection_(std::exchange(other.connection_, Connection{})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            connection_.disconnect();
            connection_ = std::exchange(other.connection_, Connection{});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { connection_.disconnect(); }

    void disconnect() { connection_.disconnect(); }

private:
    Connection connection_;
};

// Something that happens to a control or window: handlers run in the order they were connected,
// at once, on the caller's thread. A handler may connect or disconnect handlers, or raise other
// events, while it runs; a handler connected during an emission first runs at the next one.
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Connection connect(Handler handler) {
        prune();
        if (slots_.empty())
            slots_.reserve(2); // nearly every event gets one or two handlers
        auto slot = std::make_shared<Slot>();
        slot->handler = std::move(handler);
        slots_.push_back(slot);
        return Connection(std::shared_ptr<detail::SlotState>(slot, &slot->state));
    }

    void emit(Args... args) const {
        // Most events have one handler or none: no snapshot to copy for them.
        if (slots_.empty())
            return;
        if (slots_.size() == 1) {
            auto slot = slots_.front(); // kept alive should the handler drop it from the list
            if (slot->state.connected)
                slot->handler(args...);
            return;
        }
        // A snapshot, so that handlers may change the list while it is walked.
        auto snapshot = slots_;
        for (const auto& slot : snapshot)
            if (slot->state.connected)
                slot->handler(args...);
    }

    bool hasHandlers() const {
        for (const auto& slot : slots_)
            if (slot->state.connected)
                return true;
        return false;
    }

private:
    struct Slot {
        detail::SlotState state;
        Handler handler;
    };

    void prune() {
        std::erase_if(slots_, [](const auto& slot) { return !slot->state.connected; });
    }

    std::vector<std::shared_ptr<Slot>> slots_;
};

} // namespace passerelle
