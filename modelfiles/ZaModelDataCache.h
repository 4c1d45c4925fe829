#ifndef ZA_MODEL_DATA_CACHE_H
#define ZA_MODEL_DATA_CACHE_H

// ZaModelDataCache keeps a copy of the model data of each file together
// with a stamp of the file taken when the copy was stored; a reader takes
// the copy instead of reading the file while the stamp is unchanged, and a
// writer refreshes it after writing the file.
//
// The subclass decides what a file's stamp is. One process-wide pointer
// names the current cache; it is null until the application sets one and
// does not own the cache. The data find returns belongs to the cache and
// lives until the entry is found stale, replaced or cleared.

#include <cstdint>
#include <map>

#include "foundation/ZtNullable.h"
#include "foundation/ZtStr.h"
#include "modelfiles/ZaModelData.h"

class ZaModelDataCache {
  public:
    class Entry {
      public:
        Entry() : stamp(0) {}

        ZaModelData data;
        int64_t stamp;
    };

    ZaModelDataCache() = default;
    ZaModelDataCache(const ZaModelDataCache&) = delete;
    ZaModelDataCache& operator=(const ZaModelDataCache&) = delete;
    virtual ~ZaModelDataCache() = default;

    // The file's stamp; null when the file has no usable stamp.
    virtual ZtNullable<int64_t> fileStamp(const char* name) = 0;
    // Called after a model was stored under the name.
    virtual void stored(const char* name) = 0;

    // The cached model data of the name while the file's stamp is the one
    // stored; a stale entry is dropped and null returned.
    ZaModelData* find(const char* name);
    // Stores a copy under the name; a file without a stamp is reported on
    // standard error and nothing is stored.
    void store(const char* name, const ZaModelData& md);
    void clear();
    int entryCount() const { return int(entries_.size()); }

    static ZaModelDataCache* current();
    static void setCurrent(ZaModelDataCache* cache);

  private:
    std::map<ZtStr, Entry> entries_;
};

// The stamp is the file's modification time, to the nanosecond.
class ZaDefaultModelDataCache : public ZaModelDataCache {
  public:
    ZtNullable<int64_t> fileStamp(const char* name) override;
    void stored(const char* name) override;
};

// Stores the model data under the name in the current cache, if any.
void ZaCacheModelData(const ZtStr& name, const ZaModelData& md);

#endif
