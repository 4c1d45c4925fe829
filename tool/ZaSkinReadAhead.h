#ifndef ZA_SKIN_READ_AHEAD_H
#define ZA_SKIN_READ_AHEAD_H

// Reads the tool's OBJ files on threads of their own, ahead of the run that
// takes them in list order, and imports each blend file there as far as
// that can be done without the run's model data.
//
// A reading thread loads a file with its own error chain. Once the run has
// imported the neutral file and handed over a copy of its model data (the
// seed), a blend file is imported into the thread's own copy of the seed
// with the file's body added; the copy is cut back to the seed's records
// afterwards (the import reads no other body, and only appends records).
// That import stands for the run's own when it posted nothing, created no
// material and missed no material: the seed's materials come first in the
// run's model data too, so the run would have found the same ones and made
// the same records. Otherwise the loaded skin is kept and the run imports
// it itself.
//
// At most a few files more than there are threads are read ahead of the
// one the run waits for, so memory stays bounded by the thread count. When
// the system gives no thread at all, each file is loaded when it is taken.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/ZtArray.h"
#include "foundation/ZtError.h"
#include "foundation/ZtGrowArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"
#include "foundation/ZtThread.h"
#include "modelfiles/ZaModelData.h"
#include "wavefront/ZaWFSkinFile.h"

// One OBJ file as a reading thread leaves it.
class ZaReadAheadFile {
  public:
    ZaReadAheadFile() = default;
    ZaReadAheadFile(const ZaReadAheadFile&) = delete;
    ZaReadAheadFile& operator=(const ZaReadAheadFile&) = delete;
    ~ZaReadAheadFile();

    // What the load posted, warnings included.
    ZtError loadErrors;
    // The loaded skin when the run has to import it (null after a failed
    // load or when the records below stand for the import).
    std::unique_ptr<ZaWFSkinFile> skin;
    // True when vertexSets holds the import's vertex set. The geometry is
    // not kept: nothing after the texture match reads a blend body's
    // geometry, and the run removes it before writing.
    bool imported = false;
    ZtGrowArray<ZaMDVertices*> vertexSets;
    // The skin's library, for the report of missing materials.
    ZaWFMaterialLib library;
    // With texture matching: what ZaMatchTexturedPolygons returned.
    int unmatched = 0;
};

// The body record the tool makes for the file at place `index` (from 1):
// the neutral body for the first, slider bodies after it.
ZaMDBody ZaToolBody(int index, const ZtStr& bodyName, const ZtDArray<ZtStr>& sliderNames);

class ZaSkinReadAhead {
  public:
    // Reading threads beyond this gain little and cost a skin's memory each.
    static constexpr unsigned kThreadLimit = 8;

    // Starts reading at once, on at most threadLimit threads (none: each
    // file is loaded when it is taken).
    ZaSkinReadAhead(const ZtList<ZtStr>& objPaths, const ZtStr& bodyName,
                    const ZtDArray<ZtStr>& sliderNames, bool matchByTexture, float scale,
                    unsigned threadLimit = kThreadLimit);
    ZaSkinReadAhead(const ZaSkinReadAhead&) = delete;
    ZaSkinReadAhead& operator=(const ZaSkinReadAhead&) = delete;
    // Stops and waits for the threads.
    ~ZaSkinReadAhead();

    // Waits for the file at place `index` (from 1, in list order) and
    // hands it over.
    std::unique_ptr<ZaReadAheadFile> take(int index);
    // A copy of the model data after the neutral import; blend files are
    // only imported ahead once it is given. Each thread copies it once,
    // under the lock.
    void setSeed(const ZaModelData& modelData);
    // Ends the reading: threads finish the file in hand and stop.
    void stop();

  private:
    void work();
    // Loads one file on the calling thread, whose error chain is left as
    // it was.
    std::unique_ptr<ZaReadAheadFile> load(int index);
    // Imports the loaded skin of the file into the seed; when that import
    // stands for the run's own, the file's vertex set is taken over and
    // its skin let go.
    void importAhead(int index, ZaModelData& seed, ZaReadAheadFile& file);

    std::vector<ZtStr> paths_;
    ZtStr bodyName_;
    ZtDArray<ZtStr> sliderNames_;
    bool matchByTexture_;
    float scale_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<ZaReadAheadFile>> done_;
    std::vector<bool> ready_;
    int next_ = 1;       // the next place a thread takes up
    int taken_ = 0;      // places the run has taken
    int window_ = 1;
    bool stopping_ = false;
    std::unique_ptr<ZaModelData> seed_;
    bool seedGiven_ = false;
    std::vector<std::unique_ptr<ZtThread>> threads_;
};

#endif
