// The updater program: waits for the main program to exit, runs the update steps, restarts it.
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [command...]\n", argv[0]);
        return 1;
    }
    return 0;
}
