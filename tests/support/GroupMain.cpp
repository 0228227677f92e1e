// main() of a program that holds the Qt Test classes of one tests/ folder:
// `<program> <TestClass> [Qt Test arguments...]` runs that class as its own
// program would have, in a process of its own for each CTest entry.
#include "RegisteredTest.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

void listTests(const char* program)
{
    std::fprintf(stderr, "Usage: %s <test class> [Qt Test arguments...]\nTest classes:\n", program);
    for (const RegisteredTest* test = RegisteredTest::first(); test; test = test->next())
        std::fprintf(stderr, "  %s\n", test->name());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        listTests(argv[0]);
        return 2;
    }
    const RegisteredTest* found = nullptr;
    for (const RegisteredTest* test = RegisteredTest::first(); test && !found; test = test->next()) {
        if (std::strcmp(test->name(), argv[1]) == 0)
            found = test;
    }
    if (!found) {
        std::fprintf(stderr, "%s: no test class named \"%s\"\n", argv[0], argv[1]);
        listTests(argv[0]);
        return 2;
    }
    // The class sees the command line its own program had, and the
    // application name it had (derived from that program's file name), which
    // keeps the per-application folders of parallel tests apart.
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[1]));
    for (int i = 1; i < argc; ++i)
        argv[i] = argv[i + 1];
    return found->run(argc - 1, argv);
}
