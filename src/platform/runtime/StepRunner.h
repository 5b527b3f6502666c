#pragma once

#include "VbError.h"

#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>

namespace vb {

// Answers of an error handler that the runner understands; any other answer leaves the procedure.
constexpr int kAnswerRetry = 4;   // run the failed step again
constexpr int kAnswerIgnore = 5;  // go on with the next step

// A procedure's error handler: shows/logs the error and returns the user's answer.
using ErrorHandler = std::function<int(const VbError&)>;

// "On Error Resume Next": every failing step is skipped.
inline int ResumeNext(const VbError&) {
    return kAnswerIgnore;
}

// A step may end the procedure normally, like Exit Sub in the middle of a trapped procedure.
enum class Flow { Next, Exit };

// One step of a trapped procedure: any callable returning void or Flow.
class Step {
public:
    template <class F>
    requires std::invocable<F&> Step(
        F f) {  // NOLINT(google-explicit-constructor): steps are written as bare lambdas
        if constexpr (std::is_same_v<std::invoke_result_t<F&>, Flow>) {
            fn_ = std::move(f);
        } else {
            fn_ = [f = std::move(f)]() mutable {
                f();
                return Flow::Next;
            };
        }
    }
    Flow operator()() const { return fn_(); }

private:
    std::function<Flow()> fn_;
};

// A step borrowed for one run: the callable is called where it lies, never copied. Steps are
// written as lambdas in the call that runs them, which outlive that call.
class StepRef {
public:
    template <class F>
    requires(std::invocable<F&> && !std::is_same_v<std::remove_cvref_t<F>, StepRef>)
        StepRef(F&& f)  // NOLINT(google-explicit-constructor): steps are written as bare lambdas
        : obj_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_(&Call<std::remove_reference_t<F>>) {}
    Flow operator()() const { return call_(obj_); }

private:
    template <class F>
    static Flow Call(void* o) {
        F& f = *static_cast<F*>(o);
        if constexpr (std::is_same_v<std::invoke_result_t<F&>, Flow>) {
            return f();
        } else {
            f();
            return Flow::Next;
        }
    }
    void* obj_;
    Flow (*call_)(void*);
};

// Bound on the retries of one failing step; beyond it the procedure is left as on any other answer.
struct RetryLimit {
    int max = -1;  // -1: unbounded, as VB's Resume
};

// Runs the steps of a trapped procedure in order. On an error the handler decides:
// 4 repeats the failed step, 5 goes on with the next one, anything else leaves.
// Returns false when the procedure was left because of an error, true otherwise
// (all steps ran, or a step returned Flow::Exit).
bool RunSteps(std::initializer_list<StepRef> steps, const ErrorHandler& handler, RetryLimit limit = {});

// The same rules for steps that are not known up front (loops, steps chosen by conditions):
//
//     Steps s(handler);
//     if (!s([&] { ... })) return result;
//     for (...) if (!s([&] { ... })) return result;
//
// Each call runs one step and returns whether the procedure goes on. Once it has been left
// (an error answered with "leave", or a step returning Flow::Exit), later calls run nothing.
class Steps {
public:
    explicit Steps(ErrorHandler handler, RetryLimit limit = {});

    bool operator()(StepRef step);

    bool left() const { return left_; }
    bool failed() const { return failed_; }  // left because of an error
    // The last error raised by a step (also when it was retried or ignored), like Err after Resume Next.
    const std::optional<VbError>& lastError() const { return lastError_; }

private:
    ErrorHandler handler_;
    RetryLimit limit_;
    bool left_ = false;
    bool failed_ = false;
    std::optional<VbError> lastError_;
};

// The error a step's exception stands for: VbError as is, other std::exceptions as
// error 7 (out of memory) or 51 (internal error) carrying their text.
VbError ToVbError(const std::exception& e);

}  // namespace vb
