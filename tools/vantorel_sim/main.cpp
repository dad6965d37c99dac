/*
 * Passes the arguments to Run, whose result becomes the exit status.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "sim_runner.h"

int main(int argc, char** argv) {
    // Skips the program name; argc 0 gives an empty list.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return vt::sim_tool::Run(args, std::cout, std::cerr);
}
