// Options of the leak checker for every test program.
//
// The drawing tests load the system's software GL driver, whose libraries come and go with their
// own thread-local storage. When the leak checker stops the program at exit it walks each
// thread's dynamically allocated thread-local blocks as it recorded them, and an entry left by an
// unloaded library points at memory that is gone: the checker itself then crashes and the test
// fails although it passed. Not following those blocks keeps the check of our own allocations
// and leaves out only memory that the loaded libraries keep per thread.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_options() {
    return "intercept_tls_get_addr=0";
}
