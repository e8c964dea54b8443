#pragma once
#include <cstdint>

#include "ports/OperationFeedback.h"

namespace dw::test {

// A clock for OperationFeedback that the test drives. Every reading moves it on
// by step milliseconds, so that with the default step every pump turns however
// fast the work runs; with a step of 0 it moves only by advance().
class SteppingClock {
public:
    explicit SteppingClock(std::uint64_t step = 1000, std::uint64_t start = 0)
        : now_(start), step_(step) {}
    SteppingClock(const SteppingClock&) = delete;
    SteppingClock& operator=(const SteppingClock&) = delete;

    // Makes this the feedback's clock; it must live as long as the feedback reads it.
    void attach(OperationFeedback& feedback) {
        feedback.setClock([this] { return now_ += step_; });
    }
    void advance(std::uint64_t ms) { now_ += ms; }

private:
    std::uint64_t now_;
    std::uint64_t step_;
};

}  // namespace dw::test
