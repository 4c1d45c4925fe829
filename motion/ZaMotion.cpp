/*
 * Holds a motion's frames as one array sorted by frame id and answers questions about it:
 * neighbouring and missing ids, timecode ranges, equality and header rates. lowerBound carries the
 * id searches, so code that changes ids or adds frames has to restore the order, which adoptFrames
 * does after a bulk hand-over. Copying goes through clear, then builds new frames from the other
 * motion's. Reading a file brackets its noteFrameId calls between beginDuplicateCheck and
 * endDuplicateCheck, which own a tree of heap-allocated ids.
 */
#include "motion/ZaMotion.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>

#include "foundation/ZtBalancedTree.h"
#include "foundation/ZtError.h"
#include "foundation/ZtTimecode.h"

namespace {

const char FrameRateTag[] = "FRAME_RATE";
const char TimecodeRateTag[] = "TIMECODE_RATE";

// Compares instead of subtracting, since the difference of two distant ids could overflow an int
// and turn the order around.
int CompareFrameIds(const void* key, const void* item)
{
    int a = *static_cast<const int*>(key);
    int b = *static_cast<const int*>(item);
    return a < b ? -1 : (a > b ? 1 : 0);
}

void DeleteFrameId(void* item, void*)
{
    delete static_cast<int*>(item);
}

}  // namespace

ZaMotion::ZaMotion()
    : marker_(LiveMarker), fileType_(TextFileType), numSysVars_(0), duplicates_(nullptr)
{
}

ZaMotion::ZaMotion(int numVars, int numFrames)
    : marker_(LiveMarker), fileType_(TextFileType), numSysVars_(numVars < 0 ? 0 : numVars),
      duplicates_(nullptr)
{
    if (numFrames < 0)
        numFrames = 0;
    frames_.resize(numFrames);
    // Ids run from 1 upward with the index, so the array is in search order from the start and
    // needs no sorting.
    for (int i = 0; i < numFrames; ++i)
        frames_[i] = new ZaFrame(i + 1, numSysVars_);
}

ZaMotion::ZaMotion(const ZaAnalyzedFrame& analyzed)
    : marker_(LiveMarker), fileType_(TextFileType), numSysVars_(analyzed.vars.count()),
      duplicates_(nullptr)
{
    // The frame is created with one 0.0 value per record, so the value count cannot fall short in
    // setValuesFromAnalyzed, and a null record simply leaves its 0.0.
    ZaFrame* f = new ZaFrame(analyzed.frameId, numSysVars_);
    f->setValuesFromAnalyzed(analyzed);
    frames_.resize(1);
    frames_[0] = f;
}

// The members are initialised before the assignment because operator= calls clear, which reads
// duplicates_ and the frame array. A duplicate check running in the other motion is not carried
// over.
ZaMotion::ZaMotion(const ZaMotion& other)
    : marker_(LiveMarker), fileType_(other.fileType_), numSysVars_(0), duplicates_(nullptr)
{
    *this = other;
}

ZaMotion& ZaMotion::operator=(const ZaMotion& other)
{
    // Without this test, clear would delete the very frames that are about to be copied.
    if (this == &other)
        return *this;
    // Has to come before the count is copied, because clear sets numSysVars_ to 0.
    clear();
    numSysVars_ = other.numSysVars_;
    fileType_ = other.fileType_;
    headerTags_ = other.headerTags_;
    frames_.resize(other.frames_.count());
    for (int i = 0; i < other.frames_.count(); ++i)
        frames_[i] = new ZaFrame(*other.frames_[i]);
    return *this;
}

ZaMotion::~ZaMotion()
{
    clear();
    headerTags_.clear();
    frames_.clear();
    marker_ = 0;
}

void ZaMotion::deleteFrames()
{
    ZtDeleteElements(frames_);
}

void ZaMotion::clear()
{
    deleteFrames();
    numSysVars_ = 0;
    endDuplicateCheck();
}

bool ZaMotion::operator==(const ZaMotion& other) const
{
    if (frames_.count() != other.frames_.count() || numSysVars_ != other.numSysVars_)
        return false;
    for (int i = 0; i < frames_.count(); ++i)
        if (!(*frames_[i] == *other.frames_[i]))
            return false;
    return true;
}

