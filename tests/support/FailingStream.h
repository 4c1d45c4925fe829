// A stream buffer that fails part-way, for tests of what a writer does when
// its stream fails.
#ifndef MORLOX_TESTS_SUPPORT_FAILINGSTREAM_H
#define MORLOX_TESTS_SUPPORT_FAILINGSTREAM_H

#include <cstddef>
#include <streambuf>
#include <string>

// Takes a given number of characters (kept in text), then refuses every
// further one.
class LimitedBuf : public std::streambuf {
  public:
    explicit LimitedBuf(size_t limit) : limit_(limit) {}
    std::string text;

  protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (text.size() >= limit_)
            return traits_type::eof();
        text.push_back(traits_type::to_char_type(c));
        return c;
    }

  private:
    size_t limit_;
};

#endif
