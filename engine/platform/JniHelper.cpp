/*
 * Calls static Java methods by class, name and JNI signature through a replaceable back end. The
 * callStatic methods of JniHelper go to dispatch, which parses the signature, checks the arguments
 * and passes a JavaCall to the back end from setBackend or, when none is set, to the process-wide
 * recorder. With JNI built in, setJavaVM installs JniBackend, which makes the call on the current
 * thread after getEnv has attached it if needed. Strings are UTF-8 on this side and are converted
 * to and from UTF-16 for Java. A failed call is logged and answers a default value.
 */
#include "engine/platform/JniHelper.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The JNI types the utility passes and answers.
enum class JType { Void, Bool, Int, Long, Double, String, Unsupported };

// ok turns true only after the whole string has been read, so params may be partly filled while it
// is false.
struct Signature {
    bool ok = false;
    std::vector<JType> params;
    JType ret = JType::Unsupported;
};

// Reads one type at `pos` and moves past it.
JType readType(const std::string& sig, size_t& pos) {
    if (pos >= sig.size()) return JType::Unsupported;
    char c = sig[pos++];
    switch (c) {
    case 'V': return JType::Void;
    case 'Z': return JType::Bool;
    case 'I': return JType::Int;
    case 'J': return JType::Long;
    case 'D': return JType::Double;
    case 'L': {
        // pos is already past the 'L'. For "Ljava/lang/String;" the name is what stands before the
        // ';', and pos ends up behind it, ready for the next type.
        size_t end = sig.find(';', pos);
        if (end == std::string::npos) return JType::Unsupported;
        std::string name = sig.substr(pos, end - pos);
        pos = end + 1;
        return name == "java/lang/String" ? JType::String : JType::Unsupported;
    }
    default: return JType::Unsupported;  // arrays, byte, char, short, float: not used by the game
    }
}

// "(ILjava/lang/String;)Z" gives the parameters Int and String and the return type Bool. A type
// outside JType makes the whole signature fail.
Signature parseSignature(const std::string& sig) {
    Signature s;
    if (sig.empty() || sig[0] != '(') return s;
    size_t pos = 1;
    while (pos < sig.size() && sig[pos] != ')') {
        JType t = readType(sig, pos);
        // Void may only be a return type.
        if (t == JType::Unsupported || t == JType::Void) return s;
        s.params.push_back(t);
    }
    if (pos >= sig.size()) return s;
    ++pos;
    s.ret = readType(sig, pos);
    // Text left over after the return type, as in "()VV", fails the signature.
    s.ok = s.ret != JType::Unsupported && pos == sig.size();
    return s;
}

bool argFits(const JavaArg& a, JType t) {
    switch (t) {
    case JType::Bool: return a.kind == JavaArg::Kind::Bool;
    case JType::Int: return a.kind == JavaArg::Kind::Int;
    // An Int argument widens to a long parameter, as both kinds are carried in JavaArg::integer.
    // The other direction is refused, since a long may not fit a Java int.
    case JType::Long: return a.kind == JavaArg::Kind::Long || a.kind == JavaArg::Kind::Int;
    case JType::Double: return a.kind == JavaArg::Kind::Double;
    case JType::String: return a.kind == JavaArg::Kind::String;
    default: return false;
    }
}

std::mutex gBackendMutex;
std::shared_ptr<JavaBackend> gBackend;

RecordingJavaBackend& processRecorder() {
    // Never destroyed: other threads may still call through it while the process exits.
    static RecordingJavaBackend* recorder = new RecordingJavaBackend();
    return *recorder;
}

// Returns a shared pointer copied under the lock, so a back end replaced by another thread lives
// on until the calls that hold it are done.
std::shared_ptr<JavaBackend> currentBackend() {
    std::lock_guard<std::mutex> lock(gBackendMutex);
    if (gBackend) return gBackend;
    // Non-owning view of the process recorder.
    return std::shared_ptr<JavaBackend>(std::shared_ptr<JavaBackend>(), &processRecorder());
}

