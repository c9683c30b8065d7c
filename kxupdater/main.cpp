// The updater program: waits for the main program to exit, runs the update commands, starts
// the main program again. Everything it does comes from its command line.
#include <string>
#include <vector>

#include "update/kxupdaterun.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> items(argv, argv + argc);
    return kxupdater::kxRunUpdater(items);
}
