// Guards the recognition of model-data files: the magic line, the version
// line and the messages of each way a header can be wrong, for plain and
// compressed files.

#include "modelfiles/ZaModelDataReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/ZtError.h"

namespace {

// Headers reach the checker as string streams, and the file-level version reader as a plain file
// and its gzip copy. A rejected header is judged by the newest record in the global ztErrors,
// which NewestText returns as a string, empty when there is no record. Since that list outlives a
// single check, it is cleared before each table case and before the file checks; otherwise an
// older message could pass for a new one.
std::string NewestText()
{
    return ztErrors.newest() ? std::string(ztErrors.newest()->text().cStr()) : std::string();
}

TEST(ModelDataHeader, AcceptsOnlyVersionTwo)
{
    // The magic is right, but 22 characters plus 80 spaces make a line of 102, and the expected
    // message is the one for an empty stream. The string is static, so the pointer kept in the
    // table stays valid.
    static const std::string kLongFirstLine = "Orv Graphic Model File" + std::string(80, ' ') + "\nv2.00\n";
    struct Case {
        const char* name;
        const char* text;
        bool valid;
        float version;
        const char* message;
    };
    const Case cases[] = {
        {"the written form", "Orv Graphic Model File\nv2.00\n", true, 2.0f, ""},
        {"magic with more on its line", "Orv Graphic Model File (text)\nv2.0\n", true, 2.0f, ""},
        {"version on the magic line", "Orv Graphic Model File v2.00\n", false, 0,
         "Unable to read version identifier."},
        {"blank lines before the version", "Orv Graphic Model File\n\n  v2.0\n", true, 2.0f, ""},
        {"a fraction above two", "Orv Graphic Model File\nv2.5\n", false, 0,
         "Unsupported datafile version 2.50. Application supports version 2.00."},
        {"above two", "Orv Graphic Model File\nv2.01\n", false, 0,
         "Unsupported datafile version 2.01. Application supports version 2.00."},
        {"older", "Orv Graphic Model File\nv1.30\n", false, 0,
         "Unsupported datafile version 1.30. Application supports version 2.00."},
        {"other magic", "Orv Graphic Mapping File\nv1.0\n", false, 0, "Invalid datafile type."},
        {"short magic", "Orv Graphic\nv2.00\n", false, 0, "Invalid datafile type."},
        {"no v", "Orv Graphic Model File\n2.00\n", false, 0, "Version identifier not found."},
        {"no number", "Orv Graphic Model File\nvx\n", false, 0, "Unable to read datafile version number."},
        {"nothing after the magic", "Orv Graphic Model File\n", false, 0, "Unable to read version identifier."},
        {"empty", "", false, 0, "Unable to read from file."},
        {"first line too long", kLongFirstLine.c_str(), false, 0, "Unable to read from file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ztErrors.clear();
        std::istringstream in(c.text);
        // No header yields -1, so this value shows that a rejected header leaves the output alone,
        // even when its number was readable, as in v2.50.
        float version = -1.0f;
        EXPECT_EQ(ZaCheckModelDataHeader(in, &version), c.valid);
        EXPECT_EQ(NewestText(), c.message);
        if (c.valid)
            EXPECT_EQ(version, c.version);
        else
            EXPECT_EQ(version, -1.0f);
    }
    ztErrors.clear();
}

TEST(ModelDataHeader, TheRestOfTheVersionLineStaysInTheStream)
{
    std::istringstream in("Orv Graphic Model File\nv2.00 trailing\nBODY {\n");
    // A null version pointer is allowed. Reading stops right after the number, so the blank before
    // "trailing" is still in the stream.
    ASSERT_TRUE(ZaCheckModelDataHeader(in, nullptr));
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, " trailing");
}

TEST(ModelDataHeader, NamedFilesPlainAndCompressed)
{
    // mkdtemp writes the final name into this buffer, so it must be a writable array.
    char dir[] = "/tmp/mdheaderXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string plain = std::string(dir) + "/m.mdl";
    const std::string packed = std::string(dir) + "/m.mdl.gz";
    std::string body = "Orv Graphic Model File\nv2.00\n";
    for (int i = 0; i < 2000; ++i)
        body += "COMMENT: a line that makes the compressed file longer than one pipe buffer\n";
    // The temporary stream is flushed and closed at the end of this statement, before gzip reads
    // the file.
    std::ofstream(plain) << body;
    ASSERT_EQ(std::system(("gzip -c '" + plain + "' > '" + packed + "'").c_str()), 0);

    float version = 0.0f;
    ztErrors.clear();
    EXPECT_TRUE(ZaModelDataFileVersion(plain.c_str(), &version));
    EXPECT_EQ(version, 2.0f);
    // Reset so that the 2.0 expected below must come from the compressed file.
    version = 0.0f;
    EXPECT_TRUE(ZaModelDataFileVersion(packed.c_str(), &version));
    EXPECT_EQ(version, 2.0f);
    EXPECT_FALSE(ztErrors.hasRecords());
    EXPECT_FALSE(ZaModelDataFileVersion((std::string(dir) + "/missing.mdl").c_str(), &version));
    ztErrors.clear();
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

}  // namespace
