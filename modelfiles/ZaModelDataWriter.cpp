#include "modelfiles/ZaModelDataWriter.h"


#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <deque>
#include <locale>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "foundation/ZtAppDirs.h"
#include "foundation/ZtArray.h"
#include "foundation/ZtError.h"
#include "foundation/ZtFStream.h"
#include "foundation/ZtStrUtil.h"
#include "foundation/ZtThread.h"
#include "modelfiles/ZaMDNumberText.h"
#include "modelfiles/ZaModelDataCache.h"

namespace {

bool ZaMDFailed(const std::ostream& out)
{
    return out.fail() || out.bad();
}

// A text that must be present: a null one puts the stream into its bad
// state, so that the section fails instead of writing a line that cannot be
// read back. A line break inside a text would end its entry early and let
// the rest of the text pass for entries of its own, so such a text fails the
// same way, with its reason.
void ZaMDPut(std::ostream& out, const ZtStr& text)
{
    if (text.isNull()) {
        out.setstate(std::ios_base::badbit);
        return;
    }
    if (text.findChar('\n') || text.findChar('\r')) {
        ZtPostError("Name \"%s\" contains a line break.", text.cStr());
        out.setstate(std::ios_base::badbit);
        return;
    }
    out.write(text.cStr(), text.length());
}

// Numbers in the stream's default form: six significant digits, shortest.
void ZaMDPut(std::ostream& out, float value)
{
    out << double(value);
}

// True when the stream writes numbers in their default form, so that a line
// of them can be put together beside the stream and written in one go.
bool ZaMDPlainNumbers(const std::ostream& out)
{
    return out.flags() == (std::ios_base::dec | std::ios_base::skipws) && out.precision() == 6 &&
           out.width() == 0 && out.getloc() == std::locale::classic();
}

void ZaMDPutTriple(std::ostream& out, float a, float b, float c)
{
    ZaMDPut(out, a);
    out << ' ';
    ZaMDPut(out, b);
    out << ' ';
    ZaMDPut(out, c);
}

// Long runs of lines (coordinates, effects, index lists) are put together
// beside a plain stream, piece by piece, and each piece is written in one
// go. Pieces end at line ends, and the stream is checked after each one; a
// stream that fails is seen at the first check after the piece it failed
// in, with everything before that point written in order. Since the stream
// takes nothing once it failed, the stream and the messages end up as they
// would with each line written and checked on its own.
//
// Large runs are put together on worker threads, a few pieces ahead of the
// writing; only the calling thread touches the stream. The workers read the
// records and write their own pieces, nothing else. When no thread can be
// started, the calling thread puts every piece together itself.

// Characters for one piece; it grows as pieces need and is kept for the
// next run.
class ZaMDPieceText {
public:
    ZaMDPieceText() = default;
    ZaMDPieceText(const ZaMDPieceText&) = delete;
    ZaMDPieceText& operator=(const ZaMDPieceText&) = delete;
    ~ZaMDPieceText() { std::free(data_); }

    // Room for at least n characters, what was there is dropped.
    char* room(size_t n)
    {
        if (n > size_) {
            std::free(data_);
            data_ = static_cast<char*>(std::malloc(n));
            if (!data_) ZtArrayAllocationFailure(int(n > size_t(INT_MAX) ? INT_MAX : n), n);
            size_ = n;
        }
        return data_;
    }
    char* data() const { return data_; }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
};

// One piece of a run: lines [begin, end) put together in text.
class ZaMDPiece {
public:
    virtual ~ZaMDPiece() = default;
    virtual void make() = 0;

