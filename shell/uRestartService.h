#pragma once
// Starts the program's own file again (after an import or a repair), without a
// shell and without arguments. Tests put a starter of their own in its place.
#include <functional>

namespace corvane {

class RestartService {
public:
    using Starter = std::function<bool()>;
    // Empty: the real start of the program's file.
    static void SetStarter(Starter starter);
    static bool StartProgramAgain();
};

// Ends the program (CloseMainWindow runs the whole shut-down without the exit
// question), then starts it again when Restart: the end of a repair or of an
// import that changed the equipment.
void EndProgramAfterRepair(bool Restart, const std::function<void()>& CloseMainWindow);

} // namespace corvane
