#include <cstdio>

// Options of the sanitizers for every test program.
//
// The leak checker: the drawing tests load the system's software GL driver, whose libraries come and go with their
// own thread-local storage. When the leak checker stops the program at exit it walks each
// thread's dynamically allocated thread-local blocks as it recorded them, and an entry left by an
// unloaded library points at memory that is gone: the checker itself then crashes and the test
// fails although it passed. Not following those blocks keeps the check of our own allocations
// and leaves out only memory that the loaded libraries keep per thread.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_options() {
    return "intercept_tls_get_addr=0";
}

// A sanitizer's report ends the program at once, without flushing what the test program printed:
// with its output going to a file or a pipe, the log would stop up to a few dozen tests before
// the one that failed. The test programs' output is written line by line instead, so the last line
// names the test that ran, and the report comes with its stack.
extern "C" __attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

namespace {
const bool kLineBuffered = [] {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return true;
}();
}  // namespace
