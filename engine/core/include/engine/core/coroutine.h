#pragma once
// Timed routines on C++20 coroutines. A routine is a member function returning Coroutine; it is started with
// Component::StartCoroutine and suspends with co_await on a wait, or on another routine (which then runs to
// its end before the caller goes on).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

// Made with parentheses, `co_await WaitForSeconds(s)`: the constructors let compilers without
// parenthesised aggregate initialisation (clang before 16, which the browser build uses) take it too.
struct WaitForSeconds {
    constexpr WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    constexpr WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
struct NextFrame {};

class Coroutine;

namespace routine_detail {

enum class WaitKind : std::uint8_t { None, NextFrame, Scaled, Realtime };

// Shared by a routine and the routines it awaits: the scheduler resumes the innermost one.
struct RoutineState {
    std::coroutine_handle<> leaf;
    WaitKind kind = WaitKind::None;
    double wakeAt = 0.0;
    long long suspendedFrame = 0;
    bool done = false;
};

void recordWait(RoutineState& state, WaitKind kind, float seconds);

}  // namespace routine_detail

class Coroutine {
public:
    struct promise_type {
        routine_detail::RoutineState ownState;
        routine_detail::RoutineState* state = &ownState;
        std::coroutine_handle<> continuation;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation) {
                    p.state->leaf = p.continuation;
                    return p.continuation;
                }
                p.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct WaitAwaiter {
            routine_detail::RoutineState* state;
            routine_detail::WaitKind kind;
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const {
                routine_detail::recordWait(*state, kind, seconds);
            }
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(WaitForSeconds w) {
            return {state, routine_detail::WaitKind::Scaled, w.seconds};
        }
        WaitAwaiter await_transform(WaitForSecondsRealtime w) {
            return {state, routine_detail::WaitKind::Realtime, w.seconds};
        }
        WaitAwaiter await_transform(NextFrame) { return {state, routine_detail::WaitKind::NextFrame, 0.0f}; }
        // A null wait (the engine idiom `yield return null`) waits one frame.
        WaitAwaiter await_transform(std::nullptr_t) { return await_transform(NextFrame{}); }
        Coroutine&& await_transform(Coroutine&& child) { return std::move(child); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Coroutine() { destroy(); }

    // Awaiting another routine: it runs now, in the caller's place, until it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        promise_type& child = handle_.promise();
        child.state = parent.promise().state;
        child.continuation = parent;
        child.state->leaf = handle_;
        return handle_;
    }
    void await_resume() const noexcept {}

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    explicit Coroutine(Handle h) : handle_(h) {}
    void destroy() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// Identifies a started routine, for StopCoroutine.
struct CoroutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};
