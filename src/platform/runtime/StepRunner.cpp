/*
 * Runs a procedure's steps in order under VB-style error handling. RunOne turns a standard
 * exception into a VbError and lets the handler's answer decide between retrying, ignoring and
 * leaving. RunSteps applies it to a whole list, while Steps takes one step per call and remembers
 * having left.
 */
#include "StepRunner.h"

#include <new>

namespace vb {

namespace {

enum class Outcome { Done, Exit, Ignored, Leave };

// Runs one step until it succeeds, is ignored or makes the procedure leave.
Outcome RunOne(StepRef step, const ErrorHandler& handler, RetryLimit limit,
               std::optional<VbError>& lastError) {
    int retries = 0;
    for (;;) {
        std::optional<VbError> error;
        try {
            return step() == Flow::Exit ? Outcome::Exit : Outcome::Done;
        } catch (const VbError& e) {
            error = e;
        } catch (const std::exception& e) {
            error = ToVbError(e);
        }
        lastError = *error;
        // Called outside the try block, so an exception thrown by the handler itself reaches the
        // caller.
        const int answer = handler ? handler(*error) : 0;
        if (answer == kAnswerIgnore) return Outcome::Ignored;
        if (answer != kAnswerRetry) return Outcome::Leave;
        // The first run is not a retry: a max of 2 allows three runs, and a negative max sets no
        // limit.
        if (limit.max >= 0 && retries >= limit.max) return Outcome::Leave;
        ++retries;
    }
}

}  // namespace

VbError ToVbError(const std::exception& e) {
    if (const auto* vbe = dynamic_cast<const VbError*>(&e)) return *vbe;
    const long number = dynamic_cast<const std::bad_alloc*>(&e) ? err::OutOfMemory : 51;
    return VbError(number, QString::fromLocal8Bit(e.what()));
}

bool RunSteps(std::initializer_list<StepRef> steps, const ErrorHandler& handler, RetryLimit limit) {
    std::optional<VbError> lastError;
    for (const StepRef step : steps) {
        switch (RunOne(step, handler, limit, lastError)) {
            case Outcome::Done:
            case Outcome::Ignored:
                break;
            case Outcome::Exit:
                // A step that asks to exit ends the run early but counts as success.
                return true;
            case Outcome::Leave:
                return false;
        }
    }
    return true;
}

Steps::Steps(ErrorHandler handler, RetryLimit limit) : handler_(std::move(handler)), limit_(limit) {}

bool Steps::operator()(StepRef step) {
    // Once the procedure has left, later steps are not run.
    if (left_) return false;
    switch (RunOne(step, handler_, limit_, lastError_)) {
        case Outcome::Done:
        case Outcome::Ignored:
            return true;
        case Outcome::Exit:
            left_ = true;
            return false;
        case Outcome::Leave:
            // failed_ tells leaving on an error from a requested exit, which sets left_ alone.
            left_ = failed_ = true;
            return false;
    }
    return false;
}

}  // namespace vb
