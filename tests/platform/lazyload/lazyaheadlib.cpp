// The libraries the loader tests load ahead of a first call, one of them named as the
// toolkit's are.
extern "C" __attribute__((visibility("default"))) long kxLazyTestTwice(long n)
{
    return 2 * n;
}
