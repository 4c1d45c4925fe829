// Whole files as text, for tests that compare what was written.
#ifndef MORLOX_TESTS_SUPPORT_FILETEXT_H
#define MORLOX_TESTS_SUPPORT_FILETEXT_H

#include <gtest/gtest.h>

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

#ifdef MORLOX_TEST_DATA
// A fixture file under the test data directory, by its path there; a fixture
// that cannot be opened fails the test.
inline std::string FixtureText(const std::string& relativePath)
{
    std::ifstream in(std::string(MORLOX_TEST_DATA) + "/" + relativePath, std::ios::binary);
    EXPECT_TRUE(in) << relativePath;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
#endif

#endif