    ZaMDPieceText* text = nullptr;
    int length = 0;
    bool made = false;
};

// Threads that make pieces, started on first use and stopped when the pool
// goes; one pool serves the whole file being written (see ZaMDWorkScope).
class ZaMDWorkers {
public:
    ZaMDWorkers() = default;
    ZaMDWorkers(const ZaMDWorkers&) = delete;
    ZaMDWorkers& operator=(const ZaMDWorkers&) = delete;
    ~ZaMDWorkers()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::unique_ptr<ZtThread>& thread : threads_) thread->join();
    }

    // The number of threads running, starting them on the first call; 0
    // when none could be started.
    int threads()
    {
        if (!started_) {
            started_ = true;
            unsigned hardware = std::thread::hardware_concurrency();
            int wanted = hardware > 1 ? int(hardware) - 1 : 0;
            if (wanted > kMaxThreads) wanted = kMaxThreads;
            for (int i = 0; i < wanted; ++i) {
                auto thread = std::make_unique<ZtThread>();
                if (!thread->start([this] { serve(); })) break;
                threads_.push_back(std::move(thread));
            }
        }
        return int(threads_.size());
    }

    // The characters of slot k, kept from run to run.
    ZaMDPieceText& text(int k)
    {
        while (int(texts_.size()) <= k) texts_.push_back(std::make_unique<ZaMDPieceText>());
        return *texts_[size_t(k)];
    }

    void post(ZaMDPiece* piece)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            piece->made = false;
            queue_.push_back(piece);
        }
        work_.notify_one();
    }

    void wait(ZaMDPiece* piece)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [piece] { return piece->made; });
    }

private:
    static constexpr int kMaxThreads = 6;

    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            ZaMDPiece* piece = queue_.front();
            queue_.pop_front();
            lock.unlock();
            piece->make();
            lock.lock();
            piece->made = true;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<ZaMDPiece*> queue_;
    std::vector<std::unique_ptr<ZtThread>> threads_;
    std::vector<std::unique_ptr<ZaMDPieceText>> texts_;
    bool started_ = false;
    bool stopping_ = false;
};

// The pool of the thread's current file: the outermost scope makes it, the
// ones inside share it.
thread_local ZaMDWorkers* zaMDCurrentWorkers = nullptr;

class ZaMDWorkScope {
public:
    ZaMDWorkScope()
    {
        if (zaMDCurrentWorkers) return;
        own_ = std::make_unique<ZaMDWorkers>();
        zaMDCurrentWorkers = own_.get();
    }
    ~ZaMDWorkScope()
    {
        if (own_) zaMDCurrentWorkers = nullptr;
    }
    ZaMDWorkScope(const ZaMDWorkScope&) = delete;
    ZaMDWorkScope& operator=(const ZaMDWorkScope&) = delete;

    ZaMDWorkers& workers() { return *zaMDCurrentWorkers; }

private:
    std::unique_ptr<ZaMDWorkers> own_;
};

// A piece of the run of Lines: Lines::bound(i) is the most text line i can
// take, Lines::put(i, p) writes line i at p and returns the end of it.
template <class Lines>
class ZaMDLinesPiece : public ZaMDPiece {
public:
    explicit ZaMDLinesPiece(const Lines& lines) : lines_(lines) {}

    void set(int begin, int end, size_t bound)
    {
        begin_ = begin;
        end_ = end;
        text->room(bound);
    }
    void make() override
    {
        char* start = text->data();
        char* p = start;
        for (int i = begin_; i < end_; ++i) p = lines_.put(i, p);
        length = int(p - start);
    }

private:
    const Lines& lines_;
    int begin_ = 0;
    int end_ = 0;
};

