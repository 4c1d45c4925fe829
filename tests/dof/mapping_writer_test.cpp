// The mapping file writer: the text of "Orv Graphic Mapping File" v1.0 byte
// for byte against hand-written files (the tool's N-slider files among
// them), and saving: a failed save posts its reason, never leaves a
// truncated file in place of a good one, and refuses names that would
// break the file's lines.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dof/ZaMapping.h"
#include "foundation/ZtAppDirs.h"
#include "foundation/ZtError.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing fixture shows up as a text
// mismatch and not as an open error. Binary mode keeps line endings as they are on disk.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Fixture(const char* name) {
  return ReadFile(std::string(MORLOX_TEST_DATA) + "/mapping/" + name);
}

// The result of write is dropped here; tests of a refused mapping call write themselves, because
// they need its return value and the state of the stream.
std::string Written(const ZaMapping& mapping) {
  std::ostringstream os;
  mapping.write(os);
  return os.str();
}

// Newest first: texts[0] is the error posted last. A failed save posts the reason before its
// general "Unable to write" message, so the reason is found behind it, at texts[1].
std::vector<std::string> ErrorTexts() {
  std::vector<std::string> texts;
  for (const ZtErrorRecord* r = ztErrors.newest(); r; r = r->next())
    texts.push_back(r->text().cStr());
  return texts;
}

// A body map as the tool builds one for a slider body: the chosen degree
// of freedom driven by the variable, the others by none, in canonical order.
ZaExtBodyMap SliderBodyMap(int bodyId, int dof, int sysVarId) {
  // Id 0 stands for no variable. SliderBodyMap(5, 2, 1) builds the ids 0 1 0 0 0 0 for degrees of
  // freedom 1 to 6, then sorts the transforms into the order 1 2 3 6 5 4.
  ZtList<int> dofs, ids;
  for (int d = 1; d <= 6; ++d) {
    dofs.append(d);
    ids.append(d == dof ? sysVarId : 0);
  }
  ZaExtBodyMap map(bodyId, dofs, ids);
  map.sortTransforms();
  return map;
}

// The mapping the tool saves for its sliders, named in command-line order,
// built step by step as the tool builds it: the variable count is left to
// addBodyMap.
ZaMapping ToolMapping(const std::vector<const char*>& sliders, int dof) {
  ZaMapping mapping;
  ZaBlendEffectMap blend;
  blend.sliderGroup = ZtStr("default");
  // Counting starts at 1 because variable id 0 means unbound. Slider k drives body k + 1 with
  // variable k, so the first slider moves body 2 with variable 1.
  for (size_t k = 1; k <= sliders.size(); ++k) {
    int id = static_cast<int>(k);
    ZaExtBodyMap map;
    map.setBodyId(id + 1);
    for (int d = 1; d <= 6; ++d) map.appendTransform(d, d == dof ? id : 0);
    map.sortTransforms();
    mapping.addBodyMap(map);
    blend.sliders.push_back(ZaBlendSlider(ZtStr(sliders[k - 1]), id));
  }
  // Added even when there are no sliders, so that mapping still holds a "default" group with an
  // empty slider list.
  mapping.blendEffectMaps().push_back(blend);
  return mapping;
}

// Puts each kind of record into one mapping for full.dof: single variables, combinations, texture
// index maps, blend effects and includes. The variable count has to be set after the last
// addBodyMap, which updates it.
ZaMapping FullMapping() {
  ZaMapping mapping;
  ZaExtBodyMap five = SliderBodyMap(5, 2, 1);
  ZtDArray<float> coefficients;
  ZtDArray<int> ids;
  coefficients.setSizeFill(2, 0.0f);
  ids.setSizeFill(2, 0);
  coefficients[0] = -1.0f;
  ids[0] = 2;
  coefficients[1] = 0.25f;
  ids[1] = 4;
  // Position 0 is a place in the transform list, not a degree of freedom. It holds x translation
  // both before and after sorting, so the new X translation takes the place of its own kind.
  five.replaceTransform(0, ZaCombTranslation(XAxis, coefficients, ids, 0.5f));
  five.sortTransforms();
  mapping.addBodyMap(five);

  ZtList<int> dofs, vars;
  for (int d = 1; d <= 6; ++d) {
    dofs.append(d);
    vars.append(d == 4 ? 8 : 0);
  }
  ZaExtBodyMap seven(7, dofs, vars);
  // One third has no exact decimal form and 1e-7 needs an exponent, so these two coefficients pin
  // down how the writer rounds and formats floats.
  coefficients[0] = 1.0f / 3.0f;
  ids[0] = 3;
  coefficients[1] = 1e-7f;
  ids[1] = 6;
  // Done before the sort, while position 5 still holds degree of freedom 6. In sorted order that
  // place belongs to degree of freedom 4, so the Z rotation would push out variable 8 and leave
  // two transforms for 6, which the writer refuses.
  seven.replaceTransform(5, ZaCombRotation(ZAxis, coefficients, ids, 0.0f));
  seven.sortTransforms();
  mapping.addBodyMap(seven);

  // A second body map of body 5 is kept and written too.
  mapping.addBodyMap(SliderBodyMap(5, 3, 2));

  mapping.materialTextureIndexMaps().append(ZaMaterialTextureIndexMap{3, 7});
  mapping.materialTextureIndexMaps().append(ZaMaterialTextureIndexMap{5, 8});
  mapping.blendEffectMaps().push_back(ZaBlendEffectMap(
      ZtStr("default"), {ZaBlendSlider(ZtStr("smile"), 1), ZaBlendSlider(ZtStr("frown"), 2)}));
  mapping.blendEffectMaps().push_back(
      ZaBlendEffectMap(ZtStr("eyes"), {ZaBlendSlider(ZtStr("blink"), 9)}));
  // The third argument differs on purpose: with -1 the record has just the FILE_NAME and
  // BODY_ID_OFFSET lines, as the expected text of the last test in this file spells out.
  mapping.addInclude(ZtStr("faces/jaw.dof"), 10, -1);
  mapping.addInclude(ZtStr("/abs/teeth.dof"), -2, 0);
  // Written as stored, not recounted.
  mapping.setVariableCount(12);
  return mapping;
}

