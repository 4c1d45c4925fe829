// What a model element writes, for tests that compare it with a fixture.
#ifndef MORLOX_TESTS_SUPPORT_WRITTEN_H
#define MORLOX_TESTS_SUPPORT_WRITTEN_H

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// The text element.write() puts on a fresh stream; the write must succeed.
template <class T>
std::string Written(const T& element)
{
    std::ostringstream out;
    EXPECT_TRUE(element.write(out));
    return out.str();
}

#endif
