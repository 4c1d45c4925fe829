/*
 * Command-line arguments are turned here into a ZaToolOptions and a ZaToolAction, and the names
 * read from them are checked before any output is written. ZaReadToolCommandLine consumes leading
 * options, then the model file, body name and OBJ paths, and leaves every consequence to its
 * caller. ZaCheckToolNames expects the options of a run that was accepted, since it pairs slider
 * names with OBJ paths by position. It posts its errors rather than printing them, and asks
 * ZaToolMappingPath for the same path the run later saves to.
 */
#include "tool/ZaToolCommandLine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <string>

#include "foundation/ZtError.h"
#include "foundation/ZtGrowArray.h"
#include "foundation/ZtPath.h"

// The header's extern declarations give these two constants external linkage; a const at namespace
// scope would otherwise be local to this source file.
const char* const zaToolVersion = "0.5.2";
const char* const zaToolReleaseDate = "8/23/2018";

namespace {

// The leading number of the text as strtod reads it, 0 when there is none;
// refused (false) unless it is a finite single-precision value above 0.
bool ReadScale(const char* text, float& scale)
{
    double value = std::strtod(text, nullptr);
    float narrowed = float(value);
    // The test follows the narrowing to float, so 1e-60, positive as a double, becomes 0 and is
    // refused. Text such as "2x" passes as 2, and scale keeps its old value on refusal.
    if (!std::isfinite(narrowed) || !(narrowed > 0.0f)) return false;
    scale = narrowed;
    return true;
}

} // namespace

int ZaToolDofNumber(const char* name)
{
    // The order of the names is the numbering: "ty" sits at place 1 and yields 2, the default dof
    // in ZaToolOptions.
    static const char* const names[] = {"tx", "ty", "tz", "rx", "ry", "rz"};
    for (int d = 0; d < 6; ++d)
        if (std::strcmp(name, names[d]) == 0) return d + 1;
    return 0;
}

ZaToolAction ZaReadToolCommandLine(int argc, const char* const* argv, ZaToolOptions& options)
{
    if (argc == 2) {
        return std::strcmp(argv[1], "-v") == 0 ? ZaToolAction::Banner : ZaToolAction::Usage;
    }
    // Options count towards the four arguments, so passing this test does not guarantee a body
    // name or an OBJ path.
    if (argc - 1 < 4) return ZaToolAction::Usage;

    int i = 1;
    // Options are recognised only before the first other word; an unknown word starting with a
    // dash ends the loop and becomes the model file. A repeated option overwrites its earlier
    // value.
    while (i < argc) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-by_tex") == 0) {
            options.matchByTexture = true;
            ++i;
        } else if (std::strcmp(arg, "-scale") == 0) {
            // The bounds test must come first, because ReadScale would otherwise be handed the
            // argument past the last one.
            if (i + 1 >= argc || !ReadScale(argv[i + 1], options.scale)) {
                options.rejectedOption = "-scale";
                return ZaToolAction::InvalidValue;
            }
            i += 2;
        } else if (std::strcmp(arg, "-transform") == 0) {
            int dof = i + 1 < argc ? ZaToolDofNumber(argv[i + 1]) : 0;
            if (dof == 0) {
                options.rejectedOption = "-transform";
                return ZaToolAction::InvalidValue;
            }
            options.dof = dof;
            i += 2;
        } else {
            break;
        }
    }
    // Options can use up everything: "-scale 2 -scale 3" passes the count test but leaves no model
    // file.
    if (i >= argc) return ZaToolAction::Usage;

    options.modelFile = argv[i++];
    options.bodyName = i < argc ? argv[i++] : "";
    ZtGrowArray<ZtStr> sliders;
    for (bool first = true; i < argc; ++i, first = false) {
        options.objPaths.append(ZtStr(argv[i]));
        // The neutral pose gets no slider, so sliderNames[k] belongs to objPaths[k + 1].
        if (first) continue;
        ZtStr base;
        ZtSplitPath(argv[i], nullptr, &base, nullptr);
        sliders.append(base);
    }
    options.sliderNames.resize(sliders.count());
    for (int k = 0; k < sliders.count(); ++k) options.sliderNames[k] = sliders[k];
    return ZaToolAction::Run;
}

