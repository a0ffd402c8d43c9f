// The Java-call utility without a JVM: string conversion, the recording back end that the host
// and the other suites use, and the host side of the message-box channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "data/AppPlatform.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/MessageBox.h"

using engine::JavaArg;
using engine::JavaCall;
using engine::JavaValue;
using engine::JniHelper;

#ifdef VELMI_JNI_SKIP_REASON
// Built only when a skip reason is defined, so a run without the JVM suite reports a skipped test
// with its reason instead of silently lacking those tests.
TEST(JvmSuite, NeedsAJdk) { GTEST_SKIP() << VELMI_JNI_SKIP_REASON; }
#endif

TEST(JniStrings, Utf8ToJavaUtf16AndBack) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // A code point above U+FFFF becomes two halves: U+1F389 less 0x10000 is 0xF389, whose upper
    // bits 0x3C give D83C and whose lower ten bits 0x389 give DF89. The literal before "b" is
    // split because b is a hex digit and would be read as part of the \xB7 escape.
    const Case cases[] = {
        {"", u""},
        {"share 1", u"share 1"},
        {"\xE5\x80\x9F\xE9\x87\x91", u"\u501F\u91D1"},                      // 3-byte characters
        {"\xF0\x9F\x8E\x89", {0xD83C, 0xDF89}},                            // U+1F389, a surrogate pair
        {"a\xF0\xA0\xAE\xB7" "b", {u'a', 0xD842, 0xDFB7, u'b'}},           // U+20BB7 between ASCII
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},                            // U+10FFFF, the last one
    };
    // Both directions run on the same pair, so a conversion that loses something cannot be hidden
    // by an equal loss on the way back.
    for (const Case& c : cases) {
        EXPECT_EQ(JniHelper::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(JniHelper::utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(JniStrings, MalformedInputBecomesReplacementCharacters) {
    const std::u16string r = u"\uFFFD";
    // The converter replaces byte by byte: FF can start no character, so it gives one U+FFFD.
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xFF"), r);
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xC0\x80"), r + r);          // overlong NUL (modified UTF-8)
    // After ED a valid second byte ends at 9F, so A0 does not fit and the three bytes give three
    // replacements, not one half of a pair.
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xED\xA0\xBD"), r + r + r);  // an encoded surrogate
    // The three bytes of the unfinished character are replaced one by one, while the text before
    // them is kept.
    EXPECT_EQ(JniHelper::utf8ToUtf16("ok\xF0\x9F\x8E"), u"ok" + r + r + r);  // cut short
    // EF BF BD is U+FFFD in UTF-8. A half without its partner has no UTF-8 form, whether it is a
    // high one at the end or a low one at the start.
    EXPECT_EQ(JniHelper::utf16ToUtf8(std::u16string{u'a', 0xD83C}), "a\xEF\xBF\xBD");  // lone high half
    EXPECT_EQ(JniHelper::utf16ToUtf8(std::u16string{0xDF89, u'b'}), "\xEF\xBF\xBD" "b");
}

// Runs each test on the recorder with no calls, answers or log lines left from another test, since
// the recorder is shared by the whole process.
class RecordingBackendTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // With a null back end the static calls land in the recorder.
        JniHelper::setBackend(nullptr);
        JniHelper::recorder().reset();
        engine::setMessageBoxJavaClass("");
        clearLogs();
    }
    void TearDown() override {
        // Handlers and observers set by the tests capture their local variables by reference, so
        // they must be gone before another test makes a call.
        JniHelper::recorder().reset();
        EngineTest::TearDown();
    }
};

TEST_F(RecordingBackendTest, RecordsCallsAndAnswersScriptedValues) {
    auto& rec = JniHelper::recorder();
    // Answers are keyed by class and method name; the signature plays no part in the scripting.
    rec.setAnswer("a/B", "digest", JavaValue::ofString("cafe"));
    rec.setAnswer("a/B", "ready", JavaValue::ofBool(true));
    rec.setAnswer("a/B", "count", JavaValue::ofInt(42));

    EXPECT_EQ(JniHelper::callStaticStringMethod("a/B", "digest", "(Ljava/lang/String;)Ljava/lang/String;", {"x"}), "cafe");
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod("a/B", "ready", "()Z"));
    // The argument types follow the signature: 7 for I, true for Z, 8LL for J and 0.5 for D.
    EXPECT_EQ(JniHelper::callStaticIntMethod("a/B", "count", "(IZJD)I", {7, true, 8LL, 0.5}), 42);
    JniHelper::callStaticVoidMethod("a/B", "post", "(ILjava/lang/String;)V", {1, std::string("t")});
    // Unscripted methods answer the type's zero.
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod("a/B", "other", "()Z"));

    auto calls = rec.calls();
    // Four scripted or void calls and the unscripted one, in the order they were made.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].className, "a/B");
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;)Ljava/lang/String;");
    EXPECT_EQ(calls[0].args, std::vector<JavaArg>{"x"});
    EXPECT_EQ(calls[2].args, (std::vector<JavaArg>{7, true, 8LL, 0.5}));
    EXPECT_EQ(calls[3].method, "post");
    EXPECT_EQ(calls[3].args, (std::vector<JavaArg>{1, "t"}));
    // A method without an answer is not a failure, so it logs nothing, unlike a missing one.
    EXPECT_TRUE(logs().empty());
}