// Checks the call against its signature and hands it to the back end. False means "answer the
// default"; the reason is logged.
bool dispatch(const std::string& className, const std::string& method, const std::string& signature,
              const std::vector<JavaArg>& args, JType expectedReturn, JavaValue* out) {
    Signature sig = parseSignature(signature);
    // The return type has to match the wrapper that was called, because each wrapper reads just
    // one field of JavaValue.
    if (!sig.ok || sig.ret != expectedReturn) {
        log("JniHelper: unsupported signature %s for %s.%s", signature.c_str(), className.c_str(), method.c_str());
        return false;
    }
    // The sizes are compared first and the loop runs only while fits holds, so sig.params[i] stays
    // in range.
    bool fits = sig.params.size() == args.size();
    for (size_t i = 0; fits && i < args.size(); ++i) fits = argFits(args[i], sig.params[i]);
    if (!fits) {
        log("JniHelper: arguments do not fit %s.%s%s", className.c_str(), method.c_str(), signature.c_str());
        return false;
    }
    JavaCall call{className, method, signature, args};
    // No lock is held during the call, so Java code or a handler may call back into JniHelper. The
    // temporary shared pointer keeps the back end alive until callStatic returns.
    if (!currentBackend()->callStatic(call, out)) {
        log("JniHelper: failed to call static method %s.%s%s", className.c_str(), method.c_str(),
            signature.c_str());
        *out = JavaValue();
        return false;
    }
    return true;
}

// Appends one code point as 1 to 4 bytes. U+20AC takes the three-byte branch and gives E2 82 AC.
// There is no check for surrogates or values past U+10FFFF; utf16ToUtf8 passes neither.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// recording back end

struct RecordingJavaBackend::State {
    // Guards the members below. The handlers and the observer are called only after it has been
    // released.
    mutable std::mutex mutex;
    std::vector<JavaCall> calls;
    // The key is class and method name without the signature, so overloads share one answer;
    // missing and handlers use the same key.
    std::map<std::pair<std::string, std::string>, JavaValue> answers;
    std::set<std::pair<std::string, std::string>> missing;
    std::map<std::pair<std::string, std::string>, Handler> handlers;
    Handler observer;
};

RecordingJavaBackend::RecordingJavaBackend() : state_(new State) {}
RecordingJavaBackend::~RecordingJavaBackend() = default;

// Records the call, runs the observer, then looks up the missing mark, the answer and the handler.
// As the observer comes first, it can still set the answer for the very call it sees. A call
// marked missing is recorded and observed too, but returns false and runs no handler.
bool RecordingJavaBackend::callStatic(const JavaCall& call, JavaValue* result) {
    // Copies, so that they can run with the mutex free: it is not recursive, and a handler that
    // used the recorder under the lock would deadlock.
    Handler handler, observer;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Only the latest are kept: the record must not grow with play.
        if (state_->calls.size() >= kCallsKept)
            state_->calls.erase(state_->calls.begin(), state_->calls.begin() + kCallsKept / 2);
        state_->calls.push_back(call);
        observer = state_->observer;
    }
    // The lock is taken again after the observer, so settings changed in between count for this
    // call.
    if (observer) observer(call);
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        auto key = std::make_pair(call.className, call.method);
        if (state_->missing.count(key)) return false;
        auto it = state_->answers.find(key);
        *result = it != state_->answers.end() ? it->second : JavaValue();
        auto h = state_->handlers.find(key);
        if (h != state_->handlers.end()) handler = h->second;
    }
    // The result is already filled in, so an answer the handler sets here applies from the next
    // call on.
    if (handler) handler(call);
    return true;
}

std::vector<JavaCall> RecordingJavaBackend::calls() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->calls;
}

std::vector<JavaCall> RecordingJavaBackend::callsOf(const std::string& method) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::vector<JavaCall> out;
    for (const auto& c : state_->calls)
        if (c.method == method) out.push_back(c);
    return out;
}

void RecordingJavaBackend::clearCalls() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.clear();
}

void RecordingJavaBackend::setAnswer(const std::string& className, const std::string& method, JavaValue value) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->answers[{className, method}] = std::move(value);
}

void RecordingJavaBackend::setMissing(const std::string& className, const std::string& method, bool missing) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (missing)
        state_->missing.insert({className, method});
    else
        state_->missing.erase({className, method});
}

void RecordingJavaBackend::setHandler(const std::string& className, const std::string& method, Handler handler) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // An empty handler removes the entry.
    if (handler)
        state_->handlers[{className, method}] = std::move(handler);
    else
        state_->handlers.erase({className, method});
}

void RecordingJavaBackend::setObserver(Handler observer) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->observer = std::move(observer);
}

void RecordingJavaBackend::reset() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->observer = nullptr;
    state_->calls.clear();
    state_->answers.clear();
    state_->missing.clear();
    state_->handlers.clear();
}

// the utility

void JniHelper::callStaticVoidMethod(const std::string& className, const std::string& method,
                                     const std::string& signature, const std::vector<JavaArg>& args) {
    JavaValue v;
    dispatch(className, method, signature, args, JType::Void, &v);
}

