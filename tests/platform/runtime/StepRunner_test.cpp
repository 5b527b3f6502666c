/*
 * Checks the runner that executes a procedure as a list of steps and asks a handler what to do
 * when one raises an error. The handler's answer decides the path: 4 repeats the step, 5 goes on
 * with the next one, and other answers leave the procedure. RunSteps takes the whole list and
 * returns whether it ended normally; a Steps object runs one step per call, so loops can use it.
 * The last tests cover End, which must pass through trapped steps and write out open files.
 */
#include "StepRunner.h"
#include "End.h"
#include "Files.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using vb::RunSteps;
using vb::VbError;

namespace {

// A handler that records the errors it sees and answers from a script (last answer repeats).
struct ScriptedHandler {
    // Must hold at least one answer: with an empty list the index below would wrap around.
    std::vector<int> answers;
    std::vector<long> seen;
    int operator()(const VbError& e) {
        seen.push_back(e.Number);
        // With answers {4, 4, 5} the third error uses index 2, and so does each later one.
        const size_t i = std::min(seen.size(), answers.size()) - 1;
        return answers[i];
    }
};

}  // namespace

// Step 2 fails twice and is retried twice, so it appears three times in ran. Step 3 fails once,
// gets answer 5, and step 4 still runs.
TEST(StepRunner, RetryRepeatsTheFailedStepAndIgnoreGoesOn) {
    std::vector<int> ran;
    int failuresLeft = 2;
    // Passed by std::ref below, so the errors are recorded in this object and can be read after
    // the run.
    ScriptedHandler h{{4, 4, 5}, {}};
    const bool completed = RunSteps({
                                        [&] { ran.push_back(1); },
                                        [&] {
                                            ran.push_back(2);
                                            // The counter goes 2, 1, 0: the first two runs raise
                                            // and the third passes.
                                            if (failuresLeft-- > 0) vb::Raise(3704);
                                        },
                                        [&] {
                                            ran.push_back(3);
                                            vb::Raise(13);
                                        },
                                        [&] { ran.push_back(4); },
                                    },
                                    std::ref(h));
    EXPECT_TRUE(completed);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 2, 2, 3, 4}));
    EXPECT_EQ(h.seen, (std::vector<long>{3704, 3704, 13}));
}

TEST(StepRunner, AnyOtherAnswerLeavesTheProcedure) {
    // The list leaves out 4 and 5, the two answers that keep the procedure going.
    for (int answer : {0, 1, 2, 3, 6, 7, -1}) {
        std::vector<int> ran;
        const bool completed =
            RunSteps({[&] { ran.push_back(1); }, [&] { vb::Raise(5); }, [&] { ran.push_back(3); }},
                     [&](const VbError&) { return answer; });
        EXPECT_FALSE(completed) << answer;
        EXPECT_EQ(ran, std::vector<int>{1}) << answer;
    }
}

// A standard exception arrives as error 51 with its what() text as the description, while
// bad_alloc becomes 7. Since the handler answers ignore, the second step runs and both are seen.
TEST(StepRunner, OtherExceptionsReachTheHandlerAsVbErrors) {
    std::vector<VbError> seen;
    auto record = [&](const VbError& e) {
        seen.push_back(e);
        return vb::kAnswerIgnore;
    };
    RunSteps({[] { throw std::runtime_error("disco roto"); }, [] { throw std::bad_alloc(); }}, record);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Number, 51);
    EXPECT_EQ(seen[0].Description, QStringLiteral("disco roto"));
    EXPECT_EQ(seen[1].Number, 7);
}

// The handler keeps asking for a retry, so without the limit this would not end. Once two retries
// are used up, the procedure is left as if the handler had given up, and the next step does not
// run.
TEST(StepRunner, RetryLimitBoundsTheRetriesOfOneStep) {
    int attempts = 0;
    bool after = false;
    const bool completed = RunSteps(
        {[&] {
             ++attempts;
             vb::Raise(3709);
         },
         [&] { after = true; }},
        [](const VbError&) { return vb::kAnswerRetry; }, vb::RetryLimit{2});
    EXPECT_FALSE(completed);
    EXPECT_EQ(attempts, 3) << "the first run and two retries";
    EXPECT_FALSE(after);
}

