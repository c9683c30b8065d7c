// The HTML renderer program: started by the main program with "-appid=<id>" and
// "-tokenfd=<descriptor>"; serves its requests until a quit request or until the client is gone.
#include <csignal>
#include <cstdlib>

#include <wx/app.h>

int main(int argc, char** argv)
{
    // Accelerated compositing needs GL, which virtual and remote displays often lack; the
    // renderer only ever takes snapshots.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    // A display that goes away must end the program through the toolkit's error path, which
    // cleans up, not through a write to a closed connection.
    std::signal(SIGPIPE, SIG_IGN);
    return wxEntry(argc, argv);
}