// Writes lines [0, count) of the run; false once the stream has failed,
// with nothing written after the check that saw it.
template <class Lines>
bool ZaMDPutRun(std::ostream& out, int count, const Lines& lines)
{
    // About this much text per piece, and at most kAhead pieces made ahead
    // of the writing.
    constexpr size_t kPieceText = size_t(1) << 19;
    constexpr int kAhead = 12;
    // Runs of fewer lines are put together on the calling thread.
    constexpr int kThreadedLines = 8192;

    ZaMDWorkScope scope;
    const int threads = count >= kThreadedLines ? scope.workers().threads() : 0;
    const int slots = threads > 0 ? kAhead : 1;
    std::vector<std::unique_ptr<ZaMDLinesPiece<Lines>>> pieces;
    for (int k = 0; k < slots; ++k) {
        pieces.push_back(std::make_unique<ZaMDLinesPiece<Lines>>(lines));
        pieces.back()->text = &scope.workers().text(k);
    }

    // Pieces are handed out in order; next is the first line not handed out.
    int next = 0;
    auto prepare = [&](ZaMDLinesPiece<Lines>& piece) {
        int begin = next;
        size_t bound = 0;
        while (next < count && (next == begin || bound < kPieceText)) bound += lines.bound(next++);
        piece.set(begin, next, bound);
    };
    int posted = 0;
    int written = 0;
    bool ok = true;
    if (threads > 0) {
        while (posted < slots && next < count) {
            prepare(*pieces[posted]);
            scope.workers().post(pieces[posted].get());
            ++posted;
        }
    }
    while (ok && (threads > 0 ? written < posted : next < count)) {
        ZaMDLinesPiece<Lines>& piece = *pieces[written % slots];
        if (threads > 0) {
            scope.workers().wait(&piece);
        } else {
            prepare(piece);
            piece.make();
        }
        out.write(piece.text->data(), piece.length);
        ok = !ZaMDFailed(out);
        ++written;
        if (ok && threads > 0 && next < count) {
            prepare(piece);
            scope.workers().post(&piece);
            ++posted;
        }
    }
    // The workers are done with every piece before the pieces go.
    for (; threads > 0 && written < posted; ++written) scope.workers().wait(pieces[written % slots].get());
    return ok;
}

// The float at p, the end of its text. Zero, the most common value of all
// in effects, is written on the spot.
inline char* ZaMDFloatAt(char* p, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits == 0) {
        *p = '0';
        return p + 1;
    }
    return p + ZaMDAnyFloatText(p, value);
}

// Three floats with a blank between them at p; the end of the text.
inline char* ZaMDTripleText(char* p, float a, float b, float c)
{
    p = ZaMDFloatAt(p, a);
    *p++ = ' ';
    p = ZaMDFloatAt(p, b);
    *p++ = ' ';
    return ZaMDFloatAt(p, c);
}

// The longest line of numbers: eight blanks, three floats and an int with
// their blanks and the line feed.
constexpr size_t ZaMDLineMax = 8 + 3 * ZaMDFloatTextMax + ZaMDIntTextMax + 4;

// An entry of one text: the key, the text and the end of the line.
void ZaMDPutEntry(std::ostream& out, const char* key, const ZtStr& text)
{
    out << key;
    ZaMDPut(out, text);
    out << '\n';
}

void ZaMDPutColor(std::ostream& out, const char* key, const ZtNullable<ZaMDColor>& color)
{
    if (color.isNull()) return;
    out << key;
    ZaMDPutTriple(out, color.value().red, color.value().green, color.value().blue);
    out << '\n';
}

void ZaMDPutScalar(std::ostream& out, const char* key, const ZtNullable<float>& value)
{
    if (value.isNull()) return;
    out << key;
    ZaMDPut(out, value.value());
    out << '\n';
}

// A file name with the data directory contracted to its variable, so that
// the file stays valid when the data directory moves. A null name stays
// null and fails where it is written.
ZtStr ZaMDContracted(const ZtStr& name)
{
    if (name.isNull()) return name;
    return ZtContractedEnvVars(name, ZtDataDirVarName());
}

bool ZaMDFailWith(const char* message)
{
    ZtPostError("%s", message);
    return false;
}

// False, with the message posted, once the stream has failed.
bool ZaMDStreamOk(const std::ostream& out, const char* message = "Unable to write file.")
{
    if (!ZaMDFailed(out)) return true;
    return ZaMDFailWith(message);
}

