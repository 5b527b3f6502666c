#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang) into build-sanitize/
# ($VQ_SANITIZE_DIR picks another folder) and runs the whole test suite there: a finding stops the
# test that met it, which then fails. Slow, so not part of CI. VQ_JOBS caps the parallel jobs
# (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# clang and its sanitizer runtimes besides what the plain build needs.
"$root/scripts/install-deps.sh" clang libclang-rt-dev

build=${VQ_SANITIZE_DIR:-$root/build-sanitize}
jobs=${VQ_JOBS:-$(nproc)}
mkdir -p "$build"
log="$build/build.log"
# Warnings are the plain build's business (gcc); benchmarks are not run here.
if ! { CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DVQ_SANITIZE=ON -DVQ_WERROR=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON && cmake --build "$build" -j"$jobs"; } >"$log" 2>&1; then
  grep -E 'error' "$log" | head -60 >&2 || true
  tail -30 "$log" >&2
  echo "sanitize: build failed; full log: $log" >&2
  exit 1
fi

# Every finding is fatal to its test; leaks are reported too. Whole allocation stacks (slower) let the
# suppressions recognise leaks inside libraries built without frame pointers.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize-lsan.supp:print_suppressions=0"
log="$build/ctest.log"
if ctest --test-dir "$build" -j"$jobs" --output-on-failure --timeout 900 >"$log" 2>&1; then
  grep -E 'tests passed|Total Test time' "$log"
else
  grep -vE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$log" | tail -300
  echo "sanitize: findings or failures; full log: $log" >&2
  exit 1
fi
