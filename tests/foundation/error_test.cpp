// The error and warning chain: records stay newest first with their kinds,
// the pending test follows the newest record, copies are deep and
// independent, long chains are freed and copied without deep recursion, and
// the report prints byte for byte: two line feeds, "ERROR: " or "WARNING: ",
// texts wrapped at 70 columns with tab stops every 8, continuation lines and
// older texts indented under the first text, one more line feed.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"

namespace {

// A null string becomes "<null>", so a comparison can tell it from an empty one, which a plain
// conversion would not show.
std::string str(const ZtStr& s)
{
    return s.isNull() ? std::string("<null>") : std::string(s.cStr(), s.length());
}

// A count of zero or less gives an empty string. A blank at the end of the piece is kept after the
// last copy too, so six times "aaaaaaaaa " is 60 columns, not 59.
std::string rep(const char* s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Binary mode keeps each line feed as stored, since the result is compared byte for byte. The open
// check does not stop the test: a missing fixture returns empty text, and the caller's comparison
// then fails as well.
std::string readFixture(const char* name)
{
    std::ifstream in(std::string(MORLOX_TEST_DATA) + "/error/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Post {
    bool warning;
    std::string text;
};

// Posts oldest first, as the code that fails and its callers would.
void postAll(ZtError& chain, const std::vector<Post>& posts)
{
    // Each post goes on top of the ones before, so the last element of the list ends up as the
    // newest record and decides the kind of the whole chain.
    for (const Post& p : posts) {
        if (p.warning)
            chain.postWarningText(ZtStr(p.text.c_str()));
        else
            chain.postErrorText(ZtStr(p.text.c_str()));
    }
}

// Texts of the chain from newest to oldest, each with its kind.
std::vector<std::string> describe(const ZtError& chain)
{
    std::vector<std::string> out;
    // The walk follows next() from newer to older, so the result comes out in the reverse of the
    // order given to postAll. An empty chain gives an empty list.
    for (const ZtErrorRecord* r = chain.newest(); r != nullptr; r = r->next())
        out.push_back((r->isWarning() ? "W " : "E ") + str(r->text()));
    return out;
}

// Keeps the process-wide chain and settings of one test from the next.
class ErrorChain : public ::testing::Test {
  protected:
    // ztErrors is shared by the whole process, so records left by code outside this fixture would
    // otherwise show up in the first comparison.
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override
    {
        ztErrors.clear();
        // The hook and its data are plain globals. Left set, they would point to a probe on the
        // stack of a test that has already returned, and the next cancel check would write through
        // it.
        ztCancelHook = nullptr;
        ztCancelHookData = nullptr;
    }
};

// ------------------------------------------------------------ word wrap

struct WrapCase {
    const char* name;
    std::string text;
    // Counted in columns, not bytes: a character of two bytes takes one column, while a tab takes
    // as many as it needs to reach its next stop.
    int width;
    int tabWidth;
    std::string expected;
};

// A break replaces the blank it falls on and swallows the blanks after it, plus one line feed. In
// "aaa  \nbbb" at width 4 the first blank still fits in column 4 and stays, the second becomes the
// break, and the line feed behind it is dropped. Without that last rule an empty line would appear
// between the two words.
TEST(ErrorWordWrap, BreaksLikeTheReport)
{
    // With "aaa bbb ccc ddd" the third word would end at column 11, past the width of 10, so the
    // line ends after "bbb". In "a\tb" the tab fills up to column 8 and b lands in column 9: too
    // far for width 8, just right for width 9. After nine letters a tab reaches column 16 and j
    // takes 17; a tab that always added 8 columns would push j to 18 and force a break.
    const WrapCase cases[] = {
        {"two lines", "aaa bbb ccc ddd", 10, 8, "aaa bbb\nccc ddd"},
        {"exactly the width fits", "aaaa bbbbb c", 10, 8, "aaaa bbbbb\nc"},
        {"one past the width breaks", "aaaa bbbbbb c", 10, 8, "aaaa\nbbbbbb c"},
        {"long word stays whole", "aaaaaaaaaaaaaaa", 10, 8, "aaaaaaaaaaaaaaa"},
        {"long word ends at the next blank", "aaaaaaaaaaaaaaa bb", 10, 8,
         "aaaaaaaaaaaaaaa\nbb"},
        {"tab reaches column 8", "a\tb", 8, 8, "a\nb"},
        {"tab reaches column 8 and b fits", "a\tb", 9, 8, "a\tb"},
        {"tab goes to the next stop, not 8 further", "abcdefghi\tj", 17, 8, "abcdefghi\tj"},
        {"tab stop width is taken", "a\tb", 4, 4, "a\nb"},
        {"line feed ends the line", "ab\ncd", 70, 8, "ab\ncd"},
        {"line feed at a line start stays", "ab\n\ncd", 70, 8, "ab\n\ncd"},
        {"leading line feed stays", "\nab", 70, 8, "\nab"},
        {"blanks after a break are dropped", "aaaa   bbb", 4, 8, "aaaa\nbbb"},
        {"one line feed after dropped blanks is dropped", "aaa  \nbbb", 4, 8, "aaa \nbbb"},
        {"multi-byte characters count once", "\xc3\xa4\xc3\xa4 \xc3\xa4\xc3\xa4", 5, 8,
         "\xc3\xa4\xc3\xa4 \xc3\xa4\xc3\xa4"},
        {"multi-byte characters wrap by columns", "\xc3\xa4\xc3\xa4 \xc3\xa4\xc3\xa4", 4, 8,
         "\xc3\xa4\xc3\xa4\n\xc3\xa4\xc3\xa4"},
        {"blanks at the end after a break", "abc   ", 3, 8, "abc\n"},
        {"empty text", "", 10, 8, ""},
    };
    for (const WrapCase& c : cases) {
        const ZtStr wrapped = ZtWordWrap(ZtStr(c.text.c_str()), c.width, c.tabWidth);
        EXPECT_EQ(str(wrapped), c.expected) << c.name;
    }
}

TEST(ErrorWordWrap, NullTextStaysNull)
{
    // Null must not turn into an empty string here; the table above covers the empty text
    // separately.
    EXPECT_TRUE(ZtWordWrap(ZtStr(), 70, 8).isNull());
}

TEST(ErrorWordWrap, PrintedTextIndentsContinuationLinesByKind)
{
    // Fourteen words with their 13 blanks take 14 * 4 + 13 = 69 columns. The fifteenth would end
    // at column 74, past 70, so two words and "end" move to the second line. The line feed before
    // "next" then starts a third line, which must be indented like the wrapped one.
    const std::string text = rep("word ", 16) + "end\nnext";
    const std::string firstLine = rep("word ", 13) + "word";  // 69 columns
    const std::string rest = "word word end";
    struct {
        bool warning;
        std::string expected;
    } cases[] = {
        {false, firstLine + "\n       " + rest + "\n       next"},
        {true, firstLine + "\n         " + rest + "\n         next"},
    };
    for (const auto& c : cases) {
        std::ostringstream os;
        ZtPrintWrappedErrorText(os, c.warning, ZtStr(text.c_str()));
        EXPECT_EQ(os.str(), c.expected) << (c.warning ? "warning" : "error");
    }
}

// --------------------------------------------------------------- report

struct ReportCase {
    const char* name;
    std::vector<Post> posts;  // oldest first
    std::string expected;
    // Follows the newest record alone, so an error below a warning gives false.
    bool errorReported;
};

TEST_F(ErrorChain, ReportPrintsTheWholeBlock)
{
    // The 60 columns include the blank after the sixth word. Ten more letters end exactly at
    // column 70 and stay on the line; eleven end at 71 and move down, and that blank is then
    // dropped. This is why the expected texts for 71 columns spell out the sixth word without its
    // blank. The label does not count towards the 70.
    const std::string sixWords = rep("aaaaaaaaa ", 6);  // 60 columns
    const ReportCase cases[] = {
        {"one error", {{false, "File does not exist."}}, "\n\nERROR: File does not exist.\n\n",
         true},
        {"one warning", {{true, "Value clipped."}}, "\n\nWARNING: Value clipped.\n\n", false},
        {"warning over an error",
         {{false, "Unable to open file."}, {true, "Using defaults."}},
         "\n\nWARNING: Using defaults.\n         Unable to open file.\n\n",
         false},
        {"error over a warning",
         {{true, "Using defaults."}, {false, "Unable to open file."}},
         "\n\nERROR: Unable to open file.\n       Using defaults.\n\n",
         true},
        {"newest first",
         {{false, "cause"}, {false, "middle"}, {false, "top"}},
         "\n\nERROR: top\n       middle\n       cause\n\n",
         true},
        {"70 columns fit",
         {{false, sixWords + "bbbbbbbbbb cc"}},
         "\n\nERROR: " + sixWords + "bbbbbbbbbb\n       cc\n\n",
         true},
        {"71 columns do not",
         {{false, sixWords + "bbbbbbbbbbb cc"}},
         "\n\nERROR: " + rep("aaaaaaaaa ", 5) + "aaaaaaaaa\n       bbbbbbbbbbb cc\n\n",
         true},
        {"wrapped warning",
         {{true, sixWords + "bbbbbbbbbbb cc"}},
         "\n\nWARNING: " + rep("aaaaaaaaa ", 5) + "aaaaaaaaa\n         bbbbbbbbbbb cc\n\n",
         false},
        {"word over 70 columns is not broken",
         {{false, std::string(80, 'x') + " y"}},
         "\n\nERROR: " + std::string(80, 'x') + "\n       y\n\n",
         true},
        {"line feed in a warning",
         {{true, "first\nsecond"}},
         "\n\nWARNING: first\n         second\n\n",
         false},
        {"older texts wrap under the newest kind",
         {{false, sixWords + "bbbbbbbbbbb cc"}, {true, "top"}},
         "\n\nWARNING: top\n         " + rep("aaaaaaaaa ", 5) +
             "aaaaaaaaa\n         bbbbbbbbbbb cc\n\n",
         false},
    };
    for (const ReportCase& c : cases) {
        ZtError chain;
        postAll(chain, c.posts);
        std::ostringstream os;
        // The return value tells whether the newest record was an error. It has to be taken from
        // this single call, because report also empties the chain, as the last check of the loop
        // shows.
        EXPECT_EQ(chain.report(os), c.errorReported) << c.name;
        EXPECT_EQ(os.str(), c.expected) << c.name;
        EXPECT_FALSE(chain.hasRecords()) << c.name;
    }
}

TEST_F(ErrorChain, ReportOfAStageMatchesTheFixtures)
{
    const std::vector<Post> posts = {
        {true, "Parent directory \"/var/tmp/out\" does not exist."},
        {false, "Unable to write the VERTICES section of the model because the disk is full "
                "and nothing more fits."},
        {false, "Unable to write 'model.mdl'.\nThe last successfully read object was:\n"
                "\tbody 'Head'"},
    };
    {
        // Each block builds its own chain from the same posts, since report leaves nothing behind
        // to print a second time.
        ZtError chain;
        postAll(chain, posts);
        std::ostringstream os;
        EXPECT_TRUE(chain.report(os));
        EXPECT_EQ(os.str(), readFixture("chain_error_newest.txt"));
    }
    {
        ZtError chain;
        postAll(chain, posts);
        // Changing just the newest record switches the label and the indent of the entire block,
        // although the older records keep their own kinds.
        chain.newest()->setWarning();
        std::ostringstream os;
        EXPECT_FALSE(chain.report(os));
        EXPECT_EQ(os.str(), readFixture("chain_warning_newest.txt"));
    }
}

TEST_F(ErrorChain, EmptyReportPrintsNothing)
{
    ZtError chain;
    std::ostringstream os;
    // Nothing is written at all, not even the two leading line feeds, so a caller can report
    // without first asking whether there are records.
    EXPECT_FALSE(chain.report(os));
    EXPECT_EQ(os.str(), "");
}

TEST_F(ErrorChain, RecordPrintsTheChainFromItselfAndKeepsIt)
{
    ZtError chain;
    postAll(chain, {{false, "cause"}, {true, "middle"}, {false, "top"}});
    // Streaming a record prints it and everything older, under the label of the record it starts
    // from. Starting at "middle" therefore gives a warning block, even though both its neighbours
    // are errors. Unlike report, it leaves the chain as it was.
    std::ostringstream fromTop, fromMiddle;
    fromTop << *chain.newest();
    fromMiddle << *chain.newest()->next();
    EXPECT_EQ(fromTop.str(), "\n\nERROR: top\n       middle\n       cause\n\n");
    EXPECT_EQ(fromMiddle.str(), "\n\nWARNING: middle\n         cause\n\n");
    EXPECT_EQ(describe(chain), (std::vector<std::string>{"E top", "W middle", "E cause"}));
}

TEST_F(ErrorChain, RecordWithoutTextPrintsAnEmptyLine)
{
    // A default record is an error with null text. The label and all the line feeds are still
    // written, with nothing in place of the text.
    ZtErrorRecord record;
    EXPECT_TRUE(record.isError());
    EXPECT_TRUE(record.text().isNull());
    std::ostringstream os;
    os << record;
    EXPECT_EQ(os.str(), "\n\nERROR: \n\n");
}

// ------------------------------------------------------------- posting

TEST_F(ErrorChain, PendingFollowsTheNewestRecord)
{
    // In the mixed cases exactly one of the two pending tests is true: an error covered by a
    // warning no longer counts as pending, and the reverse holds too. The presence tests do not
    // look at kinds and are true for any record.
    struct {
        const char* name;
        std::vector<Post> posts;
        bool error, warning;
    } cases[] = {
        {"empty", {}, false, false},
        {"error", {{false, "e"}}, true, false},
        {"warning", {{true, "w"}}, false, true},
        {"warning over an error", {{false, "e"}, {true, "w"}}, false, true},
        {"error over a warning", {{true, "w"}, {false, "e"}}, true, false},
    };
    for (const auto& c : cases) {
        // All cases share the global chain, because ZtErrorPending() reads that one; without the
        // clear, records of the previous case would be counted.
        ztErrors.clear();
        postAll(ztErrors, c.posts);
        EXPECT_EQ(ztErrors.errorPending(), c.error) << c.name;
        EXPECT_EQ(ZtErrorPending(), c.error) << c.name;
        EXPECT_EQ(ztErrors.warningPending(), c.warning) << c.name;
        EXPECT_EQ(ztErrors.hasRecords(), !c.posts.empty()) << c.name;
        EXPECT_EQ(ztErrors.hasMessages(), !c.posts.empty()) << c.name;
    }
}

TEST_F(ErrorChain, DemotionLeavesTheMessageAsAWarning)
{
    ZtPostError("Unable to read material library '%s'.", "skin.mtl");
    ASSERT_TRUE(ZtErrorPending());
    // Only the kind changes, not the text or the place in the chain, so setError can take it back.
    ztErrors.newest()->setWarning();
    EXPECT_FALSE(ZtErrorPending());
    EXPECT_TRUE(ztErrors.warningPending());
    EXPECT_EQ(describe(ztErrors),
              (std::vector<std::string>{"W Unable to read material library 'skin.mtl'."}));
    ztErrors.newest()->setError();
    EXPECT_TRUE(ZtErrorPending());
}

TEST_F(ErrorChain, PostsFormatOrTakeTextAsItIs)
{
    // The calls that name a chain must post to this one and leave ztErrors alone, which is why
    // both chains are compared in full at the end. The expected lists run backwards through the
    // calls.
    ZtError own;
    ZtPostError("Invalid tag: \"%s\"", "COLOR");
    ZtPostWarning("Value %d clipped to %.1f.", 300, 128.0);
    // The Text variants take no format arguments. If this string went through formatting, its %s
    // and %n would reach for arguments that were not passed, which is undefined behaviour.
    ZtPostErrorText(ZtStr("100% %s %n done"));
    ZtPostWarningText(ZtStr("%d%%"));
    ZtPostErrorTo(own, "line %d", 12);
    ZtPostWarningTo(own, "%s", "w");
    ZtPostErrorTextTo(own, ZtStr("%x"));
    ZtPostWarningTextTo(own, ZtStr("%s"));
    own.postError("%c", 'a');
    own.postWarning("%05d", 42);
    EXPECT_EQ(describe(ztErrors), (std::vector<std::string>{"W %d%%", "E 100% %s %n done",
                                                             "W Value 300 clipped to 128.0.",
                                                             "E Invalid tag: \"COLOR\""}));
    EXPECT_EQ(describe(own), (std::vector<std::string>{"W 00042", "E a", "W %s", "E %x", "W w",
                                                        "E line 12"}));
}

TEST_F(ErrorChain, FormattedTextIsCutAt1023Characters)
{
    // The limit applies to the formatted result as a whole. In "<%s>" the opening bracket uses one
    // of the 1023 characters, so 1022 letters remain and the closing bracket is lost. The expected
    // texts count on both cuts being made without an error.
    const std::string longName(2000, 'n');
    ZtPostError("%s", longName.c_str());
    ZtPostWarning("<%s>", longName.c_str());
    ztErrors.postErrorText(ZtStr(longName.c_str()));  // a ready text is not cut
    const ZtErrorRecord* r = ztErrors.newest();
    EXPECT_EQ(r->text().length(), 2000);
    EXPECT_EQ(str(r->next()->text()), "<" + std::string(1022, 'n'));
    EXPECT_EQ(str(r->next()->next()->text()), std::string(1023, 'n'));
}

TEST_F(ErrorChain, TextIsAddedToTheNewestRecord)
{
    // The added text and the old one are joined by a line feed, with the added text first for
    // prepend and last for append. The record "older" checks that just the newest is touched.
    struct {
        const char* name;
        bool prepend;
        std::vector<std::string> expected;
    } cases[] = {
        {"prepend", true, {"E a 1\nb", "E older"}},
        {"append", false, {"E b\na 1", "E older"}},
    };
    for (const auto& c : cases) {
        ZtError chain;
        chain.postError("older");
        chain.postError("b");
        if (c.prepend)
            chain.prependText("a %d", 1);
        else
            chain.appendText("a %d", 1);
        EXPECT_EQ(describe(chain), c.expected) << c.name;
    }

    // The methods of a record take ready text, while those of the chain format theirs. Adding text
    // does not change the kind.
    ZtErrorRecord record(ZtErrorRecord::Warning, ZtStr("b"));
    record.prependText(ZtStr("a"));
    EXPECT_EQ(str(record.text()), "a\nb");
    record.appendText(ZtStr("c"));
    EXPECT_EQ(str(record.text()), "a\nb\nc");
    EXPECT_TRUE(record.isWarning());
}

TEST_F(ErrorChain, TextAddedToAnEmptyChainIsPostedAsAnError)
{
    ZtError chain;
    // With no record to extend, this text becomes a new error. The prepend after it finds that
    // record and joins it, so the result is one record with two lines, not two records.
    chain.appendText("lost %s", "otherwise");
    chain.prependText("%s", "also");
    EXPECT_EQ(describe(chain), (std::vector<std::string>{"E also\nlost otherwise"}));
}

// ------------------------------------------------------- cancellation

struct CancelProbe {
    bool answer;
    int calls;
    // Holds the pointer the hook was given, so the test can check that ztCancelHookData arrives
    // unchanged.
    void* seen;
};

// The data pointer must refer to a live CancelProbe, as the cast cannot check it.
bool askProbe(void* data)
{
    CancelProbe* probe = static_cast<CancelProbe*>(data);
    ++probe->calls;
    probe->seen = data;
    return probe->answer;
}

TEST_F(ErrorChain, CheckCanceledAsksTheHook)
{
    // Without a hook the answer is no and nothing is posted. This has to come before the hook is
    // set below.
    EXPECT_FALSE(ZtCheckCanceled());
    EXPECT_FALSE(ztErrors.hasRecords());

    CancelProbe probe{false, 0, nullptr};
    ztCancelHook = askProbe;
    ztCancelHookData = &probe;
    EXPECT_FALSE(ZtCheckCanceled());
    EXPECT_FALSE(ztErrors.hasRecords());
    probe.answer = true;
    // A yes from the hook also posts "Canceled." as an error, so callers can return as for any
    // other failure. The count of 2 shows that the hook is asked once per check and that the
    // answer is not remembered.
    EXPECT_TRUE(ZtCheckCanceled());
    EXPECT_EQ(probe.calls, 2);
    EXPECT_EQ(probe.seen, &probe);
    EXPECT_EQ(describe(ztErrors), (std::vector<std::string>{"E Canceled."}));
}

// ---------------------------------------------------- copies and memory

TEST_F(ErrorChain, CopiesAreDeepAndIndependent)
{
    ZtError source;
    postAll(source, {{false, "cause"}, {true, "middle"}, {false, "top"}});
    const std::vector<std::string> expected = {"E top", "W middle", "E cause"};

    ZtError copy(source);
    EXPECT_EQ(describe(copy), expected);
    // Walks both chains in step and requires a different address for each pair. Equal texts alone
    // would also pass if the two chains shared records, and clearing one would then destroy the
    // other.
    for (const ZtErrorRecord *a = source.newest(), *b = copy.newest(); a && b;
         a = a->next(), b = b->next())
        EXPECT_NE(a, b);
    copy.clear();
    EXPECT_FALSE(copy.hasRecords());
    EXPECT_EQ(describe(source), expected);

    ZtError assigned;
    // The target starts with a record of its own to show that assignment replaces the old chain
    // instead of adding to it.
    postAll(assigned, {{true, "replaced"}});
    assigned = source;
    EXPECT_EQ(describe(assigned), expected);
    assigned.newest()->setWarning();
    // The copy's newest record was just demoted; the source must still see an error, so the kind
    // is copied along with the text.
    EXPECT_TRUE(source.errorPending());

    // The quiet call: save, clear, call, restore.
    postAll(ztErrors, {{true, "kept"}});
    // The copy must own its records, because the clear that follows frees those of ztErrors.
    // Restoring by assignment also drops whatever the call in between has posted.
    const ZtError saved(ztErrors);
    ztErrors.clear();
    ZtPostError("discarded");
    ztErrors = saved;
    EXPECT_EQ(describe(ztErrors), (std::vector<std::string>{"W kept"}));

    ZtError empty;
    assigned = empty;
    EXPECT_FALSE(assigned.hasRecords());
}

TEST_F(ErrorChain, SelfAssignmentChangesNothing)
{
    ZtError chain;
    postAll(chain, {{false, "cause"}, {true, "top"}});
    // The address is compared as well as the content: a self-assignment that cleared first would
    // lose the chain, and one that rebuilt it would leave pointers held by callers dangling.
    const ZtErrorRecord* newest = chain.newest();
    ZtError& alias = chain;
    chain = alias;
    EXPECT_EQ(chain.newest(), newest);
    EXPECT_EQ(describe(chain), (std::vector<std::string>{"W top", "E cause"}));

    // The same rule for a single record: it must not free its older records before copying from
    // itself.
    ZtErrorRecord& record = *chain.newest();
    record = *chain.newest();
    EXPECT_EQ(describe(chain), (std::vector<std::string>{"W top", "E cause"}));
}

TEST_F(ErrorChain, RecordAssignedFromItsOwnOlderRecord)
{
    ZtError chain;
    postAll(chain, {{false, "oldest"}, {true, "middle"}, {false, "top"}});
    // The source of the assignment below is owned by its target. Freeing the old chain of top
    // before the copy is complete would read freed memory. The record top stays in place and takes
    // over kind, text and older records of "middle", so the chain shrinks from three records to
    // two.
    ZtErrorRecord* top = chain.newest();
    *top = *top->next();
    EXPECT_EQ(describe(chain), (std::vector<std::string>{"W middle", "E oldest"}));
}

TEST_F(ErrorChain, RecordCopyTakesTheOlderChain)
{
    // Handed over to top, which owns its older records, so the test does not delete it. It must
    // come from new and belong to one record at a time.
    ZtErrorRecord* older = new ZtErrorRecord(ZtErrorRecord::Error, ZtStr("cause"));
    ZtErrorRecord top(ZtErrorRecord::Warning, ZtStr("top"), older);
    ZtErrorRecord copy(top);
    ASSERT_TRUE(copy.hasNext());
    EXPECT_NE(copy.next(), older);
    EXPECT_EQ(str(copy.next()->text()), "cause");
    EXPECT_TRUE(copy.next()->isError());
    EXPECT_FALSE(copy.next()->hasNext());

    // The target has an older record of its own, which the assignment has to free and replace with
    // a copy of "cause".
    ZtErrorRecord target(ZtErrorRecord::Error, ZtStr("x"),
                         new ZtErrorRecord(ZtErrorRecord::Error, ZtStr("y")));
    target = top;
    EXPECT_TRUE(target.isWarning());
    EXPECT_EQ(str(target.text()), "top");
    ASSERT_TRUE(target.hasNext());
    EXPECT_EQ(str(target.next()->text()), "cause");

    // Cutting the copy's chain must leave the one of top intact; this would fail if both pointed
    // to the same older record.
    copy.deleteNext();
    EXPECT_FALSE(copy.hasNext());
    EXPECT_TRUE(top.hasNext());
}

// Counts in a loop, so that the helper itself needs no deep stack on long chains. Null counts as
// 0.
int chainLength(const ZtErrorRecord* r)
{
    int n = 0;
    for (; r != nullptr; r = r->next())
        ++n;
    return n;
}

TEST_F(ErrorChain, MillionRecordsAreCopiedAndFreedWithoutDeepRecursion)
{
    // Freeing or copying with one nested call per record would need a million stack frames. Even
    // at 32 bytes each that is about 32 MB, more than the usual stack of 8 MB, so a recursive
    // version would crash here instead of failing a check.
    const int count = 1000000;
    ZtError chain;
    const ZtStr text("record");
    for (int i = 0; i < count; ++i)
        chain.postErrorText(text);
    chain.postWarningText(ZtStr("newest"));

    {
        // Leaving this block runs the destructor on the full copy, so each block tests a way of
        // copying together with a way of freeing.
        ZtError copy(chain);
        EXPECT_EQ(chainLength(copy.newest()), count + 1);
    }
    {
        ZtError assigned;
        assigned.postErrorText(ZtStr("replaced"));
        assigned = chain;
        EXPECT_EQ(chainLength(assigned.newest()), count + 1);
        assigned.clear();
        EXPECT_FALSE(assigned.hasRecords());
    }
    {
        // Copying one record brings along everything older than it, so the record constructor and
        // assignment must be free of recursion too, not just those of the chain.
        ZtErrorRecord recordCopy(*chain.newest());
        EXPECT_TRUE(recordCopy.isWarning());
        EXPECT_EQ(chainLength(&recordCopy), count + 1);
        ZtErrorRecord recordAssigned;
        recordAssigned = recordCopy;
        // Frees a million records through deleteNext while the assigned record keeps its own,
        // which the next count confirms.
        recordCopy.deleteNext();
        EXPECT_EQ(chainLength(&recordAssigned), count + 1);
    }

    chain.newest()->deleteNext();
    EXPECT_EQ(chainLength(chain.newest()), 1);
    // The chain was just cut down to its newest record, so it is filled again to give the
    // destructor a long one.
    for (int i = 0; i < count; ++i)
        chain.postErrorText(text);
    // chain is destroyed with its million records at the end of the test
}

// ------------------------------------------------- standard error probes

struct ProbeResult {
    // False both when a signal ended the probe and when it could not be run; in the second case
    // status stays -1.
    bool exited = false;
    int status = -1;  // exit status, or the signal when not exited
    std::string err;
};

ProbeResult runProbe(const char* mode)
{
    ProbeResult result;
    const std::string path = std::string(MORLOX_PROBE_DIR) + "/error_report_probe";
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // From here on everything the probe writes to standard error goes into the pipe. Standard
        // output is left as inherited and is not captured.
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(mode), nullptr};
        execv(path.c_str(), argv);
        // Reached only when execv fails. _exit skips the exit handlers and buffered output that
        // the child inherited from the test process, which would otherwise run or print twice. The
        // status 127 then shows up as a mismatch in the caller.
        _exit(127);
    }
    // The parent must give up its own write end before reading. As long as it is open, read cannot
    // see the end of the data and the loop would wait forever.
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    // The pipe is drained before waiting for the child. In the other order a probe that fills the
    // pipe would block on writing while the parent blocks in waitpid.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        result.err.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // A failed fork is caught only here. The read loop before it ends at once in that case,
    // because no writer is left.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "could not run " << path;
        return result;
    }
    // The wait status packs exit code and signal together, so it has to be tested before either
    // part is taken out.
    if (WIFEXITED(status)) {
        result.exited = true;
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.status = WTERMSIG(status);
    }
    return result;
}