// After a nested writer: when it left an error, add the section's message.
bool ZaMDNestedOk(const char* message)
{
    if (!ZtErrorPending()) return true;
    ZtPostError("%s", message);
    return false;
}

// Every record that is present, each followed by the check of its section.
template <class T>
bool ZaMDWriteEach(std::ostream& out, const ZtArray<T*>& records, const char* message)
{
    for (int i = 0; i < records.count(); ++i) {
        if (!records[i]) continue;
        records[i]->write(out);
        if (!ZaMDNestedOk(message)) return false;
    }
    return true;
}

template <class T>
bool ZaMDWriteEach(std::ostream& out, const ZtList<T*>& records, const char* message)
{
    for (typename ZtList<T*>::ConstRange r(records); !r.atEnd(); r.next()) {
        if (!*r) continue;
        (*r)->write(out);
        if (!ZaMDNestedOk(message)) return false;
    }
    return true;
}

// The corners of a sequence at p, each followed by a blank; the end of
// the text. Room for ZaMDIndexTextMax characters per corner.
char* ZaMDIndicesText(char* p, const int* indices, int count)
{
    for (int i = 0; i < count; ++i) {
        p += ZaMDIntText(p, indices[i]);
        *p++ = ' ';
    }
    return p;
}

char* ZaMDIndicesText(char* p, const ZaMDTVertexIndex* indices, int count)
{
    for (int i = 0; i < count; ++i) {
        p += ZaMDIntText(p, indices[i].vertex);
        *p++ = '/';
        p += ZaMDIntText(p, indices[i].textureCoordinate);
        *p++ = ' ';
    }
    return p;
}

constexpr int ZaMDIndexTextMax = 2 * ZaMDIntTextMax + 2;

// The lines of an index block: "      ", the corners with a blank between
// them; the line feed of each line but the last comes before the next.
template <class I>
struct ZaMDIndexLines {
    const ZaMDPackedIndexList<I>& list;

    size_t bound(int k) const
    {
        return 7 + size_t(ZaMDIndexTextMax) * size_t(list.offsets[k + 1] - list.offsets[k]);
    }
    char* put(int k, char* p) const
    {
        int n = 0;
        const I* s = list.sequence(k, &n);
        if (k > 0) *p++ = '\n';
        std::memcpy(p, "      ", 6);
        p = ZaMDIndicesText(p + 6, s, n);
        // No blank after the last corner.
        return n > 0 ? p - 1 : p;
    }
};

// True when a sequence of the list is too long to be put together in
// memory as one line; such lists go through the stream.
template <class I>
bool ZaMDHasHugeSequence(const ZaMDPackedIndexList<I>& list)
{
    constexpr unsigned long kHuge = 1ul << 20;
    for (int k = 0; k < list.sequenceCount(); ++k) {
        if (list.offsets[k + 1] - list.offsets[k] > kHuge) return true;
    }
    return false;
}

// A failure inside the block leaves the rest of it unwritten without a
// message of its own; the material group reports it.
template <class I>
void ZaMDPutIndexBlock(std::ostream& out, const char* key, const ZaMDPackedIndexList<I>& list,
                       void (*writeOne)(std::ostream&, const I*, int))
{
    if (list.isEmpty()) return;
    out << "    " << key << " {\n";
    if (!ZaMDPlainNumbers(out) || ZaMDHasHugeSequence(list)) {
        for (int k = 0; k < list.sequenceCount(); ++k) {
            int n = 0;
            const I* s = list.sequence(k, &n);
            out << "      ";
            writeOne(out, s, n);
            if (ZaMDFailed(out)) return;
            out << '\n';
        }
        out << "    }\n";
        return;
    }
    ZaMDIndexLines<I> lines{list};
    if (!ZaMDPutRun(out, list.sequenceCount(), lines)) return;
    out.write("\n    }\n", 7);
}

}  // namespace

void ZaMDWriteIndices(std::ostream& out, const int* indices, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0) out << ' ';
        out << indices[i];
    }
}

