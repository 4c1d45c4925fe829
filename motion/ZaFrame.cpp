/*
 * Keeps one frame's id, its values numbered from 1, an optional master timecode with a fraction,
 * and an optional tag list, and moves them to and from a text record and a fixed-size binary
 * record. Timecodes other than the master one have no field of their own: they are stored as
 * formatted text in the tag list under a prefix, so the timecode functions work through the tag
 * functions. The frame owns the tag list and creates it with the first tag; a null list stands for
 * no tags. Each reader resets the frame before filling it, and the readers and writers post an
 * error before they return false. The binary layout is spelled out in binarySize, writeBinary and
 * readBinary, which have to change together.
 */
#include "motion/ZaFrame.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/ZtDoubleLinkedList.h"
#include "foundation/ZtError.h"
#include "foundation/ZtGrowArray.h"
#include "foundation/ZtTagValueList.h"
#include "foundation/ZtTimecode.h"

const char* const ZaFrame::MasterTimecode = "master";

namespace {

const char RecordLead[] = " Results for frame ";
// The number of characters in RecordLead without its terminator. ReadRecordId skips this many
// characters without comparing them, so the two constants must change together.
const int RecordLeadLength = 19;
const char ColumnHeader[] = "    Value      #   Description";

// These limits come from the widths in the binary record: the pair count is one byte and the block
// length two bytes. The block length includes the count byte itself.
const int MaxBinaryTagPairs = 255;
const int MaxBinaryTagBlock = 65535;

// Copies of the pairs of a list in order, so that a walk may change lists.
std::vector<ZtTagValuePair> PairsOf(const ZtTagValueList* list)
{
    std::vector<ZtTagValuePair> pairs;
    // A null list gives an empty vector, so callers can loop over a frame without tags and need no
    // test of their own.
    if (!list)
        return pairs;
    pairs.reserve(size_t(list->count()));
    for (ZtDLListReadCursor c(list->pairs()); !c.offEnd(); c.next())
        pairs.push_back(*static_cast<const ZtTagValuePair*>(c.data()));
    return pairs;
}

// Null and zero-length values count as the same thing, which is what lets setTag treat both as a
// removal.
bool IsEmptyValue(const ZtStr& value)
{
    return value.isNull() || value.length() == 0;
}

// Stores the most significant byte first whatever the byte order of the machine, so records can
// move between machines. The value 258 becomes the bytes 0, 0, 1, 2.
void PutU32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// The inverse of PutU32. Each byte is widened to an unsigned type before the shift, because a byte
// of 128 or more shifted left by 24 as an int would run into the sign bit.
std::uint32_t GetU32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// The fields of a binary record, each taken only while the record has bytes
// left for it.
struct RecordCursor {
    // The next unread byte; end is one past the last byte, so the record is used up when the two
    // are equal.
    const unsigned char* pos;
    const unsigned char* end;

    std::int64_t remaining() const { return end - pos; }
    // Like the two readers below, returns false with both v and pos untouched when too few bytes
    // are left. A caller can therefore tell a missing field from a zero one only by the result.
    bool u8(unsigned& v)
    {
        if (remaining() < 1)
            return false;
        v = *pos++;
        return true;
    }
    bool u16(unsigned& v)
    {
        if (remaining() < 2)
            return false;
        v = (unsigned(pos[0]) << 8) | unsigned(pos[1]);
        pos += 2;
        return true;
    }
    bool u32(std::uint32_t& v)
    {
        if (remaining() < 4)
            return false;
        v = GetU32(pos);
        pos += 4;
        return true;
    }
};

bool IsFileFrameId(int id)
{
    return id >= ZaFrame::MinFileFrameId && id <= ZaFrame::MaxFileFrameId;
}

}  // namespace

// Built on first use, so it is ready even if another file's static initialization asks for it. A
// timecode named "cam" is kept under the tag "$$tc_cam".
const ZtStr& ZaFrame::TimecodeTagPrefix()
{
    static const ZtStr prefix = ZtStr("$$") + "tc_";
    return prefix;
}

ZaFrame::ZaFrame() : id_(0), tags_(nullptr), fraction_(0.0f) {}