bool ZaMotion::isValid() const
{
    bool valid = true;
    for (int i = 0; i < frames_.count(); ++i)
        valid = frames_[i]->isValid() && valid;
    return valid;
}

// Ownership passes to the motion here, and clearing the gathered array afterwards keeps it from
// holding the same pointers. Non-null entries are counted first so that the frame array grows
// once. Holding ids 1 and 5 and adopting 3, null and another 5 gives 1, 3, 5, 5, with the frame
// held earlier as the first 5.
void ZaMotion::adoptFrames(ZtGrowArray<ZaFrame*>& gathered)
{
    int added = 0;
    for (int i = 0; i < gathered.count(); ++i)
        if (gathered[i])
            ++added;
    if (added > 0) {
        int at = frames_.count();
        frames_.resize(at + added);
        for (int i = 0; i < gathered.count(); ++i)
            if (gathered[i])
                frames_[at++] = gathered[i];
    }
    gathered.clear();

    ZaFrame** begin = frames_.data();
    ZaFrame** end = begin + frames_.count();
    auto byId = [](const ZaFrame* a, const ZaFrame* b) { return a->id() < b->id(); };
    // Frames usually need no sorting when they arrive in ascending order, so the cheap linear test
    // comes first. The sort must be stable, or frames of equal id could swap places.
    if (!std::is_sorted(begin, end, byId))
        std::stable_sort(begin, end, byId);
}

// ---------------------------------------------------------------------------
// Searches

