// Reading the tool's files ahead on threads of their own: files come back
// in list order whatever order the threads finish in; a blend file imported
// ahead carries exactly the vertex set the run's own import would have made;
// a file whose import needs the run's model data (a material of its own)
// comes back as a loaded skin; a failed load comes back with its errors;
// and a run that stops early leaves no thread behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "modelfiles/ZaMDVertices.h"
#include "tool/ZaSkinReadAhead.h"
#include "wavefront/ZaImportSkin.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

std::string Data(const char* name)
{
    return name;
}

// Runs in the folder of the OBJ set, as the tool does: libraries are also
// looked for relative to it.
class SkinReadAhead : public ::testing::Test {
  protected:
    void SetUp() override
    {
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(std::string(MORLOX_TEST_DATA) + "/run");
    }
    void TearDown() override { std::filesystem::current_path(old_); }

  private:
    std::filesystem::path old_;
};

struct FileSet {
    ZtList<ZtStr> paths;
    ZtDArray<ZtStr> sliders;

    void add(const std::string& path)
    {
        if (paths.count() > 0) {
            int n = sliders.count();
            sliders.resize(n + 1);
            sliders[n] = ZtStr(("s" + std::to_string(n + 1)).c_str());
        }
        paths.append(ZtStr(path.c_str()));
    }
    std::string path(int index) const { return (*paths[size_t(index - 1)]).cStr(); }
};

template <class Record>
std::string Text(const Record& record)
{
    std::ostringstream out;
    record.write(out);
    return out.str();
}

// What the run's own import of the file at that place makes, on a copy of
// the seed with the bodies up to it.
void ImportInPlace(const ZaModelData& seed, const FileSet& set, int index, std::string& vertices)
{
    ZaModelData data(seed);
    for (int b = 2; b <= index; ++b) data.addBody(ZaToolBody(b, "face", set.sliders));
    ZaWFSkinFile skin;
    ASSERT_FALSE(skin.load(set.path(index).c_str(), false));
    ZaImportSkin(data, index, skin, true, false, 1.0f);
    ASSERT_FALSE(ztErrors.hasRecords());
    ZtStr name = set.sliders[index - 2];
    vertices = Text(*data.findVertices(ZaMDVerticesName(name)));
}

// Without threads (none to be had) every file is loaded when it is taken
// and comes back as a skin for the run to import.
class SkinReadAheadThreads : public SkinReadAhead, public ::testing::WithParamInterface<unsigned> {};

TEST_P(SkinReadAheadThreads, FilesComeBackInOrderAsTheRunWouldHaveThem)
{
    const unsigned threads = GetParam();
    enum Kind { Imported, Skin, Failed };
    FileSet set;
    std::vector<Kind> kinds;
    set.add(Data("neutral.obj"));
    // More files than threads and window together, with the exceptions
    // spread among them.
    for (int k = 2; k <= 30; ++k) {
        if (k == 9) {
            set.add(Data("extra/smile.obj"));
            kinds.push_back(Skin);
        } else if (k == 14) {
            set.add(Data("nothere.obj"));
            kinds.push_back(Failed);
        } else {
            set.add(Data(k % 2 ? "smile.obj" : "shuffled/blink.obj"));
            kinds.push_back(Imported);
        }
    }

    ZaSkinReadAhead reader(set.paths, "face", set.sliders, false, 1.0f, threads);
    std::unique_ptr<ZaReadAheadFile> neutral = reader.take(1);
    ASSERT_TRUE(neutral->skin);
    EXPECT_FALSE(neutral->imported);
    EXPECT_FALSE(neutral->loadErrors.hasRecords());
    ZaModelData data;
    data.addBody(ZaToolBody(1, "face", set.sliders));
    ZaImportSkin(data, 1, *neutral->skin, true, false, 1.0f);
    ASSERT_FALSE(ztErrors.hasRecords());
    reader.setSeed(data);

    for (int k = 2; k <= 30; ++k) {
        SCOPED_TRACE(k);
        std::unique_ptr<ZaReadAheadFile> file = reader.take(k);
        ASSERT_TRUE(file);
        Kind kind = kinds[size_t(k - 2)];
        if (threads == 0 && kind == Imported) kind = Skin;
        switch (kind) {
        case Imported: {
            EXPECT_TRUE(file->imported);
            EXPECT_FALSE(file->skin);
            EXPECT_FALSE(file->loadErrors.hasRecords());
            ASSERT_EQ(file->vertexSets.count(), 1);
            std::string vertices;
            ImportInPlace(data, set, k, vertices);
            EXPECT_EQ(Text(*file->vertexSets[0]), vertices);
            EXPECT_FALSE(file->library.materials.isEmpty());
            break;
        }
        case Skin:
            EXPECT_FALSE(file->imported);
            ASSERT_TRUE(file->skin);
            EXPECT_EQ(file->vertexSets.count(), 0);
            EXPECT_FALSE(file->loadErrors.hasRecords());
            break;
        case Failed:
            EXPECT_FALSE(file->imported);
            EXPECT_FALSE(file->skin);
            EXPECT_TRUE(file->loadErrors.errorPending());
            break;
        }
    }
    EXPECT_FALSE(ztErrors.hasRecords());
}

INSTANTIATE_TEST_SUITE_P(Limits, SkinReadAheadThreads, ::testing::Values(0u, 1u, 8u));

TEST_F(SkinReadAhead, StoppingEarlyLeavesNoThreadBehind)
{
    FileSet set;
    set.add(Data("neutral.obj"));
    for (int k = 2; k <= 40; ++k) set.add(Data("smile.obj"));
    // Never seeded: the threads holding blend files wait for the seed until
    // the reader goes.
    {
        ZaSkinReadAhead reader(set.paths, "face", set.sliders, false, 1.0f);
        EXPECT_TRUE(reader.take(1)->skin);
    }
    // Stopped halfway, seeded.
    {
        ZaSkinReadAhead reader(set.paths, "face", set.sliders, true, 1.0f);
        std::unique_ptr<ZaReadAheadFile> neutral = reader.take(1);
        ZaModelData data;
        data.addBody(ZaToolBody(1, "face", set.sliders));
        ZaImportSkin(data, 1, *neutral->skin, true, false, 1.0f);
        reader.setSeed(data);
        std::unique_ptr<ZaReadAheadFile> blend = reader.take(2);
        EXPECT_TRUE(blend->imported);
        EXPECT_EQ(blend->unmatched, 0);
        reader.stop();
    }
    EXPECT_FALSE(ztErrors.hasRecords());
}

} // namespace
