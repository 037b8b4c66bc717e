// The sender program's start: the application object over the display, or, without a display,
// with its messages written to standard output (each answered with its default button).
#pragma once

// Runs the program with its command line; the exit code.
int RunSenderProgram(int argc, char** argv);