int ZaMotion::lowerBound(int id) const
{
    // Frames before low have ids less than id, and frames from high on have ids not less than it;
    // the loop ends when the two meet. With ids 1, 3, 3, 7, searching 3 gives index 1 (the first
    // of the equals), 4 gives 3 and 8 gives 4, the count.
    int low = 0;
    int high = frames_.count();
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (id <= frames_[middle]->id())
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

ZaFrame* ZaMotion::findFrame(int id)
{
    int i = lowerBound(id);
    return i < frames_.count() && frames_[i]->id() == id ? frames_[i] : nullptr;
}

const ZaFrame* ZaMotion::findFrame(int id) const
{
    int i = lowerBound(id);
    return i < frames_.count() && frames_[i]->id() == id ? frames_[i] : nullptr;
}

int ZaMotion::nextFrameId(int id, int steps) const
{
    if (steps == 0)
        return id;
    const int count = frames_.count();
    const int b = lowerBound(id);
    if (b == count)
        return -1;
    std::int64_t index = std::int64_t(b) + steps;
    // When no frame has the id, b already is the first frame after it and counts as the first
    // step. With ids 10, 20, 30, one step from 10 goes from index 0 to 1, and one step from 15
    // starts at index 1, reaches 2 and is taken back to 1; both answer 20.
    if (frames_[b]->id() != id)
        --index;
    if (index < 0 || index >= count)
        return -1;
    return frames_[int(index)]->id();
}

int ZaMotion::prevFrameId(int id, int steps) const
{
    if (steps == 0)
        return id;
    // No correction for an absent id is needed here, because the frame just before the lower bound
    // is the nearest smaller one either way. With ids 10, 20, 30, one step back from 15 or from 20
    // gives 10, and from 99 it gives 30.
    std::int64_t index = std::int64_t(lowerBound(id)) - steps;
    if (index < 0 || index >= frames_.count())
        return -1;
    return frames_[int(index)]->id();
}

int ZaMotion::nearestFrameId(int id, int direction) const
{
    if (findFrame(id))
        return id;
    const int prev = prevFrameId(id, 1);
    const int next = nextFrameId(id, 1);
    // In an empty motion both neighbours are -1, so this returns -1 as well.
    if (next == -1)
        return prev;
    if (prev == -1)
        return next;
    // Distances are taken in 64 bits because ids of opposite sign can lie further apart than an
    // int can hold. The direction matters only when they are equal: between 10 and 20, id 15 gives
    // 20 for direction 0 and 10 for direction 1.
    const std::int64_t dPrev = std::int64_t(id) - prev;
    const std::int64_t dNext = std::int64_t(next) - id;
    if (dPrev < dNext)
        return prev;
    if (dNext < dPrev)
        return next;
    if (direction == 0)
        return next;
    if (direction == 1)
        return prev;
    std::fputs("Invalid search direction.\n", stderr);
    std::abort();
}

int ZaMotion::countFramesInRange(int first, int last) const
{
    if (first > last)
        return 0;
    // The count is the distance between two lower bounds, the upper one taken for the id after
    // last. The largest int has no successor, so there the array's end is used directly. With ids
    // 1, 3, 3, 5, the range 3 to 4 gives 3 - 1 = 2.
    int end = last == 0x7fffffff ? frames_.count() : lowerBound(last + 1);
    return end - lowerBound(first);
}

int ZaMotion::lastIdOfRun(int id) const
{
    int i = lowerBound(id);
    const int count = frames_.count();
    if (i == count || frames_[i]->id() != id)
        return -1;
    // A difference of 0 also continues the run, so frames of equal id do not break it: from 4 in
    // 4, 5, 5, 6, 9 the walk stops at 6.
    while (i + 1 < count && std::int64_t(frames_[i + 1]->id()) - frames_[i]->id() <= 1)
        ++i;
    return frames_[i]->id();
}

int ZaMotion::firstMissingIdAfter(int id) const
{
    // The id itself need not belong to a frame. With frames 4, 5, 6, 9, starting from 4 finds 5,
    // follows the run to 6 and answers 7; starting from 6 finds 9, which leaves a gap, and answers
    // 7 at once.
    const int next = nextFrameId(id, 1);
    if (next == -1 || std::int64_t(next) > std::int64_t(id) + 1)
        return id + 1;
    return lastIdOfRun(next) + 1;
}

void ZaMotion::missingIds(int first, int last, ZtArray<int>& out) const
{
    if (first >= last || !findFrame(first) || !findFrame(last))
        return;
    // Gathered first and handed over once.
    ZtGrowArray<int> missing;
    int i = lowerBound(first);
    // expected is the lowest id not yet accounted for. Frames 3, 6, 6, 8 searched from 3 to 8
    // yield 4, 5 and 7; the second 6 is below expected by then and changes nothing.
    int expected = first;
    for (; i < frames_.count() && frames_[i]->id() <= last; ++i) {
        const int frameId = frames_[i]->id();
        for (; expected < frameId; ++expected)
            missing.append(expected);
        if (expected == frameId)
            ++expected;
    }
    if (missing.count() == 0)
        return;
    // Results go behind whatever out already holds.
    int at = out.count();
    out.resize(at + missing.count());
    for (int k = 0; k < missing.count(); ++k)
        out[at + k] = missing[k];
}

// ---------------------------------------------------------------------------
// Timecodes

bool ZaMotion::hasTimecode(const ZtStr& name) const
{
    if (name == ZaFrame::MasterTimecode) {
        for (int i = 0; i < frames_.count(); ++i)
            if (frames_[i]->hasOwnTimecode())
                return true;
        return false;
    }
    // For a named timecode the presence of the tag is enough; its text is not parsed here, whereas
    // the frame's own hasTimecode also requires it to read as a timecode.
    const ZtStr tag = ZaFrame::TimecodeTagPrefix() + name;
    for (int i = 0; i < frames_.count(); ++i)
        if (!frames_[i]->tag(tag).isNull())
            return true;
    return false;
}

void ZaMotion::collectTimecodeNames(std::set<ZtStr>& names) const
{
    for (int i = 0; i < frames_.count(); ++i)
        frames_[i]->collectTimecodeNames(names);
}

ZtNullable<ZaMotion::FrameIdRange> ZaMotion::framesForTimecodes(unsigned start, unsigned end) const
{
    ZtNullable<FrameIdRange> result;
    bool haveFirst = false;
    bool haveLast = false;
    int first = 0;
    int last = 0;
    // All frames are visited because timecodes need not ascend with the ids. The first match for
    // start is kept, while the match for end is overwritten until the last one. If start and end
    // both fall into a gap between two frames' timecodes, first is the frame after the gap and
    // last the one before it, so first can exceed last.
    for (int i = 0; i < frames_.count(); ++i) {
        const ZaFrame* f = frames_[i];
        if (!f->hasOwnTimecode())
            continue;
        const unsigned t = f->ownTimecode().value();
        if (!haveFirst && ZtComparePackedTimecodes(t, start) >= 0) {
            first = f->id();
            haveFirst = true;
        }
        if (ZtComparePackedTimecodes(t, end) <= 0) {
            last = f->id();
            haveLast = true;
        }
    }
    if (haveFirst && haveLast)
        result.set(FrameIdRange(first, last));
    return result;
}

void ZaMotion::regularizeTimecodeFractions(const ZtStr& name)
{
    const int count = frames_.count();
    // Measure the frames per timecode frame over the runs of equal timecode;
    // the first run and the one still open at the end may be cut short and
    // are not measured.
    int runStart = -1;
    unsigned runTimecode = 0;
    bool firstRun = true;
    std::int64_t sum = 0;
    int runs = 0;
    for (int i = 0; i < count; ++i) {
        const ZaFrame* f = frames_[i];
        if (f->hasTimecode(name)) {
            const unsigned t = f->timecode(name);
            if (runStart < 0) {
                runStart = i;
                runTimecode = t;
            } else if (t != runTimecode) {
                if (firstRun) {
                    firstRun = false;
                } else {
                    sum += i - runStart;
                    ++runs;
                }
                runStart = i;
                runTimecode = t;
            }
        } else if (runStart >= 0) {
            sum += i - runStart;
            ++runs;
            runStart = -1;
        }
    }
    // With nothing measured there is no step to derive, and the fractions stay as they are.
    if (runs == 0)
        return;

    const float average = float(sum) / float(runs);
    // An average of 4 frames gives a step of 0.25 and a start at half a step, so a run of 4
    // receives 0.125, 0.375, 0.625 and 0.875. The next fraction, 1.125, drops by 1 when the
    // timecode changes and starts the new run at 0.125 again.
    float step = 1.0f / average;
    unsigned prev = 0;
    ZtPackTimecode(ZtTimecode(), prev);
    float fraction = 0.5f * step;
    bool first = true;
    for (int i = 0; i < count; ++i) {
        ZaFrame* f = frames_[i];
        if (!f->hasTimecode(name))
            continue;
        const unsigned t = f->timecode(name);
        if (!first && t != prev)
            fraction = fraction - 1.0f;
        // Runs of another length than the average push the fraction out of range; it is then
        // pinned just inside and half the excess corrects the step. After only 3 frames at step
        // 0.25 the next run would begin at -0.125, so it begins at 0.01 with step 0.3125. A fifth
        // frame would get 1.125, so it gets 0.99 and the step shrinks to 0.1875.
        if (fraction <= 0.0f) {
            step = step - 0.5f * fraction;
            fraction = 0.01f;
        } else if (fraction >= 1.0f) {
            step = step - 0.5f * (fraction - 1.0f);
            fraction = 0.99f;
        }
        prev = t;
        // The timecode is written back unchanged, since setTimecode is what stores a fraction for
        // both the own timecode and a tag.
        f->setTimecode(name, t, fraction);
        first = false;
        fraction = fraction + step;
    }
}

void ZaMotion::regularizeAllTimecodeFractions()
{
    std::set<ZtStr> names;
    collectTimecodeNames(names);
    for (const ZtStr& name : names)
        regularizeTimecodeFractions(name);
}

// ---------------------------------------------------------------------------
// Header tags

ZtStr ZaMotion::headerTag(const ZtStr& key) const
{
    HeaderTags::const_iterator it = headerTags_.find(key);
    // An absent tag and a tag stored with an empty value give the same answer; headerTags tells
    // them apart.
    return it == headerTags_.end() ? ZtStr("") : it->second;
}

void ZaMotion::setHeaderTag(const ZtStr& key, const ZtStr& value)
{
    headerTags_[key] = value;
}

void ZaMotion::setHeaderTags(const HeaderTags& tags)
{
    if (&tags == &headerTags_)
        return;
    headerTags_ = tags;
}

bool ZaMotion::headerFloat(float& out, const ZtStr& key) const
{
    HeaderTags::const_iterator it = headerTags_.find(key);
    if (it == headerTags_.end())
        return false;
    float value = 0.0f;
    const bool whole = it->second.toFloat(value);
    // Set before the range test, so a caller can see a rejected number: the text "0.0005" yields
    // that value together with false. A NaN fails both comparisons and infinity fails the upper
    // one.
    out = value;
    return whole && value >= 0.001f && value <= FLT_MAX;
}

bool ZaMotion::frameRate(float& out) const
{
    return headerFloat(out, FrameRateTag);
}

bool ZaMotion::timecodeRate(float& out) const
{
    return headerFloat(out, TimecodeRateTag);
}

void ZaMotion::setFrameRate(float rate)
{
    if (rate <= 0.0f) {
        removeFrameRate();
        return;
    }
    ZtStr text;
    // Six decimals are kept, so a float rate of 29.97 is stored as "29.969999".
    text.format("%f", double(rate));
    headerTags_[FrameRateTag] = text;
}

void ZaMotion::setTimecodeRate(float rate)
{
    ZtStr text;
    // Unlike setFrameRate, a rate of 0 is stored too, as "0.000000", and timecodeRate then answers
    // false for it.
    text.format("%f", double(rate));
    headerTags_[TimecodeRateTag] = text;
}

void ZaMotion::removeFrameRate()
{
    headerTags_.erase(FrameRateTag);
}

void ZaMotion::removeTimecodeRate()
{
    headerTags_.erase(TimecodeRateTag);
}

// ---------------------------------------------------------------------------
// Variables and tags of all frames

void ZaMotion::setNumSysVars(int n)
{
    if (n < 0)
        n = 0;
    for (int i = 0; i < frames_.count(); ++i)
        frames_[i]->setNumValues(n);
    numSysVars_ = n;
}

bool ZaMotion::remapVariables(const ZtArray<int>& index)
{
    // Checked against every frame first, so that a bad index changes nothing.
    for (int i = 0; i < frames_.count(); ++i) {
        // The limit is the frame's own value count, not numSysVars_, because frames can be changed
        // through the pointers that frame() hands out.
        const int n = frames_[i]->numValues();
        for (int k = 0; k < index.count(); ++k) {
            if (index[k] < 1 || index[k] > n) {
                ZtPostError("Invalid system variable id %d for a frame of %d values.", index[k], n);
                return false;
            }
        }
    }
    for (int i = 0; i < frames_.count(); ++i)
        frames_[i]->remapValues(index);
    // The frames already have their new size, so this mainly updates the motion's count. A motion
    // without frames checks no index and just takes the new count.
    setNumSysVars(index.count());
    return true;
}

void ZaMotion::removeTagFromAllFrames(const ZtStr& tag)
{
    for (int i = 0; i < frames_.count(); ++i)
        frames_[i]->removeTag(tag);
}

std::int64_t ZaMotion::estimateSize(int numVars, int numFrames)
{
    // Uses the same measure as bytesPerFrame, 4 bytes per value plus 28 per frame, in 64 bits so
    // that large motions do not overflow. For 10 variables and 100 frames it gives 400 * 17 =
    // 6800.
    return std::int64_t(numFrames) * 4 * (std::int64_t(numVars) + 7);
}

// ---------------------------------------------------------------------------
// Duplicate check

void ZaMotion::beginDuplicateCheck()
{
    // Ending a check still in progress frees its ids, so a new check starts with none seen.
    endDuplicateCheck();
    duplicates_ = new ZtBinaryTree;
}

void ZaMotion::endDuplicateCheck()
{
    if (!duplicates_)
        return;
    // The tree stores plain pointers, so the ids are freed through DeleteFrameId; the root is then
    // reset before the tree object itself is deleted.
    ZtBinaryTree::destroySubtree(duplicates_->root, DeleteFrameId, nullptr);
    duplicates_->root = nullptr;
    duplicates_->count = 0;
    delete duplicates_;
    duplicates_ = nullptr;
}

bool ZaMotion::noteFrameId(int id)
{
    if (!duplicates_)
        return true;
    int* key = new int(id);
    // Getting back the same pointer means the key was inserted and now belongs to the tree. A
    // different pointer is the equal id stored earlier, so the new key is still ours to delete.
    if (duplicates_->findOrInsert(key, CompareFrameIds) != key) {
        delete key;
        return false;
    }
    return true;
}