void ZaMDWriteTexturedIndices(std::ostream& out, const ZaMDTVertexIndex* indices, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0) out << ' ';
        out << indices[i].vertex << '/' << indices[i].textureCoordinate;
    }
}

void ZaModelData::writeUnits(std::ostream& out) const
{
    out << "UNITS {\n";
    out << "  LENGTH: ";
    ZaMDPut(out, lengthScale);
    out << ' ';
    ZaMDPut(out, lengthUnit);
    out << '\n';
    out << "  ANGLE: ";
    ZaMDPut(out, angleScale);
    out << ' ';
    ZaMDPut(out, angleUnit);
    out << '\n';
    out << "}\n";
}

void ZaMDCoordSystem::write(std::ostream& out) const
{
    out << "  COORDINATE_SYSTEM {\n";
    out << "    TRANSLATION: ";
    ZaMDPutTriple(out, translation.x, translation.y, translation.z);
    out << '\n';
    out << "    ROTATION: ";
    ZaMDPutTriple(out, rotation.x, rotation.y, rotation.z);
    if (!ZaMDStreamOk(out, "Error writing file.")) return;
    for (int i = 0; i < rotationOrder.count(); ++i) {
        switch (rotationOrder[i]) {
            case 1: out << " X"; break;
            case 2: out << " Y"; break;
            case 3: out << " Z"; break;
            default: break;
        }
    }
    out << "\n  }\n";
    ZaMDStreamOk(out, "Error writing file.");
}

void ZaMDBody::write(std::ostream& out) const
{
    out << "BODY {\n";
    ZaMDPutEntry(out, "  NAME: ", name);
    if (!id.isNull()) out << "  ID: " << id.value() << '\n';
    if (!ZaMDStreamOk(out)) return;
    coordinateSystem.write(out);
    if (!ZaMDNestedOk("Unable to write COORDINATE_SYSTEM section.")) return;
    out << "  PARENT_NAME: ";
    ZaMDPut(out, parentName);
    out << "\n}\n";
    ZaMDStreamOk(out);
}

void ZaMDTexture::write(std::ostream& out) const
{
    out << "  TEXTURE {\n";
    ZaMDPutEntry(out, "    NAME: ", ZaMDContracted(name));
    if (!alphaOverrideImage.isNull()) {
        ZaMDPutEntry(out, "    ALPHA_OVERRIDE_IMAGE: ", ZaMDContracted(alphaOverrideImage));
    }
    if (unit > 0) out << "    UNIT: " << unit << '\n';
    if (type == Environment2D)
        out << "    TYPE: 2D_ENV\n";
    else if (type == CubeEnvironment)
        out << "    TYPE: CUBE_ENV\n";
    out << "  }\n";
}

void ZaMDMaterial::write(std::ostream& out) const
{
    out << "MATERIAL {\n";
    ZaMDPutEntry(out, "  NAME: ", name);
    ZaMDPutColor(out, "  EMISSION: ", emission);
    ZaMDPutColor(out, "  AMBIENT: ", ambient);
    ZaMDPutColor(out, "  DIFFUSE: ", diffuse);
    ZaMDPutColor(out, "  SPECULAR: ", specular);
    ZaMDPutScalar(out, "  SHININESS: ", shininess);
    ZaMDPutScalar(out, "  ALPHA: ", alpha);
    for (int i = 0; i < textures.count(); ++i) textures[i].write(out);
    out << "}\n";
    ZaMDStreamOk(out);
}

void ZaMDSliderGroup::write(std::ostream& out) const
{
    out << "SLIDER_GROUP {\n";
    ZaMDPutEntry(out, "  NAME: ", name);
    out << "  SLIDERS {\n";
    for (int i = 0; i < sliders.count(); ++i) ZaMDPutEntry(out, "    ", sliders[i]);
    out << "  }\n";
    out << "}\n";
    ZaMDStreamOk(out);
}

