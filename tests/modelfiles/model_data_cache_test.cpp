// The model-data cache: a stored copy is handed out only while the file's
// stamp is the one recorded, a stale entry is dropped, a file without a
// stamp is refused with its message, the current cache is used only when
// one is set, and the default cache stamps by modification time.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "modelfiles/ZaModelDataCache.h"
#include "tests/support/TempDir.h"

namespace {

// Stamps come from a table the test edits; a name without an entry has
// none.
class TableCache : public ZaModelDataCache {
  public:
    ~TableCache() override { ++*destroyed; }
    ZtNullable<int64_t> fileStamp(const char* name) override
    {
        ZtNullable<int64_t> stamp;
        auto found = stamps.find(name);
        if (found != stamps.end()) stamp.set(found->second);
        return stamp;
    }
    void stored(const char* name) override { storedNames += std::string(name) + " "; }

    std::map<std::string, int64_t> stamps;
    std::string storedNames;
    int* destroyed = &ownCount;
    int ownCount = 0;
};

ZaModelData MakeModel(const char* bodyName)
{
    ZaModelData md;
    ZaMDBody body;
    body.name = bodyName;
    body.parentName = "GLOBAL";
    md.addBody(body);
    return md;
}

TEST(ModelDataCacheTest, CopyIsHandedOutWhileTheStampHolds)
{
    TableCache cache;
    cache.stamps["a.mdl"] = 10;
    ZaModelData md = MakeModel("a");
    EXPECT_EQ(cache.find("a.mdl"), nullptr);
    cache.store("a.mdl", md);
    EXPECT_EQ(cache.storedNames, "a.mdl ");
    md.bodies[0]->name = "changed";

    ZaModelData* found = cache.find("a.mdl");
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->bodies.count(), 1);
    EXPECT_STREQ(found->bodies[0]->name.cStr(), "a");
    EXPECT_NE(found->bodies[0], md.bodies[0]);
    EXPECT_EQ(cache.find("a.mdl"), found);

    // Storing again replaces the copy.
    cache.store("a.mdl", md);
    EXPECT_STREQ(cache.find("a.mdl")->bodies[0]->name.cStr(), "changed");
    EXPECT_EQ(cache.entryCount(), 1);

    // A changed stamp, and a file gone, both drop the entry.
    cache.stamps["a.mdl"] = 11;
    EXPECT_EQ(cache.find("a.mdl"), nullptr);
    EXPECT_EQ(cache.entryCount(), 0);
    cache.store("a.mdl", md);
    cache.stamps.erase("a.mdl");
    EXPECT_EQ(cache.find("a.mdl"), nullptr);
    EXPECT_EQ(cache.entryCount(), 0);

    cache.stamps["b.mdl"] = 1;
    cache.store("b.mdl", md);
    cache.clear();
    EXPECT_EQ(cache.find("b.mdl"), nullptr);
}

TEST(ModelDataCacheTest, AFileWithoutStampIsRefusedWithItsMessage)
{
    TableCache cache;
    testing::internal::CaptureStderr();
    cache.store("gone %s.mdl", MakeModel("a"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Model gone %s.mdl is not on disk\n");
    EXPECT_EQ(cache.entryCount(), 0);
    EXPECT_EQ(cache.storedNames, "");
}

TEST(ModelDataCacheTest, OnlyTheCurrentCacheIsFilled)
{
    ASSERT_EQ(ZaModelDataCache::current(), nullptr);
    ZaCacheModelData("a.mdl", MakeModel("a"));

    TableCache cache;
    cache.stamps["a.mdl"] = 3;
    ZaModelDataCache::setCurrent(&cache);
    EXPECT_EQ(ZaModelDataCache::current(), &cache);
    ZaCacheModelData("a.mdl", MakeModel("a"));
    ZaModelDataCache::setCurrent(nullptr);
    EXPECT_EQ(cache.entryCount(), 1);
    EXPECT_NE(cache.find("a.mdl"), nullptr);
}

TEST(ModelDataCacheTest, DeletedThroughItsBase)
{
    int destroyed = 0;
    ZaModelDataCache* cache = new TableCache;
    static_cast<TableCache*>(cache)->destroyed = &destroyed;
    static_cast<TableCache*>(cache)->stamps["x"] = 1;
    cache->store("x", MakeModel("x"));
    delete cache;
    EXPECT_EQ(destroyed, 1);
}

TEST(ModelDataCacheTest, DefaultCacheStampsByModificationTime)
{
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    std::string path = dir / "model.mdl";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("Orv Graphic Model File\nv2.00\n", f);
    std::fclose(f);

    struct timespec times[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    ZaDefaultModelDataCache cache;
    ZtNullable<int64_t> stamp = cache.fileStamp(path.c_str());
    ASSERT_FALSE(stamp.isNull());
    cache.store(path.c_str(), MakeModel("a"));
    EXPECT_NE(cache.find(path.c_str()), nullptr);

    // A rewrite within the same second still counts as a change.
    times[0].tv_nsec = times[1].tv_nsec = 500000000;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(cache.find(path.c_str()), nullptr);
    EXPECT_EQ(cache.entryCount(), 0);

    std::string missing = dir / "none.mdl";
    EXPECT_TRUE(cache.fileStamp(missing.c_str()).isNull());
    testing::internal::CaptureStderr();
    cache.store(missing.c_str(), MakeModel("a"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Model " + missing + " is not on disk\n");
    EXPECT_EQ(cache.entryCount(), 0);
}

}  // namespace
