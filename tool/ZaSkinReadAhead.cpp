#include "tool/ZaSkinReadAhead.h"

#include <algorithm>

#include "foundation/ZtAppDirs.h"
#include "foundation/ZtEnv.h"
#include "modelfiles/ZaMDVertices.h"
#include "tool/ZaTextureMatch.h"
#include "wavefront/ZaImportMaterial.h"
#include "wavefront/ZaImportSkin.h"

namespace {

// Takes the records of the array that satisfy keep out of it, in order,
// leaving null entries behind (the model data skips those).
template <class T, class Keep>
void TakeRecords(ZtDArray<T*>& records, ZtGrowArray<T*>& taken, Keep keep)
{
    for (int i = 0; i < records.count(); ++i) {
        if (records[i] && keep(*records[i])) {
            taken.append(records[i]);
            records[i] = nullptr;
        }
    }
}

// Deletes the records after the first `count` and shortens the array to
// them.
template <class T>
void CutBack(ZtDArray<T*>& records, int count)
{
    if (records.count() <= count) return;
    for (int i = count; i < records.count(); ++i) delete records[i];
    records.resize(count);
}

} // namespace

ZaReadAheadFile::~ZaReadAheadFile()
{
    for (int i = 0; i < vertexSets.count(); ++i) delete vertexSets[i];
}

ZaMDBody ZaToolBody(int index, const ZtStr& bodyName, const ZtDArray<ZtStr>& sliderNames)
{
    ZaMDBody body;
    if (index == 1) {
        body.name = bodyName;
        body.parentName = "GLOBAL";
    } else {
        body.name = index - 2 < sliderNames.count() ? sliderNames[index - 2] : ZtStr();
        body.parentName = bodyName;
    }
    body.id.set(index);
    return body;
}

ZaSkinReadAhead::ZaSkinReadAhead(const ZtList<ZtStr>& objPaths, const ZtStr& bodyName,
                                 const ZtDArray<ZtStr>& sliderNames, bool matchByTexture,
                                 float scale, unsigned threadLimit)
    : bodyName_(bodyName), sliderNames_(sliderNames), matchByTexture_(matchByTexture),
      scale_(scale)
{
    for (ZtList<ZtStr>::ConstRange r(objPaths); !r.atEnd(); r.next()) paths_.push_back(*r);
    const int files = int(paths_.size());
    done_.resize(paths_.size());
    ready_.assign(paths_.size(), false);

    // The application base directory is worked out on its first use and
    // kept for the process: that happens here, before any thread reads it.
    // A load that looks for the default material library without HOME
    // ends the process, which must happen after the lines of the files
    // before it: without HOME each file is loaded when it is taken.
    ZtAppBaseDir();
    if (ZtGetEnv("HOME").isNull()) threadLimit = 0;
    const unsigned threads = threadLimit == 0 ? 0 : ZtThread::usefulCount(files, threadLimit);
    window_ = int(threads) + 2;
    for (unsigned t = 0; t < threads; ++t) {
        auto thread = std::make_unique<ZtThread>();
        if (!thread->start([this] { work(); })) break;
        threads_.push_back(std::move(thread));
    }
}

ZaSkinReadAhead::~ZaSkinReadAhead()
{
    stop();
}

void ZaSkinReadAhead::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::unique_ptr<ZtThread>& t : threads_) t->join();
    threads_.clear();
}

std::unique_ptr<ZaReadAheadFile> ZaSkinReadAhead::take(int index)
{
    if (threads_.empty()) return load(index);
    std::unique_lock<std::mutex> lock(mutex_);
    const size_t at = size_t(index - 1);
    changed_.wait(lock, [&] { return ready_[at]; });
    ++taken_;
    std::unique_ptr<ZaReadAheadFile> file = std::move(done_[at]);
    lock.unlock();
    changed_.notify_all();
    return file;
}

std::unique_ptr<ZaReadAheadFile> ZaSkinReadAhead::load(int index)
{
    // The load posts on this thread's chain, which is put back afterwards.
    ZtError pending = ztErrors;
    ztErrors.clear();
    auto file = std::make_unique<ZaReadAheadFile>();
    auto skin = std::make_unique<ZaWFSkinFile>();
    skin->load(paths_[size_t(index - 1)].cStr(), false);
    file->loadErrors = ztErrors;
    ztErrors = pending;
    if (!file->loadErrors.errorPending()) file->skin = std::move(skin);
    return file;
}

void ZaSkinReadAhead::setSeed(const ZaModelData& modelData)
{
    auto seed = std::make_unique<ZaModelData>(modelData);
    // Only the texture match reads the neutral body's meshes.
    if (!matchByTexture_) seed->deleteMeshes();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seed_ = std::move(seed);
        seedGiven_ = true;
    }
    changed_.notify_all();
}

void ZaSkinReadAhead::work()
{
    // This thread's own copy of the seed: even reading a list moves its
    // cursors, so no two threads read one model data.
    std::unique_ptr<ZaModelData> seed;
    for (;;) {
        int index = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] {
                return stopping_ || next_ > int(paths_.size()) || next_ <= taken_ + window_;
            });
            if (stopping_ || next_ > int(paths_.size())) return;
            index = next_++;
        }

        std::unique_ptr<ZaReadAheadFile> file = load(index);
        if (index > 1 && file->skin) {
            if (!seed) {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || seedGiven_; });
                if (!stopping_ && seed_) seed = std::make_unique<ZaModelData>(*seed_);
            }
            if (seed) importAhead(index, *seed, *file);
        }

        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_[size_t(index - 1)] = std::move(file);
            ready_[size_t(index - 1)] = true;
        }
        changed_.notify_all();
    }
}

void ZaSkinReadAhead::importAhead(int index, ZaModelData& seed, ZaReadAheadFile& file)
{
    // The import and the match only append records, so the seed itself
    // serves and is cut back to its own records afterwards. Of the bodies
    // the file's own is enough: the import reads no other.
    const int bodies = seed.bodies.count();
    const int materials = seed.materials.count();
    const int geometries = seed.geometries.count();
    const int vertexSets = seed.vertices.count();
    seed.addBody(ZaToolBody(index, bodyName_, sliderNames_));

    ZaImportSkin(seed, index, *file.skin, true, false, scale_);
    bool clean = !ztErrors.hasRecords() && seed.materials.count() == materials &&
                 ZaMissingMaterialNames().count() == 0;
    if (clean) {
        // The match reads only the model data: the skin can go first.
        file.library = file.skin->library;
        file.skin.reset();
    }
    if (clean && matchByTexture_) {
        file.unmatched = ZaMatchTexturedPolygons(seed, index);
        clean = !ztErrors.hasRecords();
    }
    ztErrors.clear();
    ZaClearMissingMaterialNames();

    if (clean) {
        const ZtStr setName = ZaMDVerticesName(ZaToolBody(index, bodyName_, sliderNames_).name);
        TakeRecords(seed.vertices, file.vertexSets,
                    [&](const ZaMDVertices& v) { return !v.name.isNull() && v.name == setName; });
        file.imported = true;
    }
    CutBack(seed.bodies, bodies);
    CutBack(seed.materials, materials);
    CutBack(seed.geometries, geometries);
    CutBack(seed.vertices, vertexSets);
}
