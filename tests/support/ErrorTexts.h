// The texts on error chains, for tests that check what was posted.
#ifndef MORLOX_TESTS_SUPPORT_ERRORTEXTS_H
#define MORLOX_TESTS_SUPPORT_ERRORTEXTS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtStr.h"

using Messages = std::vector<std::string>;

// A text as it stands, "<null>" for the null text.
inline std::string Text(const ZtStr& s)
{
    return s.isNull() ? "<null>" : std::string(s.cStr(), size_t(s.length()));
}

// The texts of a chain, newest first; every record must be an error.
inline Messages TextsOf(const ZtError& chain)
{
    Messages out;
    for (const ZtErrorRecord* r = chain.newest(); r; r = r->next()) {
        EXPECT_TRUE(r->isError());
        ZtStr t = r->text();
        out.emplace_back(t.cStr(), size_t(t.length()));
    }
    return out;
}

// The texts of the process-wide chain, newest first; the chain is emptied.
inline Messages TakeTextsNewestFirst()
{
    Messages texts;
    for (const ZtErrorRecord* r = ztErrors.newest(); r; r = r->next())
        texts.push_back(r->text().cStr());
    ztErrors.clear();
    return texts;
}

// The texts of the process-wide chain in the order they were posted; the
// chain is emptied.
inline Messages TakeTextsOldestFirst()
{
    Messages texts = TakeTextsNewestFirst();
    return Messages(texts.rbegin(), texts.rend());
}

// The newest text of the process-wide chain when it is an error, else empty.
inline std::string NewestError()
{
    return ztErrors.errorPending() ? std::string(ztErrors.newest()->text().cStr()) : std::string();
}

#endif