void ZaMDBlendVEffects::write(std::ostream& out) const
{
    out << "    BLEND {\n";
    ZaMDPutEntry(out, "      SLIDER_GROUP: ", sliderGroup);
    ZaMDPutEntry(out, "      SLIDER_NAME: ", sliderName);
    out << "      VECTORS {\n";
    if (!ZaMDPlainNumbers(out)) {
        for (int i = 0; i < vectors.count(); ++i) {
            const Vector& v = vectors[i];
            out.write("        ", 8);
            out << double(v.dx);
            out.write(" ", 1);
            out << double(v.dy);
            out.write(" ", 1);
            out << double(v.dz);
            out.write(" ", 1);
            out << v.index;
            out.write("\n", 1);
            if (!ZaMDStreamOk(out)) return;
        }
    } else if (vectors.count() > 0) {
        struct Lines {
            const Vector* vectors;
            size_t bound(int) const { return ZaMDLineMax; }
            char* put(int i, char* p) const
            {
                const Vector& v = vectors[i];
                std::memcpy(p, "        ", 8);
                p = ZaMDTripleText(p + 8, v.dx, v.dy, v.dz);
                *p++ = ' ';
                p += ZaMDIntText(p, v.index);
                *p++ = '\n';
                return p;
            }
        };
        if (!ZaMDPutRun(out, vectors.count(), Lines{vectors.data()})) {
            ZaMDFailWith("Unable to write file.");
            return;
        }
    }
    out << "      }\n";
    out << "    }\n";
    ZaMDStreamOk(out);
}

void ZaMDFlexVEffects::write(std::ostream& out) const
{
    out << "    FLEX {\n";
    out << "      BODY: ";
    ZaMDPut(out, body);
    out << '\n';
    out << "      WEIGHTS {\n";
    if (!ZaMDPlainNumbers(out)) {
        for (int i = 0; i < weights.count(); ++i) {
            out << "        ";
            ZaMDPut(out, weights[i].weight);
            out << ' ' << weights[i].index << '\n';
            if (!ZaMDStreamOk(out)) return;
        }
    } else if (weights.count() > 0) {
        struct Lines {
            const Weight* weights;
            size_t bound(int) const { return ZaMDLineMax; }
            char* put(int i, char* p) const
            {
                std::memcpy(p, "        ", 8);
                p = ZaMDFloatAt(p + 8, weights[i].weight);
                *p++ = ' ';
                p += ZaMDIntText(p, weights[i].index);
                *p++ = '\n';
                return p;
            }
        };
        if (!ZaMDPutRun(out, weights.count(), Lines{weights.data()})) {
            ZaMDFailWith("Unable to write file.");
            return;
        }
    }
    out << "      }\n";
    out << "    }\n";
    ZaMDStreamOk(out);
}

void ZaMDVEffects::write(std::ostream& out) const
{
    if (!ZaMDWriteEach(out, blendEffects, "Unable to write BLEND effect.")) return;
    ZaMDWriteEach(out, flexEffects, "Unable to write FLEX effect.");
}

void ZaMDVertices::write(std::ostream& out) const
{
    out << "VERTICES {\n";
    if (!name.isNull()) {
        out << "  NAME: ";
        ZaMDPut(out, name);
        out << '\n';
    }
    if (coordinates.count() > 0) {
        out << "  COORDINATES {\n";
        if (!ZaMDPlainNumbers(out)) {
            for (int i = 0; i < coordinates.count(); ++i) {
                const ZtPoint& p = coordinates[i];
                out.write("    ", 4);
                out << double(p.x);
                out.write(" ", 1);
                out << double(p.y);
                out.write(" ", 1);
                out << double(p.z);
                if (!ZaMDStreamOk(out)) return;
                out << '\n';
            }
        } else {
            // The check of each line comes before its line feed.
            struct Lines {
                const ZtPoint* points;
                size_t bound(int) const { return ZaMDLineMax; }
                char* put(int i, char* p) const
                {
                    if (i > 0) *p++ = '\n';
                    std::memcpy(p, "    ", 4);
                    return ZaMDTripleText(p + 4, points[i].x, points[i].y, points[i].z);
                }
            };
            if (!ZaMDPutRun(out, coordinates.count(), Lines{coordinates.data()})) {
                ZaMDFailWith("Unable to write file.");
                return;
            }
            out << '\n';
        }
        out << "  }\n";
    }
    if (!effects.isEmpty()) {
        out << "  EFFECTS {\n";
        if (!ZaMDWriteEach(out, effects, "Unable to write EFFECTS section.")) return;
        out << "  }\n";
    }
    out << "}\n";
    ZaMDStreamOk(out);
}

