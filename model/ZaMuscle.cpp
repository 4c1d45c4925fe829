/*
 * Holds a muscle's data and converts it to and from text. write puts out the letter, and read
 * expects it to be consumed already, so the two must be changed together. read fills the fields as
 * it goes, so after a failure some may already hold new values.
 */
#include "model/ZaMuscle.h"

#include <cctype>
#include <istream>
#include <ostream>

#include "foundation/ZtError.h"

ZaMuscle::ZaMuscle() : materialId(-1) {}

ZaMuscle::ZaMuscle(const ZaMuscle& other)
    : name(other.name), materialId(other.materialId), bodyIds(other.bodyIds)
{
}

ZaMuscle& ZaMuscle::operator=(const ZaMuscle& other)
{
    if (this == &other) return *this;
    name = other.name;
    materialId = other.materialId;
    bodyIds = other.bodyIds;
    return *this;
}

ZaMuscle::~ZaMuscle()
{
    bodyIds.clear();
    name.release();
}

bool ZaMuscle::hasBodyId(int id) const
{
    return bodyIds.indexOf(id) >= 0;
}

// Entries are not merged: replacing 3 by 5 in 3, 5, 3 leaves 5, 5, 5.
void ZaMuscle::replaceBodyId(int oldId, int newId)
{
    for (ZtList<int>::Range r(bodyIds); !r.atEnd(); r.next())
        if (*r == oldId) *r = newId;
}

bool ZaMuscle::read(std::istream& in)
{
    if (!(in >> materialId)) {
        ZtPostError("Unable to read material id for muscle data.");
        return false;
    }
    char buffer[80];
    in.get(buffer, sizeof buffer, '\n');
    // The blank that write puts before the name counts as a character, so an empty name still
    // passes here and is trimmed to nothing afterwards.
    if (in.gcount() == 0 || in.bad()) {
        ZtPostError("Unable to read name for muscle data.");
        return false;
    }
    const int length = static_cast<int>(in.gcount());
    in.clear(in.rdstate() & ~std::ios::failbit);
    // Drops the rest of the name line with its line feed, so that the ids start on a fresh line.
    in.ignore(80, '\n');
    in.clear(in.rdstate() & ~std::ios::eofbit);

    int begin = 0;
    int end = length;
    while (begin < end && std::isspace(static_cast<unsigned char>(buffer[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(buffer[end - 1]))) --end;
    name = ZtStr(buffer + begin, end - begin);

    bodyIds.clear();
    for (;;) {
        int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            // A last line without a line feed ends the record as well.
            if (in.bad() || !in.eof()) {
                ZtPostError("Error reading muscle data.");
                return false;
            }
            in.clear(in.rdstate() & ~(std::ios::eofbit | std::ios::failbit));
            return true;
        }
        if (c == ' ') continue;
        if (c == '\n') return true;
        in.putback(static_cast<char>(c));
        // Only blanks separate ids: a number must start right here.
        const std::ios::fmtflags flags = in.flags();
        // With blank skipping off, a tab or letter here is an error instead of being passed over.
        // The saved flags are put back before the check, so the caller's stream settings survive a
        // failure too.
        int id = 0;
        in >> std::noskipws >> id;
        in.flags(flags);
        if (!in) {
            ZtPostError("Error reading body id for muscle.");
            return false;
        }
        bodyIds.append(id);
    }
}

bool ZaMuscle::write(std::ostream& out) const
{
    out << "m " << materialId << ' ' << name.cStr() << '\n';
    out.flush();
    // Without body ids this leaves an empty line, which read takes as an empty list.
    for (ZtList<int>::ConstRange r(bodyIds); !r.atEnd(); r.next()) out << "  " << *r;
    out << '\n';
    out.flush();
    return bool(out);
}