void ZaWriteToolUsage(std::ostream& out)
{
    // The defaults shown for -scale and -transform are written out here and must be kept in step
    // with those in ZaToolOptions.
    out << "\n"
           "USAGE\n"
           "\n"
           "  morlox [<options>] <mdl out name> <body name> <neutral pose obj>\n"
           "                         <obj> [<obj> ....]\n"
           "  morlox -v\n"
           "\n"
           "OPTIONS:\n"
           "    -by_tex                - Match by texture coordinates. The default\n"
           "                             method is to match by vertex index.\n"
           "    -scale <factor>        - Scale coordinates (default: "
        << 1.0f
        << ").\n"
           "    -transform <transform> - Use <transform> for the slider bodies\n"
           "                             (default: ty).\n"
           "\n"
           "PARAMETERS:\n"
           "    <mdl out name>     - New mdl file. A dof file will also be created\n"
           "                         with the same name +\".dof\".\n"
           "    <body name>        - Name of the body that will be created which\n"
           "                         contain the geometry.\n"
           "    <neutral pose obj> - OBJ file that is in the default pose.\n"
           "    <obj>              - blend shape obj. A body containing the slider\n"
           "                         dof will be created for each obj.\n"
           "VERSION\n"
           "\n"
           "    "
        << zaToolVersion
        << "\n"
           "\n"
           "RELEASED\n"
           "\n"
           "    "
        << zaToolReleaseDate << "\n\n";
}

void ZaWriteToolBanner(std::ostream& out)
{
    out << "morlox\n"
           "Release "
        << zaToolVersion
        << "\n"
           "\n"
           "Builds a character model with blend shapes from Wavefront OBJ meshes:\n"
           "a model file and, beside it, the mapping file of its sliders.\n"
           "\n";
}

ZtStr ZaToolMappingPath(const ZtStr& modelFile)
{
    ZtStr dir;
    ZtStr base;
    ZtSplitPath(modelFile, &dir, &base, nullptr);
    ZtStr name(base.cStr());
    name += ".dof";
    if (dir.isNull()) return name;
    if (dir == ".") dir = ZtCurrentDir();
    ZtStr path(dir.cStr());
    // A directory that already ends in a slash, such as the root, gets no second one.
    if (path.length() == 0 || path[path.length() - 1] != '/') path += "/";
    path += name;
    return path;
}

bool ZaCheckToolNames(const ZaToolOptions& options)
{
    bool good = true;
    std::set<std::string> seen;
    ZtList<ZtStr>::ConstRange paths(options.objPaths);
    // Skipping the neutral pose keeps each slider name beside the path it came from.
    if (!paths.atEnd()) paths.next();
    for (int k = 0; k < options.sliderNames.count() && !paths.atEnd(); ++k, paths.next()) {
        const ZtStr& name = options.sliderNames[k];
        const ZtStr& path = *paths;
        ZtStr text;
        if (name.length() == 0) {
            text = "The blend shape file \"";
            text += path;
            text += "\" gives an empty slider name.";
        } else if (name == options.bodyName) {
            text = "The slider name \"";
            text += name;
            text += "\" of \"";
            text += path;
            text += "\" is the body name.";
        } else if (!seen.insert(name.cStr()).second) {
            text = "The slider name \"";
            text += name;
            text += "\" of \"";
            text += path;
            text += "\" is given by an earlier blend shape file too.";
        } else {
            continue;
        }
        ZtPostErrorText(text);
        good = false;
    }
    ZtStr mappingPath = ZaToolMappingPath(options.modelFile);
    // Both sides are made absolute because the mapping path may already carry the current
    // directory where the model file was given relative to ".".
    if (ZtAbsolutePath(mappingPath) == ZtAbsolutePath(options.modelFile)) {
        ZtStr text("The model file \"");
        text += options.modelFile;
        text += "\" would be overwritten by its own mapping file.";
        ZtPostErrorText(text);
        good = false;
    }
    return good;
}

void InvalidOptionValue(const char* option)
{
    std::cerr << "Invalid value specified for " << option << "\n";
    // ZaRunTool relies on this call not returning: its switch case has no break and would fall
    // through into a normal run.
    std::exit(1);
}