void ZaMDMaterialGroup::write(std::ostream& out, bool withBones) const
{
    out << "  MATERIAL_GROUP {\n";
    ZaMDPutEntry(out, "    MATERIAL: ", material);
    if (withBones && bones.count() > 0) {
        out << "    BONES {\n";
        for (int i = 0; i < bones.count(); ++i) {
            const ZaMDBone& b = bones[i];
            out << "      ";
            ZaMDPutTriple(out, b.x1, b.y1, b.z1);
            out << ' ';
            ZaMDPutTriple(out, b.x2, b.y2, b.z2);
            out << '\n';
        }
        out << "    }\n";
    }
    if (!ZaMDStreamOk(out)) return;
    ZaMDPutIndexBlock<int>(out, "POLYGONS", polygons, ZaMDWriteIndices);
    ZaMDPutIndexBlock<ZaMDTVertexIndex>(out, "TEXTURED_POLYGONS", texturedPolygons, ZaMDWriteTexturedIndices);
    ZaMDPutIndexBlock<int>(out, "TRIANGLE_STRIPS", triangleStrips, ZaMDWriteIndices);
    ZaMDPutIndexBlock<ZaMDTVertexIndex>(out, "TEXTURED_TRIANGLE_STRIPS", texturedTriangleStrips,
                                        ZaMDWriteTexturedIndices);
    if (!ZaMDStreamOk(out)) return;
    out << "  }\n";
    ZaMDStreamOk(out);
}

void ZaMDGeometry::write(std::ostream& out, bool withBones) const
{
    out << "GEOMETRY {\n";
    ZaMDPutEntry(out, "  BODY: ", body);
    if (!verticesName.isNull()) {
        ZaMDPutEntry(out, "  VERTICES: ", verticesName);
    }
    if (!ZaMDStreamOk(out)) return;
    if (textureCoordinates.count() > 0) {
        out << "  TEXTURE_COORDINATES {\n";
        if (!ZaMDPlainNumbers(out)) {
            for (int i = 0; i < textureCoordinates.count(); ++i) {
                out.write("    ", 4);
                out << double(textureCoordinates[i].u);
                out.write(" ", 1);
                out << double(textureCoordinates[i].v);
                out.write("\n", 1);
                if (!ZaMDStreamOk(out)) return;
            }
        } else {
            struct Lines {
                const ZaTextureCoords* coords;
                size_t bound(int) const { return ZaMDLineMax; }
                char* put(int i, char* p) const
                {
                    std::memcpy(p, "    ", 4);
                    p = ZaMDFloatAt(p + 4, coords[i].u);
                    *p++ = ' ';
                    p = ZaMDFloatAt(p, coords[i].v);
                    *p++ = '\n';
                    return p;
                }
            };
            if (!ZaMDPutRun(out, textureCoordinates.count(), Lines{textureCoordinates.data()})) {
                ZaMDFailWith("Unable to write file.");
                return;
            }
        }
        out << "  }\n";
    }
    for (ZtList<ZaMDMaterialGroup*>::ConstRange r(materialGroups); !r.atEnd(); r.next()) {
        const ZaMDMaterialGroup* group = *r;
        if (!group) continue;
        if (!withBones && !group->hasPrimitives()) continue;
        group->write(out, withBones);
        if (!ZaMDNestedOk("Unable to write MATERIAL_GROUP section.")) return;
    }
    out << "}\n";
    ZaMDStreamOk(out);
}