TEST_F(RecordingBackendTest, MissingMethodsAndBadCallsAnswerTheDefaultWithALogLine) {
    auto& rec = JniHelper::recorder();
    rec.setAnswer("a/B", "digest", JavaValue::ofString("cafe"));
    // Missing wins over the answer scripted just before: the call gives an empty string, not
    // "cafe".
    rec.setMissing("a/B", "digest");
    EXPECT_EQ(JniHelper::callStaticStringMethod("a/B", "digest", "()Ljava/lang/String;"), "");
    ASSERT_EQ(logs().size(), 1u);
    EXPECT_EQ(logs()[0], "JniHelper: failed to call static method a/B.digest()Ljava/lang/String;");

    // Arguments that do not fit the signature, and a return type the call does not expect, never
    // reach the back end.
    clearLogs();
    // Four misfits, one log line apiece: text for an int, no argument for an int, a boolean method
    // called as an int one, and an array parameter given an int.
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod("a/B", "ready", "(I)Z", {"text"}));
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod("a/B", "ready", "(I)Z"));
    EXPECT_EQ(JniHelper::callStaticIntMethod("a/B", "count", "()Z"), 0);
    EXPECT_EQ(JniHelper::callStaticIntMethod("a/B", "count", "([I)I", {1}), 0);
    EXPECT_EQ(logs().size(), 4u);
    EXPECT_EQ(rec.calls().size(), 1u);  // only the missing method's attempt
}

TEST_F(RecordingBackendTest, BridgeOnTheHostGoesToTheRecorder) {
    auto& rec = JniHelper::recorder();
    rec.setAnswer(AppPlatform::kActivityClass, "getUUID", JavaValue::ofString("device-1"));
    rec.setMissing(AppPlatform::kActivityClass, "isLoadVideo_Java");
    EXPECT_EQ(AppPlatform::getUUID(), "device-1");
    // The video check ends in a method marked missing, so it falls back to false.
    EXPECT_FALSE(AppPlatform::isAdMovie());
    AppPlatform::openURL("https://example.test/store.php");
    AppPlatform::requestReview();

    auto uuid = rec.callsOf("getUUID");
    ASSERT_EQ(uuid.size(), 1u);
    EXPECT_EQ(uuid[0].signature, "()Ljava/lang/String;");
    // These two go through the message-box channel, not the recorder's calls. A record holds the
    // command first and its text second.
    EXPECT_EQ(engine::recordedMessageBoxes(), (std::vector<engine::MessageBoxRecord>{
                                                  {"show_site", "https://example.test/store.php"},
                                                  {"request_review", ""}}));
    engine::clearRecordedMessageBoxes();
    EXPECT_TRUE(engine::recordedMessageBoxes().empty());
}

