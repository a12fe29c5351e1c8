#pragma once

// The child side of the kill tests (support/KillHarness.h): a program that
// writes without pause until the test kills it. The moment each write's
// call has returned, the child acknowledges it on standard output with one
// line, "K step" or "K step value" (K one letter naming the write), written
// in one piece so that a kill never leaves half of it. Whatever goes wrong
// goes to standard error, where the test looks for it: "failed: ..." (and
// the child ends) or "dialog: ..." for any message box, which is answered
// with its default button.

#include "platform/MessageDialog.h"

#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

namespace KillChild {

namespace Detail {

// Ends the child with the code at once: what it printed is flushed, and no
// static object is destroyed. exit() would destroy the static menu bar while
// the application object on main's stack still exists, which crashes: the
// test would see a signal instead of the code.
[[noreturn]] inline void End(int code)
{
    std::fflush(nullptr);
    ::_exit(code);
}

inline void WriteLine(const char* line, int length)
{
    if (length <= 0 || ::write(STDOUT_FILENO, line, std::size_t(length)) != length)
        End(5);
}

} // namespace Detail

// One acknowledged write.
inline void Acknowledge(char kind, qint64 step)
{
    char line[48];
    Detail::WriteLine(line, std::snprintf(line, sizeof line, "%c %lld\n", kind, static_cast<long long>(step)));
}

// One acknowledged write that carries a number the test checks.
inline void Acknowledge(char kind, qint64 step, qint64 value)
{
    char line[64];
    Detail::WriteLine(line, std::snprintf(line, sizeof line, "%c %lld %lld\n", kind, static_cast<long long>(step),
                                          static_cast<long long>(value)));
}

// A write or a step that did not do what it must: said, and the child ends
// (the test then sees an exit instead of its kill).
[[noreturn]] inline void Fail(const char* what, qint64 step)
{
    std::fprintf(stderr, "failed: %s at step %lld\n", what, static_cast<long long>(step));
    Detail::End(4);
}

// Every message box is printed to standard error and answered with its
// default button.
inline void AnswerDialogsOnStandardError()
{
    Platform::SetMessageAnswerer([](QWidget*, const Platform::MessageDialog& dialog) {
        std::fprintf(stderr, "dialog: %s | %s\n", qPrintable(dialog.message), qPrintable(dialog.explanation));
        return Platform::MessageAnswer::Action;
    });
}

} // namespace KillChild