void ZaModelData::writeMeshes(std::ostream& out) const
{
    if (!ZaMDWriteEach(out, vertices, "Unable to write VERTICES section.")) return;
    for (int i = 0; i < geometries.count(); ++i) {
        const ZaMDGeometry* geometry = geometries[i];
        if (!geometry) continue;
        if (bodiesExternal && !geometry->hasPrimitives()) continue;
        geometry->write(out, !bodiesExternal);
        if (!ZaMDNestedOk("Unable to write GEOMETRY section.")) return;
    }
}

namespace {

void ZaMDPutInclude(std::ostream& out, const ZaMDInclude& include, const char* indent)
{
    out << indent << "INCLUDE {\n";
    out << indent;
    ZaMDPutEntry(out, "  FILE_NAME: ", ZaMDContracted(include.fileName));
    out << indent << "  BODY_ID_OFFSET: " << include.bodyIdOffset << '\n';
    out << indent;
    ZaMDPutEntry(out, "  BODY_NAME_SUFFIX: ", include.bodyNameSuffix);
    out << indent << "}\n";
}

}  // namespace

void ZaMDInclude::write(std::ostream& out) const
{
    ZaMDPutInclude(out, *this, "");
}

void ZaMDInclude::writeNested(std::ostream& out) const
{
    ZaMDPutInclude(out, *this, "  ");
}

void ZaWriteModelData(const ZaModelData& md, std::ostream& out)
{
    // One set of worker threads for every long run of the file.
    ZaMDWorkScope scope;
    out << "Orv Graphic Model File\n";
    out << "v2.00\n";
    if (!ZaMDStreamOk(out)) return;
    if (md.bodiesExternal) out << "BODIES: EXTERNAL\n";
    if (md.materialsExternal) out << "MATERIALS: EXTERNAL\n";
    if (!md.combineVertexNormals) out << "COMBINE_VERTEX_NORMALS: false\n";
    md.writeUnits(out);
    if (!ZaMDStreamOk(out)) return;
    if (!md.bodiesExternal && !ZaMDWriteEach(out, md.bodies, "Unable to write BODY section.")) return;
    if (!md.materialsExternal && !ZaMDWriteEach(out, md.materials, "Unable to write MATERIAL section."))
        return;
    if (!ZaMDWriteEach(out, md.sliderGroups, "Unable to write SLIDER_GROUP section.")) return;
    md.writeMeshes(out);
    for (int i = 0; i < md.includes.count(); ++i) {
        if (md.includes[i]) md.includes[i]->write(out);
    }
    // The INCLUDE lines are not checked one by one; a stream that failed on
    // them must not pass for a written file.
    if (ZaMDFailed(out) && !ZtErrorPending()) ZaMDFailWith("Unable to write file.");
}

void ZaWriteModelDataFile(const ZaModelData& md, const char* fileName)
{
    const char* name = fileName ? fileName : "";
    // An older error would make every section report a failure of its own;
    // the file is not touched at all then.
    if (ZtErrorPending()) {
        ZtPostError("Unable to open '%s'.", name);
        return;
    }
    ZtCompOFStream out(name);
    if (out.fail() || ZtErrorPending()) {
        ZtPostError("Unable to open '%s'.", name);
        out.discard();
        return;
    }
    ZaWriteModelData(md, out);
    if (ZtErrorPending()) {
        out.discard();
        ZtPostError("Unable to write '%s'.", name);
        return;
    }
    // The file takes the place of the old one only here, after the last
    // byte (and, compressed, the program) came through.
    out.close();
    if (out.fail() || ZtErrorPending()) {
        ZtPostError("Unable to write '%s'.", name);
        return;
    }
    ZaCacheModelData(ZtStr(name), md);
}
