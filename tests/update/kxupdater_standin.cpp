// Stands in for the main program in updater tests: notes each start in the file
// KXTEST_STANDIN_LOG names, then stays up for the seconds of argument 1 (none: it ends).
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (const char* log = std::getenv("KXTEST_STANDIN_LOG"))
        std::ofstream(log, std::ios::app) << "started " << ::getpid() << " session " << ::getsid(0) << "\n";
    if (argc > 1)
        std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[1])));
    return 0;
}