TEST(ErrorReportToStderr, PrintsTheChainAndTellsWhetherAnErrorWasPending)
{
    // The status is 1 exactly where the printed block starts with "ERROR: ". The case "twice"
    // expects its block once and status 0, which fits a report that empties the chain and finds
    // nothing the next time.
    struct {
        const char* mode;
        int status;
        std::string err;
    } cases[] = {
        {"error", 1, "\n\nERROR: Unable to read 'a.obj'.\n       Material 'skin' not found.\n\n"},
        {"warning", 0, "\n\nWARNING: Skipping 'a.obj'.\n         File does not exist.\n\n"},
        {"empty", 0, ""},
        {"with", 1, "\n\nERROR: Stage 2 failed.\n       File does not exist.\n\n"},
        {"with-warning", 0, "\n\nWARNING: File does not exist.\n\n"},
        {"twice", 0, "\n\nERROR: File does not exist.\n\n"},
    };
    for (const auto& c : cases) {
        const ProbeResult r = runProbe(c.mode);
        EXPECT_TRUE(r.exited) << c.mode;
        EXPECT_EQ(r.status, c.status) << c.mode;
        EXPECT_EQ(r.err, c.err) << c.mode;
    }
}

TEST(ErrorReportToStderr, AbortOnErrorStopsAtTheFirstErrorAfterLinkingIt)
{
    // The expected output is the posted text behind "aborted with: ", without the line feeds and
    // label of a report. Any further output on standard error would fail the comparison.
    struct {
        const char* mode;
        const char* err;
    } cases[] = {
        {"abort", "aborted with: Stopped at 7.\n"},
        {"abort-local", "aborted with: Stopped here.\n"},
    };
    for (const auto& c : cases) {
        const ProbeResult r = runProbe(c.mode);
        EXPECT_FALSE(r.exited) << c.mode;
        // exited is false for a probe that could not be run as well, so the signal number is
        // needed to show that it really ended by abort.
        EXPECT_EQ(r.status, SIGABRT) << c.mode;
        EXPECT_EQ(r.err, c.err) << c.mode;
    }
}

}  // namespace