// Exit skips the remaining steps but still counts as a normal end, so the result is true, unlike
// leaving after an error.
TEST(StepRunner, AStepMayExitTheProcedureNormally) {
    bool after = false;
    EXPECT_TRUE(RunSteps({[] { return vb::Flow::Exit; }, [&] { after = true; }}, vb::ResumeNext));
    EXPECT_FALSE(after);
}

// At i = 2 error 13 is ignored: the call returns true and the loop goes on, but the push after the
// raise is lost. At i = 4 error 9 gets answer 3, the call returns false and the loop breaks,
// leaving {1, 3}.
TEST(StepRunner, StepsObjectTrapsStepsInsideLoops) {
    vb::Steps s([](const VbError& e) { return e.Number == 13 ? vb::kAnswerIgnore : 3; });
    std::vector<int> done;
    for (int i = 1; i <= 5; ++i) {
        if (!s([&] {
                if (i == 2) vb::Raise(13);
                if (i == 4) vb::Raise(9);
                done.push_back(i);
            }))
            break;
    }
    EXPECT_EQ(done, (std::vector<int>{1, 3}));
    EXPECT_TRUE(s.left());
    EXPECT_TRUE(s.failed());
    // Fatal on purpose, since the next line dereferences the error.
    ASSERT_TRUE(s.lastError());
    EXPECT_EQ(s.lastError()->Number, 9);
    EXPECT_FALSE(s([&] { done.push_back(99); })) << "a left procedure runs nothing more";
    EXPECT_EQ(done.size(), 2u);
}

// A step runs where it was written: what it holds is neither copied nor moved, and a retried step
// sees what its last attempt left.
TEST(StepRunner, AStepRunsInPlaceAcrossRetries) {
    // A unique_ptr makes the lambda move-only, so a runner that copied its steps would not compile
    // here.
    auto dueno = std::make_unique<int>(0);
    int intentos = 0;
    const bool fin = vb::RunSteps({[p = std::move(dueno), &intentos]() mutable {
                                      // The count lives inside the step itself. It reaches 3 only
                                      // if each retry runs the same object, not a fresh one
                                      // starting at 0.
                                      ++*p;
                                      intentos = *p;
                                      if (*p < 3) vb::Raise(5);
                                  }},
                                  [](const VbError&) { return vb::kAnswerRetry; });
    EXPECT_TRUE(fin);
    EXPECT_EQ(intentos, 3);
    vb::Steps s(vb::ResumeNext);
    std::unique_ptr<int> propio = std::make_unique<int>(7);
    int visto = 0;
    EXPECT_TRUE(s([q = std::move(propio), &visto] { visto = *q; }));
    EXPECT_EQ(visto, 7);
}

// Under the trap End throws EndCalled instead of ending the process. The handler would answer
// ignore, so handled staying 0 shows that EndCalled does not pass through it.
TEST(End, ThrowsUnderTheTrapAndIsNeverSwallowedByTrappedSteps) {
    vb::ScopedEndTrap trap;
    int handled = 0;
    EXPECT_THROW(RunSteps({[] { vb::End(); }},
                          [&](const VbError&) {
                              ++handled;
                              return vb::kAnswerIgnore;
                          }),
                 vb::EndCalled);
    EXPECT_EQ(handled, 0);
}

TEST(End, FlushesOpenFilesBeforeEnding) {
    vqtest::TempFolder dir;
    vb::ScopedEndTrap trap;
    // Still open when the file is read back below, so the bytes on disk must come from End and not
    // from the destructor. "í" is written as the single byte ED.
    vb::SequentialFile log(dir.file("TVERR.LOG"), vb::FileMode::Append);
    log.Print(QStringLiteral("línea"));
    EXPECT_THROW(vb::End(), vb::EndCalled);
    QFile f(dir.file("TVERR.LOG"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("l\xEDnea\r\n"));
}
