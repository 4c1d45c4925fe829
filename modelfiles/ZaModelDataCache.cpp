/*
 * Checks cached model data against the file on disk: store records a stamp beside the copy, and
 * find takes a fresh stamp and compares the two. Both go through the virtual fileStamp, so the
 * subclass alone decides what counts as a change.
 */
#include "modelfiles/ZaModelDataCache.h"

#include <sys/stat.h>

#include <cstdio>

#include "foundation/ZtFile.h"

namespace {

ZaModelDataCache* zaCurrentModelDataCache = nullptr;

}  // namespace

ZaModelData* ZaModelDataCache::find(const char* name)
{
    auto found = entries_.find(ZtStr(name));
    if (found == entries_.end()) return nullptr;
    ZtNullable<int64_t> stamp = fileStamp(name);
    if (!stamp.isNull() && stamp.value() == found->second.stamp) return &found->second.data;
    // A file that lost its stamp drops its entry too. Erasing destroys the data, so pointers from
    // earlier finds of this name dangle.
    entries_.erase(found);
    return nullptr;
}

void ZaModelDataCache::store(const char* name, const ZaModelData& md)
{
    ZtNullable<int64_t> stamp = fileStamp(name);
    if (stamp.isNull()) {
        std::fprintf(stderr, "Model %s is not on disk\n", name ? name : "");
        return;
    }
    // Reached only with a valid stamp, so a failed store leaves an older entry untouched.
    Entry& entry = entries_[ZtStr(name)];
    entry.data = md;
    entry.stamp = stamp.value();
    stored(name);
}

void ZaModelDataCache::clear()
{
    entries_.clear();
}

ZaModelDataCache* ZaModelDataCache::current()
{
    return zaCurrentModelDataCache;
}

void ZaModelDataCache::setCurrent(ZaModelDataCache* cache)
{
    zaCurrentModelDataCache = cache;
}

ZtNullable<int64_t> ZaDefaultModelDataCache::fileStamp(const char* name)
{
    ZtNullable<int64_t> stamp;
    time_t modTime = name ? ZtFileModTime(name) : 0;
    if (modTime == 0) return stamp;
    // Whole seconds would take a file rewritten within the second it was
    // stored for unchanged; the nanoseconds of the time tell them apart.
    struct stat status;
    // Both branches count nanoseconds: 5 s and 7 ns give 5000000007, the fallback 5000000000.
    if (stat(name, &status) == 0)
        stamp.set(int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec);
    else
        stamp.set(int64_t(modTime) * 1000000000);
    return stamp;
}

void ZaDefaultModelDataCache::stored(const char*)
{
}

void ZaCacheModelData(const ZtStr& name, const ZaModelData& md)
{
    ZaModelDataCache* cache = ZaModelDataCache::current();
    if (cache) cache->store(name.cStr(), md);
}
