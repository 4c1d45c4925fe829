#ifndef ZA_TOOL_RUN_H
#define ZA_TOOL_RUN_H

// One whole run of morlox: the command line, the model generation, the
// mapping of the slider bodies, the model file and its ".dof" file beside
// it. The result is the exit status: 0, or 1 after the usage text or any
// reported error. "-v" alone, a refused option value and a failed texture
// match end the process with status 1 instead of returning.
//
// Only "Generating model." goes to standard output; progress, usage, the
// banner and the reports of the error chain go to standard error.

int ZaRunTool(int argc, const char* const* argv);

#endif
