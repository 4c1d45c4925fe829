// ZaMotion: a motion, the content of a system-variable file.
//
// A motion holds its frames (ZaFrame) in ascending frame-id order, the
// number of system variables that every frame carries values for, the file
// type it was read as or is to be written as, and header tags such as the
// frame rate. Every search by frame id is a binary search that relies on
// that order; ties arise only where an editing operation says so.
//
// The motion owns its frames; the frame array never holds a null slot once
// a public operation has returned. Frames built one by one are gathered in a
// growable array and handed over once (adoptFrames), so filling a motion
// costs no reallocation per frame.
//
// The searches answer -1 or null when nothing is found and post nothing.
// While a file is read, a duplicate-frame check remembers the frame ids
// seen so far.
#ifndef MORLOX_MOTION_ZAMOTION_H
#define MORLOX_MOTION_ZAMOTION_H

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "foundation/ZtArray.h"
#include "foundation/ZtGrowArray.h"
#include "foundation/ZtNullable.h"
#include "foundation/ZtStr.h"
#include "motion/ZaFrame.h"

class ZtBinaryTree;

class ZaMotion {
public:
    static constexpr std::uint32_t LiveMarker = 0x987654;
    // File types: "Orv System Variable File" and its binary form.
    enum : int { TextFileType = 1, BinaryFileType = 2 };
    using HeaderTags = std::map<ZtStr, ZtStr>;
    using FrameIdRange = std::pair<int, int>;

    // Empty, text file type, no system variables, no header tags.
    ZaMotion();
    // numFrames frames with ids 1 to numFrames, each with numVars values of
    // 0.0 (counts below 0 count as 0).
    ZaMotion(int numVars, int numFrames);
    // One frame with the analyzed frame's id and values; as many system
    // variables as it has records.
    explicit ZaMotion(const ZaAnalyzedFrame& analyzed);
    ZaMotion(const ZaMotion& other);
    ZaMotion& operator=(const ZaMotion& other);
    ~ZaMotion();

    // Deletes every frame and ends a duplicate check; 0 frames and 0 system
    // variables afterwards. File type and header tags stay.
    void clear();
    // The same numbers of frames and system variables and pairwise equal
    // frames; file type and header tags are not compared.
    bool operator==(const ZaMotion& other) const;
    bool operator!=(const ZaMotion& other) const { return !(*this == other); }
    bool isValid() const;
    bool isEmpty() const { return frames_.count() == 0; }

    std::uint32_t marker() const { return marker_; }
    int fileType() const { return fileType_; }
    void setFileType(int type) { fileType_ = type; }
    int numSysVars() const { return numSysVars_; }
    int numFrames() const { return frames_.count(); }
    ZaFrame* frame(int index) { return frames_[index]; }
    const ZaFrame* frame(int index) const { return frames_[index]; }
    const ZtDArray<ZaFrame*>& frames() const { return frames_; }

    // Takes the gathered frames (null entries are dropped) and empties the
    // array. The frames join those already held and the whole array is put
    // into frame-id order, frames of equal id keeping their order.
    void adoptFrames(ZtGrowArray<ZaFrame*>& gathered);

    // Searches by frame id.
    // Index of the first frame whose id is not less than id; the frame count
    // when there is none.
    int lowerBound(int id) const;
    ZaFrame* findFrame(int id);
    const ZaFrame* findFrame(int id) const;
    // The id steps frames after (before) id, id itself for 0 steps; -1 when
    // there is no such frame.
    int nextFrameId(int id, int steps) const;
    int prevFrameId(int id, int steps) const;
    // The id of the frame nearest to id; on a tie direction 0 takes the
    // later frame and 1 the earlier one (any other direction is a
    // programming error that ends the process). -1 for an empty motion.
    int nearestFrameId(int id, int direction) const;
    int countFramesInRange(int first, int last) const;
    // Walking on from the frame with this id while ids grow by at most 1:
    // the id where the walk stops. -1 when no frame has the id.
    int lastIdOfRun(int id) const;
    int firstMissingIdAfter(int id) const;
    // When first and last are both frame ids and first < last, appends every
    // id between them that no frame has, in increasing order.
    void missingIds(int first, int last, ZtArray<int>& out) const;

    // Timecodes over all frames ("master" is the frames' own timecodes).
    bool hasTimecode(const ZtStr& name) const;
    void collectTimecodeNames(std::set<ZtStr>& names) const;
    // The first frame whose own timecode is not earlier than start and the
    // last one whose own timecode is not later than end; null unless both
    // exist.
    ZtNullable<FrameIdRange> framesForTimecodes(unsigned start, unsigned end) const;
    // Spreads the frames that share one timecode value evenly over that
    // timecode frame by setting their fractions.
    void regularizeTimecodeFractions(const ZtStr& name);
    void regularizeAllTimecodeFractions();

    // Header tags.
    const HeaderTags& headerTags() const { return headerTags_; }
    // The value; the empty string when the tag is absent.
    ZtStr headerTag(const ZtStr& key) const;
    void setHeaderTag(const ZtStr& key, const ZtStr& value);
    void setHeaderTags(const HeaderTags& tags);
    // False, out untouched, when the tag is absent. Otherwise out gets the
    // parsed value, and the answer is whether the whole text is a finite
    // number from 0.001 up to the largest float.
    bool headerFloat(float& out, const ZtStr& key) const;
    bool frameRate(float& out) const;
    bool timecodeRate(float& out) const;
    // A rate not above 0 removes "FRAME_RATE"; others are stored as "%f".
    void setFrameRate(float rate);
    void setTimecodeRate(float rate);
    void removeFrameRate();
    void removeTimecodeRate();

    // Every frame gets n values (new ones 0.0); counts below 0 count as 0.
    void setNumSysVars(int n);
    // Every frame takes new value i from variable index[i] (counted from 1)
    // and the motion has as many variables as the index. An index outside
    // some frame's values is posted and changes nothing (false).
    bool remapVariables(const ZtArray<int>& index);
    void removeTagFromAllFrames(const ZtStr& tag);
    int bytesPerFrame() const { return 4 * numSysVars_ + 28; }
    static std::int64_t estimateSize(int numVars, int numFrames);
    std::int64_t estimateSize() const { return estimateSize(numSysVars_, frames_.count()); }

    // The duplicate-frame check of a file read.
    void beginDuplicateCheck();
    void endDuplicateCheck();
    bool duplicateCheckActive() const { return duplicates_ != nullptr; }
    // Remembers the id; false when it was seen before in this check. Without
    // a check in progress every id is new.
    bool noteFrameId(int id);

private:
    void deleteFrames();

    std::uint32_t marker_;
    int fileType_;
    ZtDArray<ZaFrame*> frames_;
    int numSysVars_;
    ZtBinaryTree* duplicates_;
    HeaderTags headerTags_;
};

#endif
