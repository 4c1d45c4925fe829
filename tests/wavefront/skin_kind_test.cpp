// Guards how a skin file's kind is told: a model-data header makes it model
// data, anything else is taken as OBJ, and the probe leaves the error chain
// exactly as it found it.

#include "wavefront/ZaImportSkin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/ZtError.h"

TEST(SkinKind, ModelDataHeaderDecidesAndTheChainIsKept)
{
    char dir[] = "/tmp/skinkindXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string mdl = std::string(dir) + "/face.mdl";
    const std::string obj = std::string(dir) + "/face.obj";
    std::ofstream(mdl) << "Orv Graphic Model File\nv2.00\n";
    std::ofstream(obj) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

    ztErrors.clear();
    ZtPostWarning("an older warning");
    ZtPostError("an older error");
    EXPECT_TRUE(ZaIsModelDataFile(ZtStr(mdl.c_str())));
    EXPECT_FALSE(ZaIsModelDataFile(ZtStr(obj.c_str())));
    EXPECT_FALSE(ZaIsModelDataFile(ZtStr((std::string(dir) + "/missing").c_str())));
    EXPECT_FALSE(ZaIsModelDataFile(ZtStr()));

    ASSERT_TRUE(ztErrors.errorPending());
    EXPECT_STREQ(ztErrors.newest()->text().cStr(), "an older error");
    ASSERT_TRUE(ztErrors.newest()->hasNext());
    EXPECT_STREQ(ztErrors.newest()->next()->text().cStr(), "an older warning");
    EXPECT_FALSE(ztErrors.newest()->next()->hasNext());
    ztErrors.clear();
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}
