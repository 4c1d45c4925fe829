// Whole files as text, for tests that compare what was written.
#ifndef MORLOX_TESTS_SUPPORT_FILETEXT_H
#define MORLOX_TESTS_SUPPORT_FILETEXT_H

#include <fstream>
#include <sstream>
#include <string>

// The bytes of the file; empty when it cannot be read.
inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

#endif