bool JniHelper::callStaticBooleanMethod(const std::string& className, const std::string& method,
                                        const std::string& signature, const std::vector<JavaArg>& args) {
    JavaValue v;
    // A failed call answers false, which the caller cannot tell from a Java method that returned
    // false. The int and string wrappers do likewise with 0 and an empty string.
    return dispatch(className, method, signature, args, JType::Bool, &v) && v.boolean;
}

int JniHelper::callStaticIntMethod(const std::string& className, const std::string& method,
                                   const std::string& signature, const std::vector<JavaArg>& args) {
    JavaValue v;
    return dispatch(className, method, signature, args, JType::Int, &v) ? static_cast<int>(v.integer) : 0;
}

std::string JniHelper::callStaticStringMethod(const std::string& className, const std::string& method,
                                              const std::string& signature, const std::vector<JavaArg>& args) {
    JavaValue v;
    return dispatch(className, method, signature, args, JType::String, &v) ? v.text : std::string();
}

// Null brings the recorder back. Calls already running finish on the back end they started with.
void JniHelper::setBackend(std::shared_ptr<JavaBackend> backend) {
    std::lock_guard<std::mutex> lock(gBackendMutex);
    gBackend = std::move(backend);
}

std::shared_ptr<JavaBackend> JniHelper::getBackend() { return currentBackend(); }

RecordingJavaBackend& JniHelper::recorder() { return processRecorder(); }

