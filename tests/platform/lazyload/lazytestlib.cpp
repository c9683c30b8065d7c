// A library the loader tests bind on first use: functions that show whether every argument
// arrived, and an object of data.
#include <cstdarg>

extern "C" {

__attribute__((visibility("default"))) int kxLazyTestValue = 42;

// Seven integers (the seventh on the stack) and nine doubles (the ninth on the stack), each
// weighed by its place, so a lost or swapped argument changes the sum.
__attribute__((visibility("default"))) double kxLazyTestEverything(long a, long b, long c, long d, long e, long f,
                                                                   long g, double x0, double x1, double x2,
                                                                   double x3, double x4, double x5, double x6,
                                                                   double x7, double x8)
{
    const long ints[] = {a, b, c, d, e, f, g};
    const double reals[] = {x0, x1, x2, x3, x4, x5, x6, x7, x8};
    double sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += double(ints[i]) * (i + 1);
    for (int i = 0; i < 9; ++i)
        sum += reals[i] * (i + 11);
    return sum;
}

// A variadic call passes the count of vector registers it used in %al.
__attribute__((visibility("default"))) double kxLazyTestSum(int count, ...)
{
    va_list args;
    va_start(args, count);
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += va_arg(args, double);
    va_end(args);
    return sum;
}

__attribute__((visibility("default"))) long kxLazyTestSquare(long value)
{
    return value * value;
}

__attribute__((visibility("default"))) long kxLazyTestCube(long value)
{
    return value * value * value;
}
__attribute__((visibility("default"))) long kxLazyTestHalf(long n)
{
    return n / 2;
}

}
