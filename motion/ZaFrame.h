// ZaFrame: one frame of a motion.
//
// A frame holds one value per system variable (value i belongs to variable
// i + 1), its frame number, an optional timecode of its own with the
// frame's position inside that timecode frame (the fraction, 0 to 1), and
// optional named tags. Every frame of a motion carries as many values as the
// motion has system variables; the file formats rely on it.
//
// Timecodes are addressed by name: "master" is the frame's own timecode,
// any other name is a tag "$$tc_" + name whose value is the timecode text
// with its fraction.
//
// The frame owns its values and its tag list. The list exists only while
// it holds a pair: removing the last pair deletes it, and an empty value is
// never stored (setting one removes the pair). Copies are deep.
//
// The frame reads and writes its own records inside the system-variable
// files: the text frame record and the fixed-size binary frame record. Each
// read replaces the whole frame with what the record holds. Failures are
// posted on the process-wide error chain and answered with false; callers
// look at the chain after every read.
//
// ZaAnalyzedFrame is the record an analysis stage hands over: one variable
// record per system variable, in variable order, which the frame does not
// own, and the frame id.
#ifndef MORLOX_MOTION_ZAFRAME_H
#define MORLOX_MOTION_ZAFRAME_H

#include <cstdint>
#include <iosfwd>
#include <set>

#include "foundation/ZtArray.h"
#include "foundation/ZtNullable.h"
#include "foundation/ZtStr.h"
#include "motion/ZaVar.h"

class ZtTagValueList;

struct ZaAnalyzedFrame {
    ZtDArray<ZaAnalyzedVar*> vars;
    std::int32_t frameId = 0;
};

class ZaFrame {
public:
    // Frame ids that the files accept.
    static constexpr int MinFileFrameId = 1;
    static constexpr int MaxFileFrameId = 10000000;
    // The name of the frame's own timecode.
    static const char* const MasterTimecode;
    // The tag prefix of named timecodes, "$$tc_".
    static const ZtStr& TimecodeTagPrefix();

    // No values, id 0, no tags, no timecode, fraction 0.
    ZaFrame();
    ZaFrame(int id, const ZtDArray<ZaVar>& values);
    // count values of 0.0 (none for a count below 1).
    ZaFrame(int id, int count);
    ZaFrame(int id, const ZtArray<float>& values);
    ZaFrame(const ZaFrame& other);
    ZaFrame& operator=(const ZaFrame& other);
    ~ZaFrame();

    // Ids, tags (pairs in order), own timecode and values are equal; a NaN
    // value is equal to nothing. The fraction is not compared.
    bool operator==(const ZaFrame& other) const;
    bool operator!=(const ZaFrame& other) const { return !(*this == other); }
    bool isValid() const { return true; }

    int id() const { return id_; }
    void setId(int id) { id_ = id; }

    // Values.
    int numValues() const { return values_.count(); }
    const ZtDArray<ZaVar>& values() const { return values_; }
    ZtDArray<ZaVar>& values() { return values_; }
    float value(int index) const { return values_[index].value(); }
    void setValue(int index, float v) { values_[index].setValue(v); }
    void setValues(const ZtDArray<ZaVar>& values);
    // Values up to n are kept, new ones are 0.0.
    void setNumValues(int n);
    void setAllValues(float v);
    // New value i is the old value of variable index[i] (counted from 1).
    // An index outside 1 to the value count is posted and leaves the frame
    // unchanged (false).
    bool remapValues(const ZtArray<int>& index);
    // Value i becomes the value of the analyzed record i. A frame with fewer
    // values than the analyzed frame has records is posted and left
    // unchanged (false); a missing record leaves its value as it is.
    bool setValuesFromAnalyzed(const ZaAnalyzedFrame& analyzed);

    // Tags.
    bool hasTags() const { return tags_ != nullptr; }
    // The list, null while the frame has no tags.
    const ZtTagValueList* tags() const { return tags_; }
    // The value of the tag, the null string when the frame does not carry it.
    ZtStr tag(const ZtStr& name) const;
    // A null or empty value removes the tag.
    void setTag(const ZtStr& name, const ZtStr& value);
    void removeTag(const ZtStr& name);
    void removeAllTags();
    // Copies every tag of other (in its order) that exclude does not name,
    // under the first of tag, tag2, tag3 ... that this frame does not carry.
    void mergeTagsFrom(const ZaFrame& other, const std::set<ZtStr>* exclude);

    // Timecodes by name.
    bool hasOwnTimecode() const { return !timecode_.isNull(); }
    const ZtNullable<unsigned>& ownTimecode() const { return timecode_; }
    float fraction() const { return fraction_; }
    void setFraction(float fraction) { fraction_ = fraction; }
    // "master": the own timecode is present; other names: the tag exists and
    // reads as a timecode.
    bool hasTimecode(const ZtStr& name) const;
    // The packed timecode of that name; 0 when the frame has none.
    unsigned timecode(const ZtStr& name) const;
    // False, with the outputs untouched, when the frame has no such timecode.
    bool timecodeAndFraction(const ZtStr& name, unsigned& packed, float& fraction) const;
    // 0.0 when the frame has no such timecode.
    float timecodeFraction(const ZtStr& name) const;
    // "master" sets the own timecode and the fraction; other names set the
    // tag to the timecode text with the fraction.
    void setTimecode(const ZtStr& name, const unsigned& packed, float fraction);
    // "master" removes the own timecode (the fraction stays); other names
    // remove the tag.
    void removeTimecode(const ZtStr& name);
    // Inserts "master" and the name of every timecode tag.
    void collectTimecodeNames(std::set<ZtStr>& names) const;
    // The timecode the fraction t of the way from a's own timecode to b's.
    // False, with the outputs untouched, when either has no own timecode.
    static bool interpolateTimecode(unsigned& packed, float& fraction, const ZaFrame& a,
                                    const ZaFrame& b, float t);

    // Removes the values and the own timecode; id, fraction and tags stay.
    void clear();
    // No own timecode and no values; tags do not count.
    bool isEmpty() const;

    // Text frame record: the line " Results for frame " with the id in 4
    // columns and the own timecode, the tag line (or the column header),
    // then one value line per value.
    bool writeText(std::ostream& os) const;
    // Reads a text record with numVars values.
    bool readText(std::istream& is, int numVars);
    // Reads a text record with as many values as follow, keeping neither
    // timecode nor tags. The values end where a value line cannot be read;
    // the stream is left failed there for the caller.
    bool readTextToEnd(std::istream& is);

    // The bytes of the binary record of this frame before its filler.
    std::int64_t binarySize(bool withTimecode) const;
    // Writes the binary record of a file with numVars system variables in
    // exactly recordSize bytes. A frame with another number of values, one
    // that does not fit the record, or one whose tags exceed what a record
    // can count (255 pairs, a block of 65,535 bytes) is posted and nothing
    // is written: a reader takes numVars values from every record.
    bool writeBinary(std::ostream& os, int recordSize, bool withTimecode, int numVars) const;
    // Reads a binary record of recordSize bytes with numVars values.
    bool readBinary(std::istream& is, int numVars, bool withTimecode, int recordSize);

private:
    // The frame as a read begins or fails: no values, timecode, fraction or
    // tags; the id stays.
    void resetForRead();
    void dropEmptyTagList();
    static ZtStr timecodeTag(const ZtStr& name);
    static bool isMaster(const ZtStr& name);

    ZtDArray<ZaVar> values_;
    std::int32_t id_;
    ZtTagValueList* tags_;
    ZtNullable<unsigned> timecode_;
    float fraction_;
};

#endif