// Decodes by hand and puts U+FFFD in place of each byte that starts no valid sequence, then goes
// on at the very next byte. So C3 41 gives U+FFFD and 'A', and a cut-off E2 82 gives two U+FFFD.
std::u16string JniHelper::utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // The result has at most one unit per input byte: a four-byte sequence becomes two units and
    // shorter ones become one, so this is enough.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t n = utf8.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        char32_t cp;
        size_t len;
        // The smallest code point that needs len bytes. C0 80 decodes to 0, which is below 0x80,
        // and is refused as overlong.
        char32_t min;
        if (c < 0x80) { cp = c; len = 1; min = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; min = 0x10000; }
        else { out += u'\uFFFD'; ++i; continue; }
        // The length is tested before the continuation bytes are read, so a sequence cut off at
        // the end does not read past the buffer.
        bool valid = i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not characters.
        if (!valid || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        i += len;
        if (cp >= 0x10000) {
            // Splits the 20 bits left into a surrogate pair: U+1F600 becomes 0xF600, whose upper
            // ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    // Only a starting size: one unit can need three bytes, and the string grows then.
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t u = utf16[i];
        // A high surrogate counts only with a low one right behind it. D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = U+1F600, and the extra ++i consumes the second half.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            char32_t lo = utf16[++i];
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);  // a lone surrogate
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// the JNI back end

#ifdef VELMI_HAVE_JNI

namespace {

// Guards gVm alone. It is released before setBackend takes gBackendMutex, so the two are not held
// together.
std::mutex gVmMutex;
JavaVM* gVm = nullptr;

// Detaches a thread that the utility attached, when that thread ends.
struct ThreadAttachment {
    // Set only by getEnv on a thread it attached itself. On threads that were attached already it
    // stays null, and they are not detached here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread, destroyed when the thread ends; JNI requires an attached native thread to detach
// before it exits.
thread_local ThreadAttachment tAttachment;

// Keeps no state: the class and the method are looked up anew for each call. Local references are
// deleted by hand, because a native thread that was attached has no Java frame whose return would
// free them.
class JniBackend : public JavaBackend {
public:
    bool callStatic(const JavaCall& call, JavaValue* result) override {
        JNIEnv* env = JniHelper::getEnv();
        if (!env) return false;
        Signature sig = parseSignature(call.signature);
        // Repeats part of the check in dispatch, since callStatic can also be reached directly
        // through getBackend. The loop below indexes params and args together and relies on equal
        // sizes.
        if (!sig.ok || sig.params.size() != call.args.size()) return false;

        jclass cls = env->FindClass(call.className.c_str());
        if (!cls) {
            // A failed lookup leaves a Java exception pending, and most JNI functions must not be
            // called until it is cleared.
            env->ExceptionClear();
            return false;
        }
        jmethodID mid = env->GetStaticMethodID(cls, call.method.c_str(), call.signature.c_str());
        if (!mid) {
            env->ExceptionClear();
            env->DeleteLocalRef(cls);
            return false;
        }

        std::vector<jvalue> values(call.args.size());
        std::vector<jstring> strings;
        bool argsMade = true;
        for (size_t i = 0; i < call.args.size(); ++i) {
            const JavaArg& a = call.args[i];
            switch (sig.params[i]) {
            case JType::Bool: values[i].z = a.integer ? JNI_TRUE : JNI_FALSE; break;
            case JType::Int: values[i].i = static_cast<jint>(a.integer); break;
            case JType::Long: values[i].j = static_cast<jlong>(a.integer); break;
            case JType::Double: values[i].d = a.real; break;
            case JType::String: {
                jstring s = JniHelper::newJavaString(env, a.text);
                // A failed string blocks the call but does not leave the loop; the null is stored
                // as well, and the cleanup below skips it.
                if (!s) argsMade = false;
                strings.push_back(s);
                values[i].l = s;
                break;
            }
            default: argsMade = false; break;
            }
        }

        bool ok = argsMade;
        if (ok) {
            // A method without parameters gets a null argument array.
            const jvalue* v = values.empty() ? nullptr : values.data();
            switch (sig.ret) {
            case JType::Void: env->CallStaticVoidMethodA(cls, mid, v); break;
            case JType::Bool: result->boolean = env->CallStaticBooleanMethodA(cls, mid, v) != JNI_FALSE; break;
            case JType::Int: result->integer = env->CallStaticIntMethodA(cls, mid, v); break;
            case JType::Long: result->integer = env->CallStaticLongMethodA(cls, mid, v); break;
            case JType::Double: result->real = env->CallStaticDoubleMethodA(cls, mid, v); break;
            case JType::String: {
                jobject r = env->CallStaticObjectMethodA(cls, mid, v);
                // toUtf8 makes further JNI calls, which are not allowed while an exception is
                // pending. The cast holds because the signature names String as the return type.
                if (!env->ExceptionCheck()) result->text = JniHelper::toUtf8(env, static_cast<jstring>(r));
                if (r) env->DeleteLocalRef(r);
                break;
            }
            default: break;
            }
            // After a throw the returned value means nothing, so the result is reset. Left
            // pending, the exception would also upset later JNI calls on this thread.
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
                log("JniHelper: %s.%s threw an exception", call.className.c_str(), call.method.c_str());
                *result = JavaValue();
                ok = false;
            }
        }
        for (jstring s : strings)
            if (s) env->DeleteLocalRef(s);
        env->DeleteLocalRef(cls);
        return ok;
    }
};

}  // namespace

// The VM is stored before the back end is installed, so a call that reaches JniBackend finds it. A
// null VM removes the back end, and calls go to the recorder again.
void JniHelper::setJavaVM(JavaVM* vm) {
    {
        std::lock_guard<std::mutex> lock(gVmMutex);
        gVm = vm;
    }
    setBackend(vm ? std::make_shared<JniBackend>() : nullptr);
}

JavaVM* JniHelper::getJavaVM() {
    std::lock_guard<std::mutex> lock(gVmMutex);
    return gVm;
}

// Answers the environment of the calling thread, attaching the thread first if needed, or null on
// failure. A JNIEnv is valid only on its own thread, so do not keep it for use on another.
JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = getJavaVM();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) {
        log("JniHelper: GetEnv failed => %d", static_cast<int>(rc));
        return nullptr;
    }
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**.
    rc = vm->AttachCurrentThread(&env, nullptr);
#else
    rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (rc != JNI_OK) {
        log("JniHelper: AttachCurrentThread failed => %d", static_cast<int>(rc));
        return nullptr;
    }
    // Reached only after a successful attach, so that this thread is detached when it ends.
    tAttachment.vm = vm;
    return env;
}

// The result is a local reference that the caller has to delete. On failure it is null and the
// exception has been cleared.
jstring JniHelper::newJavaString(JNIEnv* env, const std::string& utf8) {
    // NewString, not NewStringUTF: the latter reads modified UTF-8 and mangles 4-byte characters.
    std::u16string u16 = utf8ToUtf16(utf8);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(u16.data()), static_cast<jsize>(u16.size()));
    if (!s) env->ExceptionClear();
    return s;
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring str) {
    // A null Java string and an empty one both give an empty result.
    if (!str) return std::string();
    jsize len = env->GetStringLength(str);
    const jchar* chars = env->GetStringChars(str, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return std::string();
    }
    // The characters need not end in a zero, so the length is passed along. They are copied so
    // that they can be released before the conversion.
    std::u16string u16(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(len));
    env->ReleaseStringChars(str, chars);
    return utf16ToUtf8(u16);
}

#endif  // VELMI_HAVE_JNI

}  // namespace engine