// Gives each test an empty error list and a directory of its own. ztErrors is shared by the whole
// process, so it is cleared on both sides of a test.
class MappingWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ztErrors.clear();
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/mapping_writer_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    ztErrors.clear();
    // Entries collects the names before the first unlink, so the directory does not change while
    // it is being read. rmdir removes an empty directory only, hence the files go first.
    for (const std::string& name : Entries()) unlink((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }
  // readdir gives no fixed order, so callers should compare the list directly only when they
  // expect at most one name. A directory that cannot be opened yields an empty list.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(d);
    }
    return names;
  }
  std::string dir_;
};

TEST_F(MappingWriterTest, WritesTheFileByteForByte) {
  struct Case {
    const char* fixture;
    std::function<ZaMapping()> build;
  };
  const Case cases[] = {
      {"empty.dof", [] { return ZaMapping(); }},
      {"tool_one_slider.dof", [] { return ToolMapping({"smile"}, 2); }},
      {"tool_three_sliders_rx.dof", [] { return ToolMapping({"smile", "frown", "brow_up"}, 4); }},
      {"tool_two_sliders_rz.dof", [] { return ToolMapping({"jaw_open", "jaw_left"}, 6); }},
      {"tool_no_sliders.dof", [] { return ToolMapping({}, 2); }},
      {"full.dof", [] { return FullMapping(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ZaMapping mapping = c.build();
    EXPECT_EQ(Written(mapping), Fixture(c.fixture));
    // The second output of the same mapping checks that operator<< agrees with write, and also
    // that the first write did not change what gets written.
    std::ostringstream viaOperator;
    viaOperator << mapping;
    EXPECT_EQ(viaOperator.str(), Fixture(c.fixture));
    EXPECT_TRUE(ErrorTexts().empty());
  }
}

TEST_F(MappingWriterTest, SavesTheToolFileUnderItsPath) {
  // Written plainly whatever the name ends with.
  for (const char* name : {"face.dof", "face.dof.gz", "face.Z"}) {
    SCOPED_TRACE(name);
    std::string path = dir_ + "/" + name;
    ZaMapping mapping = ToolMapping({"smile", "frown", "brow_up"}, 4);
    EXPECT_TRUE(mapping.save(path.c_str()));
    EXPECT_TRUE(ErrorTexts().empty());
    EXPECT_EQ(ReadFile(path), Fixture("tool_three_sliders_rx.dof"));
    // No temporary file is left beside it.
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
    // Each name must start from an empty directory, otherwise the Entries check of the next round
    // would see two files.
    unlink(path.c_str());
  }
  // A shorter mapping saved over a longer file leaves nothing of the old one.
  std::string path = dir_ + "/face.dof";
  // The longer file must really be there, or the next save would prove nothing about overwriting;
  // hence ASSERT and not EXPECT.
  ASSERT_TRUE(ToolMapping({"smile", "frown", "brow_up"}, 4).save(path.c_str()));
  EXPECT_TRUE(ToolMapping({"smile"}, 2).save(path.c_str()));
  EXPECT_EQ(ReadFile(path), Fixture("tool_one_slider.dof"));
}

// A save has to judge itself by its own writes and not by whether ztErrors is empty. The older
// record stays the only one: the save neither clears it nor adds to it.
TEST_F(MappingWriterTest, AnErrorPendingBeforeTheSaveIsNoWriteFailure) {
  std::string path = dir_ + "/face.dof";
  ZtPostError("an older failure");
  EXPECT_TRUE(ToolMapping({"smile"}, 2).save(path.c_str()));
  EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"an older failure"});
  EXPECT_EQ(ReadFile(path), Fixture("tool_one_slider.dof"));
}

TEST_F(MappingWriterTest, NamesWithLineBreaksAreRefusedAndTheOldFileStays) {
  struct Case {
    const char* what;
    std::function<void(ZaMapping&)> spoil;
  };
  const Case cases[] = {
      {"slider", [](ZaMapping& m) { m.blendEffectMaps()[0].sliders[0].name = ZtStr("smi\nle"); }},
      {"slider", [](ZaMapping& m) { m.blendEffectMaps()[0].sliders[0].name = ZtStr("smile\r"); }},
      {"slider group", [](ZaMapping& m) { m.blendEffectMaps()[0].sliderGroup = ZtStr("de\nfault"); }},
      {"include file name", [](ZaMapping& m) { m.addInclude(ZtStr("jaw\n.dof"), 0, -1); }},
  };
  std::string path = dir_ + "/face.dof";
  // The good file has one slider while the spoiled mappings have two, so even a partly replaced
  // file would differ from the fixture.
  ASSERT_TRUE(ToolMapping({"smile"}, 2).save(path.c_str()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ztErrors.clear();
    ZaMapping mapping = ToolMapping({"smile", "frown"}, 2);
    c.spoil(mapping);
    std::ostringstream os;
    EXPECT_FALSE(mapping.write(os));
    // The names are checked before the first byte goes out: a refused mapping leaves the stream
    // empty and in a failed state, not cut off halfway.
    EXPECT_EQ(os.str(), "");
    EXPECT_TRUE(os.fail());

    // The direct write above may have posted errors of its own; clearing them lets the count of
    // two below belong to the save alone.
    ztErrors.clear();
    EXPECT_FALSE(mapping.save(path.c_str()));
    std::vector<std::string> texts = ErrorTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Unable to write '" + path + "'.");
    // The opening quote is part of the search text, so "The slider group" cannot pass for the
    // "slider" cases.
    EXPECT_NE(texts[1].find(std::string("The ") + c.what + " \""), std::string::npos) << texts[1];
    EXPECT_EQ(ReadFile(path), Fixture("tool_one_slider.dof"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"face.dof"});
  }
}

TEST_F(MappingWriterTest, AFailingWriteIsReported) {
  struct stat st;
  // /dev/full opens normally but fails writes for lack of space. Such an error may surface only
  // when buffered text is flushed, so a save that checked just the opening would report success.
  if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_FALSE(ToolMapping({"smile"}, 2).save("/dev/full"));
  std::vector<std::string> texts = ErrorTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "Unable to write '/dev/full'.");
}

TEST_F(MappingWriterTest, PathsThatCannotBeWrittenPostTheirReason) {
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {dir_ + "/missing/face.dof", "Parent directory \"" + dir_ + "/missing\" does not exist."},
      {dir_, "File is a directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ztErrors.clear();
    EXPECT_FALSE(ToolMapping({"smile"}, 2).save(c.path.c_str()));
    std::vector<std::string> texts = ErrorTexts();
    ASSERT_FALSE(texts.empty());
    bool found = false;
    // The reason may lie behind a more general message, so the whole list is searched and not just
    // the newest entry.
    for (const std::string& t : texts) found = found || t == c.message;
    EXPECT_TRUE(found) << texts[0];
  }
}

TEST_F(MappingWriterTest, ABodyMapWithTwoTransformsForOneDofIsRefused) {
  ZaMapping mapping;
  ZaExtBodyMap map = SliderBodyMap(3, 2, 1);
  // SliderBodyMap has already given degree of freedom 2 a transform, so this makes seven.
  // addBodyMap takes the map as it is; the refusal comes at write, again before any output.
  map.appendTransform(2, 4);
  mapping.addBodyMap(map);
  std::ostringstream os;
  EXPECT_FALSE(mapping.write(os));
  EXPECT_EQ(os.str(), "");
  ASSERT_FALSE(ErrorTexts().empty());
  EXPECT_EQ(ErrorTexts()[0],
            "The body map of body id 3 does not hold one transform for each degree of freedom.");
}

TEST_F(MappingWriterTest, AMissingDofIsWrittenUnbound) {
  // A body map of only ty (variable 1) still gives a record of six places.
  ZtList<int> dofs, ids;
  dofs.append(2);
  // Ids are matched by degree of freedom, not by place in dofs: the list is 0 1 0 0 0 0, and
  // degree of freedom 2 gets its second entry, 1. Matching by place would give it 0.
  for (int d = 1; d <= 6; ++d) ids.append(d == 2 ? 1 : 0);
  ZaExtBodyMap map(2, dofs, ids);
  std::ostringstream os;
  ZaMapping::writeBodyMap(os, map);
  // The second line lists the stored degree of freedom first and then the missing ones. The value
  // lines instead run from 1 to 6, so variable 1 is on the second of them.
  EXPECT_EQ(os.str(), "2\n2 1 3 4 5 6\n0\n1\n0\n0\n0\n0\n");
}

TEST_F(MappingWriterTest, ValueLinesOfSingleRecords) {
  // Each case: the value line of one degree of freedom of a body map that
  // is otherwise unbound, in canonical order.
  struct Case {
    const char* what;
    int dof;
    std::function<void(ZaExtBodyMap&, int)> drive;
    const char* line;
  };
  const auto combination = [](std::vector<int> ids, std::vector<float> coefficients,
                              float constant) {
    // Captures by copy because the returned function outlives the parameters of the outer one. The
    // loop runs over ids and also indexes coefficients, so both lists must have the same length.
    return [=](ZaExtBodyMap& map, int d) {
      ZtDArray<int> i;
      ZtDArray<float> c;
      i.setSizeFill(static_cast<int>(ids.size()), 0);
      c.setSizeFill(static_cast<int>(coefficients.size()), 0.0f);
      for (size_t k = 0; k < ids.size(); ++k) {
        i[static_cast<int>(k)] = ids[k];
        c[static_cast<int>(k)] = coefficients[k];
      }
      map.appendCombination(d, i, c, constant);
    };
  };
  // A combination line starts with minus the number of terms plus one, then the constant, then
  // pairs of id and coefficient, with a space after each number. Two terms give -3; no terms give
  // -1. Floats keep six significant digits, so 1234567 becomes 1.23457e+06 and the exact value is
  // lost in the file.
  const Case cases[] = {
      {"simple", 5, [](ZaExtBodyMap& m, int d) { m.appendTransform(d, 12); }, "12\n"},
      // A negative id drives nothing; written as it is it would read back
      // as a combination and shift every value line after it.
      {"negative id", 2, [](ZaExtBodyMap& m, int d) { m.appendTransform(d, -4); }, "0\n"},
      {"no terms", 1, combination({}, {}, 0.5f), "-1 0.5 \n"},
      {"negative constant", 6, combination({3}, {2.0f}, -1.25f), "-2 -1.25 3 2 \n"},
      {"large and small", 3, combination({1, 2}, {2.5e6f, 1e-5f}, 123456.0f),
       "-3 123456 1 2.5e+06 2 1e-05 \n"},
      {"rounded", 4, combination({7}, {2.0f / 3.0f}, 1234567.0f), "-2 1.23457e+06 7 0.666667 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZaExtBodyMap map;
    map.setBodyId(9);
    for (int d = 1; d <= 6; ++d) {
      if (d == c.dof)
        c.drive(map, d);
      else
        map.appendTransform(d, 0);
    }
    map.sortTransforms();
    std::string expected = "9\n1 2 3 6 5 4\n";
    // The header line has the sorted order 1 2 3 6 5 4, yet the value lines follow the numbers 1
    // to 6. A case for degree of freedom 4 therefore has its line fourth, not last.
    for (int d = 1; d <= 6; ++d) expected += d == c.dof ? std::string(c.line) : std::string("0\n");
    std::ostringstream os;
    ZaMapping::writeBodyMap(os, map);
    EXPECT_EQ(os.str(), expected);
  }
}

// The prefix has to end at a path separator: /data/vardo/faces is shortened, while /data/vardoX
// stays whole. Only the written text is shortened; the mapping keeps the full name. The child
// reports both checks through one exit code, so a failure does not tell which one broke.
TEST_F(MappingWriterTest, IncludeNamesUnderTheDataDirectoryAreContracted) {
  // In a child process, so that the test program's environment stays as it is.
  EXPECT_EXIT(
      {
        std::string var = ZtDataDirVarName().cStr();
        setenv(var.c_str(), "/data/vardo", 1);
        ZaMapping mapping;
        mapping.addInclude(ZtStr("/data/vardo/faces/jaw.dof"), 0, -1);
        mapping.addInclude(ZtStr("/data/vardoX/jaw.dof"), 0, -1);
        std::string expected = "Orv Graphic Mapping File\nv1.0\n0\n0\nINCLUDE {\n  FILE_NAME: $" +
                               var + "/faces/jaw.dof\n  BODY_ID_OFFSET: 0\n}\nINCLUDE {\n" +
                               "  FILE_NAME: /data/vardoX/jaw.dof\n  BODY_ID_OFFSET: 0\n}\n";
        bool same = Written(mapping) == expected;
        bool kept = mapping.includes()[0] &&
                    (*mapping.includes()[0])->fileName == "/data/vardo/faces/jaw.dof";
        std::exit(same && kept ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