ZaFrame::ZaFrame(int id, const ZtDArray<ZaVar>& values)
    : values_(values), id_(id), tags_(nullptr), fraction_(0.0f)
{
}

ZaFrame::ZaFrame(int id, int count) : id_(id), tags_(nullptr), fraction_(0.0f)
{
    values_.resize(count);
}

ZaFrame::ZaFrame(int id, const ZtArray<float>& values) : id_(id), tags_(nullptr), fraction_(0.0f)
{
    values_.resize(values.count());
    for (int i = 0; i < values.count(); ++i)
        values_[i] = ZaVar(values[i]);
}

ZaFrame::ZaFrame(const ZaFrame& other)
    : values_(other.values_),
      id_(other.id_),
      tags_(nullptr),
      timecode_(other.timecode_),
      fraction_(other.fraction_)
{
    // The destructor deletes tags_, so two frames must never hold the same list. The pointer is
    // set to null in the initializer list first, because assignOptional is handed the current
    // pointer along with the source.
    ZtTagValueList::assignOptional(tags_, other.tags_, true);
}

ZaFrame& ZaFrame::operator=(const ZaFrame& other)
{
    if (this == &other)
        return *this;
    values_ = other.values_;
    id_ = other.id_;
    ZtTagValueList::assignOptional(tags_, other.tags_, true);
    timecode_ = other.timecode_;
    fraction_ = other.fraction_;
    return *this;
}

ZaFrame::~ZaFrame()
{
    delete tags_;
}

