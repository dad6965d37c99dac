#include <iostream>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "shell/startup.h"
#include "shell/static_objects.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The static objects are built before the program's steps and destroyed after them, in the
    // table's order, however the run ended.
    vt::StaticObjects& statics = vt::ProgramStaticObjects();
    // Files the data folder lacks are named on the terminal while the game log is off.
    vt::ReportFilesOnStandardError(true);
    statics.BuildAll();
    const int code = vt::RunProgram(args, std::cout, std::cerr);
    statics.DestroyAll();
    return code;
}
