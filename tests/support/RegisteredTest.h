#pragma once

// One Qt Test class in a program that holds the tests of a whole folder. Each
// test file registers, at static initialisation, the main() it would have had
// as a program of its own; the program's main() (GroupMain.cpp) runs the one
// named on the command line.
class RegisteredTest
{
public:
    using Run = int (*)(int argc, char** argv);

    // `name` and `run` must live as long as the program: a literal and a function.
    RegisteredTest(const char* name, Run run) noexcept
        : m_name(name), m_run(run), m_next(s_first)
    {
        s_first = this;
    }
    RegisteredTest(const RegisteredTest&) = delete;
    RegisteredTest& operator=(const RegisteredTest&) = delete;

    static const RegisteredTest* first() { return s_first; }
    const RegisteredTest* next() const { return m_next; }
    const char* name() const { return m_name; }
    int run(int argc, char** argv) const { return m_run(argc, argv); }

private:
    const char* m_name;
    Run m_run;
    const RegisteredTest* m_next;
    // Constant-initialised, so it is null before any registration runs.
    static inline const RegisteredTest* s_first = nullptr;
};
