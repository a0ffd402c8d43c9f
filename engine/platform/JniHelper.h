#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef VELMI_HAVE_JNI
#include <jni.h>
#endif

namespace engine {

// One argument of a static Java call. Only the kinds the game passes: int, boolean, long, double
// and String (UTF-8 on our side).
struct JavaArg {
    enum class Kind { Int, Bool, Long, Double, String };

    JavaArg(int v) : kind(Kind::Int), integer(v) {}
    JavaArg(bool v) : kind(Kind::Bool), integer(v ? 1 : 0) {}
    JavaArg(long v) : kind(Kind::Long), integer(v) {}
    JavaArg(long long v) : kind(Kind::Long), integer(v) {}
    JavaArg(double v) : kind(Kind::Double), real(v) {}
    JavaArg(const char* v) : kind(Kind::String), text(v ? v : "") {}
    JavaArg(std::string v) : kind(Kind::String), text(std::move(v)) {}

    bool operator==(const JavaArg& o) const {
        return kind == o.kind && integer == o.integer && real == o.real && text == o.text;
    }

    Kind kind;
    int64_t integer = 0;
    double real = 0;
    std::string text;
};

// The answer of a static Java call: the field that matches the signature's return type is set.
struct JavaValue {
    bool boolean = false;
    int64_t integer = 0;
    double real = 0;
    std::string text;

    static JavaValue ofBool(bool v) { JavaValue r; r.boolean = v; return r; }
    static JavaValue ofInt(int64_t v) { JavaValue r; r.integer = v; return r; }
    static JavaValue ofString(std::string v) { JavaValue r; r.text = std::move(v); return r; }
};

// A static call as the back end receives it. The class is in slash form
// ("com/example/Activity"), the signature in JNI form ("(ILjava/lang/String;)V").
struct JavaCall {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<JavaArg> args;
};

// Where static Java calls go: a real JVM on a device (and in the JVM suite), a recorder elsewhere.
class JavaBackend {
public:
    virtual ~JavaBackend() = default;
    // Runs the call and fills `result`. False when the class or the method cannot be found or the
    // Java method threw; the back end leaves no Java exception pending either way.
    virtual bool callStatic(const JavaCall& call, JavaValue* result) = 0;
};

// The back end without a JVM: records every call and answers scripted values (an unscripted
// method answers false, 0 or ""). Safe from any thread.
class RecordingJavaBackend : public JavaBackend {
public:
    RecordingJavaBackend();
    ~RecordingJavaBackend() override;

    bool callStatic(const JavaCall& call, JavaValue* result) override;

    // The latest calls, at most kCallsKept (the older half goes when it is full).
    static constexpr size_t kCallsKept = 4096;
    std::vector<JavaCall> calls() const;
    // Calls of one method, in order.
    std::vector<JavaCall> callsOf(const std::string& method) const;
    void clearCalls();

    void setAnswer(const std::string& className, const std::string& method, JavaValue value);
    // The method behaves as absent from the class (the call fails and is still recorded).
    void setMissing(const std::string& className, const std::string& method, bool missing = true);
    // Runs after each recorded call of the method, on the caller's thread and outside the
    // recorder's lock (it may call the recorder again); an empty handler removes it. The host's
    // stand-in for the Java side answers through it.
    using Handler = std::function<void(const JavaCall& call)>;
    void setHandler(const std::string& className, const std::string& method, Handler handler);
    // Runs after every recorded call, as a handler does (the host's trace of the Java side); an
    // empty one removes it.
    void setObserver(Handler observer);
    // Forgets calls, answers, missing methods, handlers and the observer.
    void reset();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The Java-call utility: looks up a static method by class, name and signature at every call,
// passes strings as real Java strings (4-byte characters included), releases every local
// reference it makes, and answers the default (false, 0, "") with a log line when the method is
// missing or the arguments do not fit the signature.
class JniHelper {
public:
    static void callStaticVoidMethod(const std::string& className, const std::string& method,
                                     const std::string& signature, const std::vector<JavaArg>& args = {});
    static bool callStaticBooleanMethod(const std::string& className, const std::string& method,
                                        const std::string& signature, const std::vector<JavaArg>& args = {});
    static int callStaticIntMethod(const std::string& className, const std::string& method,
                                   const std::string& signature, const std::vector<JavaArg>& args = {});
    static std::string callStaticStringMethod(const std::string& className, const std::string& method,
                                              const std::string& signature,
                                              const std::vector<JavaArg>& args = {});

    // The back end in use. Null returns to the process's recording back end.
    static void setBackend(std::shared_ptr<JavaBackend> backend);
    static std::shared_ptr<JavaBackend> getBackend();
    // The recording back end that is in use when nothing else is set (the host, most suites).
    static RecordingJavaBackend& recorder();

    // UTF-8 <-> UTF-16 as Java strings hold text: 4-byte characters become surrogate pairs and
    // back. Malformed input becomes U+FFFD rather than being dropped silently.
    static std::u16string utf8ToUtf16(const std::string& utf8);
    static std::string utf16ToUtf8(const std::u16string& utf16);

#ifdef VELMI_HAVE_JNI
    // Installs the JNI back end over `vm` (set by the Android glue or the JVM test); null goes
    // back to the recording back end.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread to the VM when it is not yet.
    static JNIEnv* getEnv();

    // A new local Java string from UTF-8 (null when the VM cannot make it; no exception left).
    static jstring newJavaString(JNIEnv* env, const std::string& utf8);
    // The UTF-8 copy of a Java string; "" for null.
    static std::string toUtf8(JNIEnv* env, jstring str);
#endif
};

}  // namespace engine
