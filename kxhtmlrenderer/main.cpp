// The HTML renderer program: started by the main program with "-appid=<id>".
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "-appid=", 7) == 0)
            return 0;
    return 1;
}