// Two frames match when id, tags, master timecode and values match. The test for null comes before
// the timecode values are compared, so value() is reached only when both are set. The fraction of
// the master timecode takes no part in the comparison.
bool ZaFrame::operator==(const ZaFrame& other) const
{
    if (id_ != other.id_)
        return false;
    if (!ZtTagValueList::equalOptional(&tags_, &other.tags_))
        return false;
    if (timecode_.isNull() != other.timecode_.isNull())
        return false;
    if (!timecode_.isNull() && timecode_.value() != other.timecode_.value())
        return false;
    if (values_.count() != other.values_.count())
        return false;
    for (int i = 0; i < values_.count(); ++i)
        if (values_[i] != other.values_[i])
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Values

void ZaFrame::setValues(const ZtDArray<ZaVar>& values)
{
    values_ = values;
}

void ZaFrame::setNumValues(int n)
{
    values_.resize(n);
}

void ZaFrame::setAllValues(float v)
{
    for (int i = 0; i < values_.count(); ++i)
        values_[i].setValue(v);
}

// Rebuilds the values from a list of ids counted from 1: with values 10, 20, 30 the index 3, 1, 3
// gives 30, 10, 30. Ids may repeat or be left out, and the frame ends up with as many values as
// the index has entries.
bool ZaFrame::remapValues(const ZtArray<int>& index)
{
    // All ids are checked before anything is built, so a bad id leaves the frame as it was.
    for (int i = 0; i < index.count(); ++i) {
        if (index[i] < 1 || index[i] > values_.count()) {
            ZtPostError("Invalid system variable id %d for a frame of %d values.", index[i], values_.count());
            return false;
        }
    }
    // A separate array is needed because a value may be read again after its own place would have
    // been overwritten.
    ZtDArray<ZaVar> remapped(index.count());
    for (int i = 0; i < index.count(); ++i)
        remapped[i] = values_[index[i] - 1];
    values_ = remapped;
    return true;
}

// Overwrites only the values that the analyzed frame really has. An unset entry leaves the frame's
// value at that position alone, as do positions past the end of the analyzed list. Too many
// analyzed entries fail before any value changes.
bool ZaFrame::setValuesFromAnalyzed(const ZaAnalyzedFrame& analyzed)
{
    if (analyzed.vars.count() > values_.count()) {
        ZtPostError("Frame %d holds %d values, fewer than the %d analyzed ones.", id_, values_.count(),
                    analyzed.vars.count());
        return false;
    }
    for (int i = 0; i < analyzed.vars.count(); ++i)
        if (analyzed.vars[i])
            values_[i] = ZaVar(*analyzed.vars[i]);
    return true;
}

// ---------------------------------------------------------------------------
// Tags

ZtStr ZaFrame::tag(const ZtStr& name) const
{
    return tags_ ? tags_->get(name) : ZtStr();
}

void ZaFrame::setTag(const ZtStr& name, const ZtStr& value)
{
    // An empty value means removal, so a tag set through here has a non-empty value and tag()
    // returning null can be read as "not present".
    if (IsEmptyValue(value)) {
        removeTag(name);
        return;
    }
    if (!tags_)
        tags_ = new ZtTagValueList;
    tags_->set(name, value);
}

void ZaFrame::removeTag(const ZtStr& name)
{
    if (!tags_)
        return;
    // A pair is dropped by setting its value to null. The list may then have no pairs left, and
    // dropEmptyTagList deletes it so that tags_ goes back to null.
    tags_->set(name, ZtStr());
    dropEmptyTagList();
}

void ZaFrame::removeAllTags()
{
    delete tags_;
    tags_ = nullptr;
}

void ZaFrame::dropEmptyTagList()
{
    if (tags_ && tags_->count() == 0)
        removeAllTags();
}

// Adds the other frame's tags without overwriting any. A name already in use gets the first free
// number from 2 upward: if "a" and "a2" exist, an incoming "a" becomes "a3". Named timecodes are
// tags too and are merged and renamed the same way, while the master timecode is not touched.
void ZaFrame::mergeTagsFrom(const ZaFrame& other, const std::set<ZtStr>* exclude)
{
    // A snapshot: merging a frame into itself must not walk the pairs it adds.
    for (const ZtTagValuePair& pair : PairsOf(other.tags_)) {
        // The exclusion looks at the original name, before any number is added.
        if (exclude && exclude->count(pair.tag))
            continue;
        ZtStr name = pair.tag;
        for (int k = 2; !tag(name).isNull(); ++k)
            name = pair.tag + std::to_string(k).c_str();
        setTag(name, pair.value);
    }
}

// ---------------------------------------------------------------------------
// Timecodes

bool ZaFrame::isMaster(const ZtStr& name)
{
    return name == MasterTimecode;
}

ZtStr ZaFrame::timecodeTag(const ZtStr& name)
{
    return TimecodeTagPrefix() + name;
}

// A stored tag is not enough: its text must also parse as a timecode, since the answer comes from
// timecodeAndFraction.
bool ZaFrame::hasTimecode(const ZtStr& name) const
{
    unsigned packed = 0;
    float fraction = 0.0f;
    return timecodeAndFraction(name, packed, fraction);
}

unsigned ZaFrame::timecode(const ZtStr& name) const
{
    unsigned packed = 0;
    float fraction = 0.0f;
    return timecodeAndFraction(name, packed, fraction) ? packed : 0u;
}

// The one place where timecodes are looked up; hasTimecode, timecode and timecodeFraction all go
// through it. Text that does not parse is treated like a missing timecode, and nothing is posted
// here.
bool ZaFrame::timecodeAndFraction(const ZtStr& name, unsigned& packed, float& fraction) const
{
    if (isMaster(name)) {
        if (timecode_.isNull())
            return false;
        packed = timecode_.value();
        fraction = fraction_;
        return true;
    }
    ZtStr text = tag(timecodeTag(name));
    if (text.isNull())
        return false;
    // Parsed into locals first, so the caller's packed and fraction change only on success.
    unsigned p = 0;
    float f = 0.0f;
    bool dropFrame = false;
    if (!ZtParsePackedTimecodeWithFraction(text.cStr(), p, f, dropFrame, false))
        return false;
    packed = p;
    fraction = f;
    return true;
}

float ZaFrame::timecodeFraction(const ZtStr& name) const
{
    unsigned packed = 0;
    float fraction = 0.0f;
    return timecodeAndFraction(name, packed, fraction) ? fraction : 0.0f;
}

void ZaFrame::setTimecode(const ZtStr& name, const unsigned& packed, float fraction)
{
    // The master timecode is kept as a number with its fraction beside it. The others are turned
    // into text here and parsed again at each lookup.
    if (isMaster(name)) {
        timecode_.set(packed);
        fraction_ = fraction;
        return;
    }
    setTag(timecodeTag(name), ZtFormatPackedTimecodeWithFraction(packed, false, false, fraction));
}

void ZaFrame::removeTimecode(const ZtStr& name)
{
    // The fraction may stay behind, since timecodeAndFraction does not look at it while the
    // timecode is null and setTimecode writes both together.
    if (isMaster(name))
        timecode_.setNull();
    else
        removeTag(timecodeTag(name));
}

// Adds to the set without clearing it, so names can be gathered over many frames. The master name
// goes in even if this frame has no master timecode, and a tag counts by its prefix alone, without
// its text being parsed.
void ZaFrame::collectTimecodeNames(std::set<ZtStr>& names) const
{
    names.insert(ZtStr(MasterTimecode));
    const ZtStr& prefix = TimecodeTagPrefix();
    for (const ZtTagValuePair& pair : PairsOf(tags_))
        if (pair.tag.compareN(prefix.cStr(), prefix.length()) == 0)
            names.insert(pair.tag.dropLeft(prefix.length()));
}

// Works on the master timecodes only. If either frame lacks one, it returns false and leaves
// packed and fraction unchanged.
bool ZaFrame::interpolateTimecode(unsigned& packed, float& fraction, const ZaFrame& a, const ZaFrame& b,
                                  float t)
{
    if (a.timecode_.isNull() || b.timecode_.isNull())
        return false;
    ZtInterpolatePackedTimecode(packed, fraction, a.timecode_.value(), b.timecode_.value(), a.fraction_,
                                b.fraction_, t);
    return true;
}

// ---------------------------------------------------------------------------
// State

void ZaFrame::clear()
{
    values_.clear();
    timecode_.setNull();
}

// Id and tags do not count, so a frame that carries only tags is still empty.
bool ZaFrame::isEmpty() const
{
    return timecode_.isNull() && values_.count() == 0;
}

// Gives the readers a bare frame, so nothing from an earlier record survives. The id stays until
// the reader replaces it.
void ZaFrame::resetForRead()
{
    values_.clear();
    timecode_.setNull();
    fraction_ = 0.0f;
    removeAllTags();
}

// ---------------------------------------------------------------------------
// Text record

bool ZaFrame::writeText(std::ostream& os) const
{
    os << RecordLead;
    // The width holds for the next insertion only, so it pads the id and nothing after it. A
    // longer id is printed in full rather than cut.
    os.width(4);
    os << id_;
    if (!os) {
        ZtPostError("Unable to write frame number.");
        return false;
    }
    if (!timecode_.isNull()) {
        os << ' ';
        ZtFormatPackedTimecode(timecode_.value(), false).print(os);
        if (!os) {
            ZtPostError("Unable to write timecode.");
            return false;
        }
    }
    os << '\n';
    // The second line holds either the tags or the plain column header, never both. readText hands
    // this line to the tag parser in either case.
    if (tags_)
        tags_->asText(true).print(os);
    else
        os << ColumnHeader;
    os << '\n';
    if (!os) {
        ZtPostError("Unable to write system variable header.");
        return false;
    }
    for (int i = 0; i < values_.count(); ++i) {
        // Ids start at 1 to match the counter that readText passes when it reads the lines back.
        if (!values_[i].write(os, i + 1)) {
            ZtPostError("Unable to write system variable.");
            return false;
        }
    }
    return true;
}

namespace {

// Reads the lead of a text record and its frame id; false after posting.
bool ReadRecordId(std::istream& is, std::int32_t& id)
{
    // Skips the lead by length alone. If the stream ends inside it, the extraction that follows
    // fails and the error is posted there.
    is.ignore(RecordLeadLength);
    int readId = 0;
    is >> readId;
    if (!is) {
        ZtPostError("Error reading file.");
        return false;
    }
    // Stored before the range check, so after an invalid id the frame still shows the number that
    // was read.
    id = readId;
    if (!IsFileFrameId(readId)) {
        ZtPostError("Invalid frame id %d.", readId);
        return false;
    }
    return true;
}

void HandOver(const ZtGrowArray<ZaVar>& gathered, ZtDArray<ZaVar>& values)
{
    values.resize(gathered.count());
    for (int i = 0; i < gathered.count(); ++i)
        values[i] = gathered[i];
}

// The id of the last value that was read, or 0 if there was none. A failure on the fifth value
// therefore names id 4.
void PostValueLineFailure(int lastGoodId)
{
    if (lastGoodId == 0)
        ZtPostError("Unable to read first system variable.");
    else
        ZtPostError("Unable to the read system variable after system variable id %d.", lastGoodId);
}

}  // namespace

// Reads the frame line, the tag line and exactly numVars value lines. After any failure the frame
// has no values, tags or timecode; only the id may have been replaced.
bool ZaFrame::readText(std::istream& is, int numVars)
{
    resetForRead();
    if (numVars < 0) {
        ZtPostError("Invalid number of system variables %d.", numVars);
        return false;
    }
    if (!ReadRecordId(is, id_))
        return false;

    ZtStr rest;
    rest.readLine(is);
    // A null string means no line could be read, while an empty one is a frame line that ends
    // after the id.
    if (rest.isNull()) {
        ZtPostError("Error reading file.");
        return false;
    }
    // What follows the id is the optional timecode. Only blanks there mean that the frame has
    // none.
    rest.trimLeft().trimRight();
    if (rest.length() > 0) {
        unsigned packed = 0;
        if (!ZtParsePackedTimecode(rest.cStr(), packed, false)) {
            ZtPostError("Unable to convert \"%s\" to timecode.", rest.cStr());
            return false;
        }
        timecode_.set(packed);
    }

    ZtStr tagLine;
    tagLine.readLine(is);
    if (tagLine.isNull()) {
        resetForRead();
        ZtPostError("Unexpected end of file encountered.");
        return false;
    }
    if (!ZtTagValueList::parseColonTags(tagLine, &tags_, &ztErrors)) {
        resetForRead();
        return false;
    }
    // A quoted empty value reads as a pair; a frame never keeps one.
    for (const ZtTagValuePair& pair : PairsOf(tags_))
        if (IsEmptyValue(pair.value))
            removeTag(pair.tag);
    // Covers a list that came out of the parser with no pairs at all, where the loop above has
    // nothing to remove.
    dropEmptyTagList();

    // Gathered and handed over once: a count from a damaged header sizes
    // nothing before its values are really there.
    ZtGrowArray<ZaVar> gathered;
    for (int i = 1; i <= numVars; ++i) {
        ZaVar v;
        if (!v.read(is, i)) {
            resetForRead();
            PostValueLineFailure(i - 1);
            return false;
        }
        gathered.append(v);
    }
    HandOver(gathered, values_);
    return true;
}

// Reads a record whose number of values is not known, taking value lines until the value reader
// reports the end. The timecode and the tags are skipped and not stored. A record without any
// value lines succeeds with an empty row of values.
bool ZaFrame::readTextToEnd(std::istream& is)
{
    resetForRead();
    if (!ReadRecordId(is, id_))
        return false;
    // The frame line's rest and the tag line, each whole.
    for (int line = 0; line < 2; ++line) {
        // Calling ignore on a stream already at its end would set failbit, so the call is left out
        // then.
        if (!is.eof())
            is.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    // Gathered first and handed over once.
    ZtGrowArray<ZaVar> gathered;
    for (int i = 1;; ++i) {
        ZaVar v;
        bool atEnd = false;
        if (!v.read(is, i, &atEnd)) {
            // The end of the input is the normal way out of this loop; any other failure is a
            // damaged line and is posted.
            if (atEnd)
                break;
            PostValueLineFailure(i - 1);
            return false;
        }
        gathered.append(v);
    }
    HandOver(gathered, values_);
    // The stream is left in a failed state even though the read succeeded, which stops a caller
    // that loops while the stream is good. Anyone who wants to go on using the stream has to clear
    // it first.
    is.setstate(std::ios_base::failbit);
    return true;
}

// ---------------------------------------------------------------------------
// Binary record

std::int64_t ZaFrame::binarySize(bool withTimecode) const
{
    // Four bytes for the id, then with a timecode field one flag byte and, if the flag is set,
    // five more for the parts. Two values, a set timecode and the tag "a" with value "bc" take 4 +
    // 6 + 8 + 3 + 5 = 26 bytes.
    std::int64_t size = 4;
    if (withTimecode)
        size += timecode_.isNull() ? 1 : 6;
    size += 4 * std::int64_t(values_.count());
    // The two-byte block length and the one-byte pair count, which are written even when there are
    // no tags.
    size += 3;
    for (const ZtTagValuePair& pair : PairsOf(tags_))
        size += std::int64_t(pair.tag.length()) + 1 + pair.value.length() + 1;
    return size;
}

// Writes exactly recordSize bytes or, if a check fails, none. All checks come before the buffer is
// filled, since the code below moves p forward without testing for the end.
bool ZaFrame::writeBinary(std::ostream& os, int recordSize, bool withTimecode, int numVars) const
{
    if (values_.count() != numVars) {
        ZtPostError("Frame %d holds %d system variable values where the record holds %d.", id_,
                    values_.count(), numVars);
        return false;
    }
    const std::vector<ZtTagValuePair> pairs = PairsOf(tags_);
    // Starts at 1 for the count byte, which the reader expects to be part of the length. The tag
    // "a" with value "bc" gives 1 + 2 + 3 = 6.
    std::int64_t block = 1;
    for (const ZtTagValuePair& pair : pairs)
        block += std::int64_t(pair.tag.length()) + 1 + pair.value.length() + 1;
    if (int(pairs.size()) > MaxBinaryTagPairs || block > MaxBinaryTagBlock) {
        ZtPostError("Frame %d carries more tags than a binary frame record holds.", id_);
        return false;
    }
    const std::int64_t size = binarySize(withTimecode);
    // This also turns away a zero or negative record size, because the size is at least 7, and so
    // the conversion to size_t below is sound.
    if (size > recordSize) {
        ZtPostError("Frame %d needs %lld bytes, more than the record size of %d.", id_,
                    static_cast<long long>(size), recordSize);
        return false;
    }

    // Filled with zeros, so the unused tail of a record is always the same.
    std::vector<unsigned char> record(size_t(recordSize), 0);
    unsigned char* p = record.data();
    PutU32(p, static_cast<std::uint32_t>(id_));
    p += 4;
    if (withTimecode) {
        *p++ = timecode_.isNull() ? 0 : 1;
        if (!timecode_.isNull()) {
            ZtTimecode tc;
            ZtUnpackTimecode(timecode_.value(), tc);
            *p++ = static_cast<unsigned char>(tc.hour);
            *p++ = static_cast<unsigned char>(tc.minute);
            *p++ = static_cast<unsigned char>(tc.second);
            *p++ = static_cast<unsigned char>(tc.frame);
            *p++ = static_cast<unsigned char>(tc.rate);
        }
    }
    for (int i = 0; i < values_.count(); ++i) {
        float v = values_[i].value();
        std::uint32_t bits;
        // Copies the bits of the float instead of converting its value, so the number comes back
        // unchanged.
        std::memcpy(&bits, &v, 4);
        PutU32(p, bits);
        p += 4;
    }
    *p++ = static_cast<unsigned char>(block >> 8);
    *p++ = static_cast<unsigned char>(block);
    *p++ = static_cast<unsigned char>(pairs.size());
    for (const ZtTagValuePair& pair : pairs) {
        std::memcpy(p, pair.tag.cStr(), size_t(pair.tag.length()));
        p += pair.tag.length();
        *p++ = 0;
        std::memcpy(p, pair.value.cStr(), size_t(pair.value.length()));
        p += pair.value.length();
        *p++ = 0;
    }
    os.write(reinterpret_cast<const char*>(record.data()), std::streamsize(record.size()));
    if (!os) {
        ZtPostError("Error writing %d bytes.", recordSize);
        return false;
    }
    return true;
}

// Takes the whole record into memory first and then picks the fields out with bounds checks. On
// failure the fields already read stay in the frame, so its contents should be used only after a
// true result.
bool ZaFrame::readBinary(std::istream& is, int numVars, bool withTimecode, int recordSize)
{
    resetForRead();
    if (numVars < 0) {
        ZtPostError("Invalid number of system variables %d.", numVars);
        return false;
    }
    if (recordSize < 0) {
        ZtPostError("Error reading %d bytes.", recordSize);
        return false;
    }
    // Read in chunks: a record size from a damaged file costs no more memory
    // than the bytes that are really there.
    std::vector<unsigned char> record;
    const size_t chunk = size_t(1) << 20;
    while (record.size() < size_t(recordSize)) {
        size_t old = record.size();
        // With 1 MiB chunks, a record of 2.5 MiB is read as two full chunks and one half chunk.
        size_t n = std::min(chunk, size_t(recordSize) - old);
        record.resize(old + n);
        is.read(reinterpret_cast<char*>(record.data() + old), std::streamsize(n));
        if (size_t(is.gcount()) != n) {
            ZtPostError("Error reading %d bytes.", recordSize);
            return false;
        }
    }
    RecordCursor in{record.data(), record.data() + record.size()};

    std::uint32_t rawId = 0;
    if (!in.u32(rawId)) {
        ZtPostError("Unable to read frame id.");
        return false;
    }
    id_ = static_cast<std::int32_t>(rawId);
    if (!IsFileFrameId(id_)) {
        ZtPostError("Invalid frame id %d.", id_);
        return false;
    }

    if (withTimecode) {
        unsigned has = 0;
        if (!in.u8(has)) {
            ZtPostError("Unable to read existence of timecode.");
            return false;
        }
        if (has != 0) {
            static const char* const parts[5] = {"hour", "minute", "second", "frame", "frame_rate"};
            unsigned field[5];
            for (int k = 0; k < 5; ++k) {
                if (!in.u8(field[k])) {
                    ZtPostError("Unable to read timecode (%s).", parts[k]);
                    return false;
                }
            }
            ZtTimecode tc;
            tc.hour = int(field[0]);
            tc.minute = int(field[1]);
            tc.second = int(field[2]);
            tc.frame = int(field[3]);
            tc.rate = int(field[4]);
            unsigned packed = 0;
            ZtPackTimecode(tc, packed);
            timecode_.set(packed);
        }
    }

    // Sized by what the record really holds, never by the count alone.
    const std::int64_t present = in.remaining() / 4;
    // With 13 bytes left and numVars at 5, three values are taken, and the shortage is posted once
    // they are stored.
    const int available = present < numVars ? int(present) : numVars;
    values_.resize(available);
    for (int i = 0; i < available; ++i) {
        std::uint32_t bits = 0;
        in.u32(bits);
        float v;
        std::memcpy(&v, &bits, 4);
        values_[i].setValue(v);
    }
    if (available < numVars) {
        ZtPostError("Unable to read sys var value.");
        return false;
    }

    unsigned blockLength = 0;
    // A record that ends here, or whose block length reaches past the end, is accepted as a frame
    // without tags.
    if (!in.u16(blockLength))
        return true;
    if (in.remaining() < std::int64_t(blockLength))
        return true;
    // The length includes the count byte, so a length of 0 has no room even for that.
    if (blockLength == 0) {
        ZtPostError("Unable to read the number of tag values.");
        return false;
    }
    unsigned count = 0;
    // The result needs no test, because at least one byte was just shown to be left.
    in.u8(count);
    const unsigned char* pos = in.pos;
    // The end of the pairs, not of the record: the searches below must not run on into the zero
    // padding and take it for terminators.
    const unsigned char* end = in.pos + (blockLength - 1);
    for (unsigned k = 0; k < count; ++k) {
        const unsigned char* tagEnd = static_cast<const unsigned char*>(std::memchr(pos, 0, size_t(end - pos)));
        if (!tagEnd) {
            ZtPostError("Unable to read the tag.");
            return false;
        }
        const unsigned char* valueBegin = tagEnd + 1;
        const unsigned char* valueEnd =
            static_cast<const unsigned char*>(std::memchr(valueBegin, 0, size_t(end - valueBegin)));
        if (!valueEnd) {
            ZtPostError("Unable to read the tag value.");
            return false;
        }
        // Going through setTag means that a pair with an empty value leaves no tag behind, just as
        // in readText.
        setTag(ZtStr(reinterpret_cast<const char*>(pos), int(tagEnd - pos)),
               ZtStr(reinterpret_cast<const char*>(valueBegin), int(valueEnd - valueBegin)));
        pos = valueEnd + 1;
    }
    return true;
}
