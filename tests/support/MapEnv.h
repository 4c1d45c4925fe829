// An environment held in a map, for tests of code that reads variables
// through ZtAbstractEnv without touching the process's own environment.
#ifndef MORLOX_TESTS_SUPPORT_MAPENV_H
#define MORLOX_TESTS_SUPPORT_MAPENV_H

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>

#include "foundation/ZtEnv.h"

class MapEnv : public ZtAbstractEnv {
  public:
    MapEnv() = default;
    MapEnv(std::initializer_list<std::pair<const std::string, std::string>> initial) : values(initial) {}

    // A malloc'd copy the caller frees; null when the variable is unset.
    char* get(const char* name) const override
    {
        auto it = values.find(name);
        return it == values.end() ? nullptr : strdup(it->second.c_str());
    }
    void set(const char* name, const char* value) override { values[name] = value; }

    std::map<std::string, std::string> values;
};

#endif