TEST_F(RecordingBackendTest, AHandlerRunsAfterTheCallIsRecordedAndMayCallAgain) {
    auto& rec = JniHelper::recorder();
    std::vector<size_t> seen;  // calls recorded when the handler ran
    rec.setHandler("a/B", "buy", [&](const JavaCall& call) {
        // A size of 1 here shows that the call was stored before its handler ran.
        seen.push_back(rec.calls().size());
        EXPECT_EQ(call.args, std::vector<JavaArg>{"p1"});
        // The nested call is made on the first run only; it brings the total below to 2.
        if (seen.size() == 1) JniHelper::callStaticVoidMethod("a/B", "other", "()V");
    });
    JniHelper::callStaticVoidMethod("a/B", "buy", "(Ljava/lang/String;)V", {"p1"});
    EXPECT_EQ(seen, std::vector<size_t>{1});
    EXPECT_EQ(rec.calls().size(), 2u);

    // A missing method runs no handler; an empty handler, and a reset, remove it.
    rec.setMissing("a/B", "buy");
    JniHelper::callStaticVoidMethod("a/B", "buy", "(Ljava/lang/String;)V", {"p1"});
    // The method is made present again, so that the empty handler alone explains why the next call
    // runs nothing.
    rec.setMissing("a/B", "buy", false);
    rec.setHandler("a/B", "buy", nullptr);
    JniHelper::callStaticVoidMethod("a/B", "buy", "(Ljava/lang/String;)V", {"p1"});
    // Would add a second entry to seen if the reset left it in place.
    rec.setHandler("a/B", "buy", [&](const JavaCall&) { seen.push_back(0); });
    rec.reset();
    JniHelper::callStaticVoidMethod("a/B", "buy", "(Ljava/lang/String;)V", {"p1"});
    EXPECT_EQ(seen.size(), 1u);
}

// The host's trace of the Java side: an observer hears every recorded call, a handled or a
// missing one too, and every recorded message-box command; a reset removes the first.
TEST_F(RecordingBackendTest, ObserversHearEveryCallAndCommand) {
    auto& rec = JniHelper::recorder();
    std::vector<std::string> heard;
    rec.setObserver([&](const JavaCall& call) { heard.push_back(call.method); });
    rec.setMissing("a/B", "gone");
    JniHelper::callStaticVoidMethod("a/B", "share", "(Ljava/lang/String;)V", {"t"});
    JniHelper::callStaticVoidMethod("a/B", "gone", "()V");
    EXPECT_EQ(heard, (std::vector<std::string>{"share", "gone"}));
    // The next call is still recorded but no longer heard, so heard stays at 2.
    rec.reset();
    JniHelper::callStaticVoidMethod("a/B", "share", "(Ljava/lang/String;)V", {"t"});
    EXPECT_EQ(heard.size(), 2u);

    std::vector<engine::MessageBoxRecord> commands;
    engine::setMessageBoxObserver([&](const engine::MessageBoxRecord& r) { commands.push_back(r); });
    engine::messageBox("http://127.0.0.1/x", "show_site");
    // This observer belongs to the message-box channel and is removed by its own call, before the
    // captured vector goes out of scope.
    engine::setMessageBoxObserver(nullptr);
    engine::messageBox("", "show_interstitial");
    // messageBox takes the text first and the command second, the reverse of the record's order.
    // The command sent after the removal is not in the list.
    EXPECT_EQ(commands, (std::vector<engine::MessageBoxRecord>{{"show_site", "http://127.0.0.1/x"}}));
}

TEST(MaskForLog, ShowsFourCharactersAndTheLength) {
    // At most the first four characters are shown, then the length of the whole text, so a shorter
    // value such as AB appears in full. The last case has 13 bytes but 5 characters: it is cut
    // after byte 12 and reports 5.
    EXPECT_EQ(AppPlatform::maskForLog("ABCDEFGH12"), "ABCD...(10)");
    EXPECT_EQ(AppPlatform::maskForLog("AB"), "AB...(2)");
    EXPECT_EQ(AppPlatform::maskForLog(""), "...(0)");
    // Characters, not bytes: a multi-byte character is never cut.
    EXPECT_EQ(AppPlatform::maskForLog("\xE4\xBA\x88\xE7\xB4\x84\xE7\x95\xAA\xE5\x8F\xB7X"),
              "\xE4\xBA\x88\xE7\xB4\x84\xE7\x95\xAA\xE5\x8F\xB7...(5)");
}
