/*
 * Carries calls between C++ and Java over JNI, choosing methods by reflection at run time. An
 * outgoing call unwraps its handles, opens a LocalFrame, finds the method in the cache or resolves
 * it, then converts arguments, result and any Java exception. Calls from Java arrive in the native
 * functions that Init registers, and there C++ exceptions become Java ones. One runtime is created
 * per process under gCreateMutex and then never destroyed. Threads share its caches under Impl's
 * mutex, and Env attaches a thread when it first needs Java.
 */
#include "platform/java/jni_runtime.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "platform/java/java_messages.h"
#include "platform/text/utf.h"

#ifndef ORLIMET_JVM_LIBRARY
// This and the jar name below can be set by the build. A bare library name like this one is looked
// up along the dynamic loader's search path.
#define ORLIMET_JVM_LIBRARY "libjvm.so"
#endif
#ifndef ORLIMET_JAVA_INTEROP_JAR
#define ORLIMET_JAVA_INTEROP_JAR "orlimet-java-interop.jar"
#endif

namespace platform::java {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;  // the newest a device's VM offers
// The static bit in the result of getModifiers(), for methods and fields alike.
constexpr jint kStaticModifier = 0x0008;

using platform::text::Utf16ToUtf8;
using platform::text::Utf8ToUtf16;

// ---- References

class JniRef final : public JavaRef {
 public:
  // Takes over global, which must be a global reference because the destructor deletes it as one.
  // The raw runtime pointer stays valid because a published runtime is never freed.
  JniRef(JniRuntime* runtime, jobject global) : runtime_(runtime), global_(global) {}
  ~JniRef() override {
    try {
      // The last handle may go on a different thread from the one that made it, and a JNIEnv
      // belongs to one thread, so it is asked for here and not stored. Env() can throw, and an
      // exception leaving a destructor would end the process.
      runtime_->Env()->DeleteGlobalRef(global_);
    } catch (...) {
      // A thread that cannot attach any more (process exit) leaves the reference to the VM.
    }
  }
  JavaRuntime& runtime() const override { return *runtime_; }
  jobject get() const { return global_; }

 private:
  JniRuntime* runtime_;
  jobject global_;
};

// Each call's local references live in their own frame.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, size_t capacity) : env_(env) {
    // A native thread does not return to Java after each call, so without a frame its local
    // references would pile up until it detaches. A failed push leaves an OutOfMemoryError
    // pending, which must be cleared before other JNI calls. The destructor does not run after the
    // throw, so no frame is popped that was not pushed.
    if (env_->PushLocalFrame(static_cast<jint>(std::min<size_t>(capacity, 4096))) != 0) {
      env_->ExceptionClear();
      throw JavaError("the Java VM has no room for the call's local references");
    }
  }
  // Frees the local references made since the push. Whatever has to outlive the scope must have
  // been copied to a C++ value or a global reference by then.
  ~LocalFrame() { env_->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// Detaches a thread when it ends, through the thread_local below. vm is set only where Env() did
// the attaching, so a thread that Java started, or that other code attached, is left as it was.
struct ThreadAttachment {
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment tAttachment;

// Puts the shared_ptr on the heap, so that its address fits in a Java long. Java hands that number
// back to NativeInvoke for a call and to NativeRelease at the end.
struct HandlerBox {
  std::shared_ptr<InvocationHandler> handler;
};

// Argument codes: the JNI primitive letters, T a String, A a String[], O an object, N null.
char ArgCode(const JavaValue& v) {
  // The cases follow the order of the alternatives in JavaValue, so a change to that variant must
  // be repeated here. An empty JavaObject counts as null: it gives 'N', not 'O', and is then
  // matched like a JavaNull.
  switch (v.index()) {
    case 0: return 'N';
    case 1: return 'Z';
    case 2: return 'I';
    case 3: return 'J';
    case 4: return 'F';
    case 5: return 'D';
    case 6: return 'T';
    case 7: return std::get<JavaObject>(v) ? 'O' : 'N';
    default: return 'A';
  }
}

const char* ArgKindName(char code) {
  switch (code) {
    case 'N': return "null";
    case 'Z': return "boolean";
    case 'I': return "int";
    case 'J': return "long";
    case 'F': return "float";
    case 'D': return "double";
    case 'T': return "String";
    case 'O': return "Object";
    default: return "String[]";
  }
}

const char* ResultKindName(JavaKind k) {
  switch (k) {
    case JavaKind::Void: return "void";
    case JavaKind::Boolean: return "boolean";
    case JavaKind::Int: return "int";
    case JavaKind::Long: return "long";
    case JavaKind::Float: return "float";
    case JavaKind::Double: return "double";
    case JavaKind::String: return "String";
    case JavaKind::Object: return "Object";
    case JavaKind::StringArray: return "String[]";
  }
  return "?";
}

std::string KindsText(std::span<const JavaValue> args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += ArgKindName(ArgCode(args[i]));
  }
  return out;
}

// Tells whether a Java return or field type can be read as the kind asked for, allowing only
// widening. A short can be read as Int or Long and a float as Double, but a long cannot be read as
// Int. For String, Object and StringArray a reference type is enough here; ReadObject checks the
// object itself.
bool ResultFits(char ret, JavaKind kind) {
  switch (kind) {
    case JavaKind::Void: return true;
    case JavaKind::Boolean: return ret == 'Z';
    case JavaKind::Int: return ret == 'I' || ret == 'S' || ret == 'B' || ret == 'C';
    case JavaKind::Long: return ret == 'J' || ret == 'I' || ret == 'S' || ret == 'B' || ret == 'C';
    case JavaKind::Float: return ret == 'F';
    case JavaKind::Double: return ret == 'D' || ret == 'F';
    default: return ret == 'L';
  }
}

JniRuntime* gRuntime = nullptr;
std::shared_ptr<JniRuntime>* gShared = nullptr;  // never freed: references may outlive static destruction

}  // namespace

// ---- The runtime's state: well-known classes and IDs, and the caches.

struct JniRuntime::Impl {
  // A resolved method with what is needed to call it and to judge whether it suits another call.
  // params and paramClasses run in parallel, one element per parameter, with null in paramClasses
  // for a primitive. Entries are shared, so one that is not in the cache lives just as long as the
  // call using it.
  struct MethodEntry {
    JniRuntime* runtime = nullptr;
    jmethodID id = nullptr;
    char ret = 'V';
    std::string retName;
    std::vector<char> params;
    std::vector<jclass> paramClasses;  // global references for reference parameters
    jclass owner = nullptr;            // global reference of the class it was resolved on
    ~MethodEntry() {
      try {
        // The last owner may let go on any thread, so the JNIEnv is fetched here. A thread that
        // cannot attach leaves the references in place.
        JNIEnv* env = runtime->Env();
        for (jclass c : paramClasses)
          if (c) env->DeleteGlobalRef(c);
        // Until this point the reference keeps the class loaded, and a jmethodID is valid only
        // while its class is.
        if (owner) env->DeleteGlobalRef(owner);
      } catch (...) {
      }
    }
  };
  struct FieldEntry {
    jfieldID id = nullptr;
    char type = 'L';
    std::string typeName;
  };

  JniRuntime* self = nullptr;
  // Global reference to the loader that FindClass and LoaderClass pass to Class.forName. JNI's own
  // FindClass, called from an attached native thread, would use the system loader and could miss
  // the application's classes.
  jobject loader = nullptr;
  jclass cClass{}, cString{}, cStringArray{}, cRuntimeException{}, cBoolean{}, cInteger{}, cShort{}, cByte{}, cLong{},
      cFloat{}, cDouble{}, cCharacter{}, cNumber{}, cHandler{}, cMessages{};
  jmethodID mForName{}, mGetName{}, mGetMethods{}, mGetField{}, mMethodName{}, mMethodParams{}, mMethodReturn{},
      mMethodModifiers{}, mFieldType{}, mFieldModifiers{}, mGetMessage{}, mBooleanValueOf{}, mBooleanValue{},
      mIntegerValueOf{}, mIntValue{}, mLongValueOf{}, mLongValue{}, mFloatValueOf{}, mFloatValue{}, mDoubleValueOf{},
      mDoubleValue{}, mCharValue{}, mNewProxy{};

  // Guards the three maps below. It is held for lookups and inserts but not while Java runs, so
  // Java code that calls back into this runtime cannot deadlock on it. Two threads may therefore
  // resolve the same item at once; emplace then keeps the first.
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<JniRef>> classes;
  std::map<std::string, std::shared_ptr<MethodEntry>> methods;
  std::map<std::string, std::shared_ptr<FieldEntry>> fields;

  // -- strings

  jstring NewJString(JNIEnv* env, std::string_view s) {
    // Goes through UTF-16 because NewStringUTF expects modified UTF-8, which differs beyond
    // U+FFFF: U+1F600 takes four bytes in UTF-8 but two three-byte surrogates there. The result is
    // a local reference.
    const std::u16string u = Utf8ToUtf16(s);
    jstring j = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    if (!j) RaisePending(env);
    return j;
  }

  static std::string ToUtf8(JNIEnv* env, jstring s) {
    // Null reads as an empty text, so a caller that must tell the two apart has to test first.
    if (!s) return {};
    const jsize n = env->GetStringLength(s);
    std::u16string u(static_cast<size_t>(n), u'\0');
    // Copies into a buffer of our own, so there are no pinned characters to release. Both the
    // length and the buffer count UTF-16 units, not characters.
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
    return Utf16ToUtf8(u);
  }

  jobjectArray NewStringArray(JNIEnv* env, const JavaStringArray& items) {
    jobjectArray a = env->NewObjectArray(static_cast<jsize>(items.size()), cString, nullptr);
    if (!a) RaisePending(env);
    for (size_t i = 0; i < items.size(); ++i) {
      jstring s = NewJString(env, items[i]);
      env->SetObjectArrayElement(a, static_cast<jsize>(i), s);
      // The array holds the string by now. Dropping the local reference in each round keeps a long
      // array from filling the caller's frame.
      env->DeleteLocalRef(s);
    }
    return a;
  }

  JavaStringArray ReadStringArray(JNIEnv* env, jobjectArray a) {
    JavaStringArray out;
    const jsize n = env->GetArrayLength(a);
    for (jsize i = 0; i < n; ++i) {
      auto s = static_cast<jstring>(env->GetObjectArrayElement(a, i));
      // A null element becomes an empty text, as ToUtf8 does for any null string.
      out.push_back(ToUtf8(env, s));
      env->DeleteLocalRef(s);
    }
    return out;
  }

  std::string ClassName(JNIEnv* env, jclass c) {
    // Class.getName() gives the dotted form, with "$" before a nested name, and the keyword for a
    // primitive, such as "int". TypeCode depends on the latter.
    auto n = static_cast<jstring>(env->CallObjectMethod(c, mGetName));
    Check(env);
    std::string out = ToUtf8(env, n);
    env->DeleteLocalRef(n);
    return out;
  }

  // -- exceptions

  [[noreturn]] void RaisePending(JNIEnv* env) {
    // The pending exception is taken and cleared first, because JNI allows hardly any call while
    // one is pending. Asking it for its class name and message runs Java code that can itself
    // throw; such a second exception is cleared, and the default class name or an empty message
    // stands in.
    jthrowable t = env->ExceptionOccurred();
    env->ExceptionClear();
    if (!t) throw JavaError("a Java call failed without an exception");
    std::string cls = "java.lang.Throwable";
    std::string message;
    jclass c = env->GetObjectClass(t);
    auto cn = static_cast<jstring>(env->CallObjectMethod(c, mGetName));
    if (env->ExceptionCheck()) env->ExceptionClear();
    else cls = ToUtf8(env, cn);
    auto m = static_cast<jstring>(env->CallObjectMethod(t, mGetMessage));
    if (env->ExceptionCheck()) env->ExceptionClear();
    else message = ToUtf8(env, m);
    env->DeleteLocalRef(m);
    env->DeleteLocalRef(cn);
    env->DeleteLocalRef(c);
    env->DeleteLocalRef(t);
    throw JavaException(std::move(cls), std::move(message));
  }

  void Check(JNIEnv* env) {
    // Has to follow a call that may run Java before its result is used or another such call is
    // made.
    if (env->ExceptionCheck()) RaisePending(env);
  }

  // -- resolution

  char TypeCode(JNIEnv* env, jclass c, std::string* name = nullptr) {
    // Tells the eight primitive types and void apart by name. All other types, arrays and String
    // included, are 'L', and Match then looks at the class itself.
    const std::string n = ClassName(env, c);
    if (name) *name = n;
    if (n == "void") return 'V';
    if (n == "boolean") return 'Z';
    if (n == "int") return 'I';
    if (n == "long") return 'J';
    if (n == "float") return 'F';
    if (n == "double") return 'D';
    if (n == "byte") return 'B';
    if (n == "short") return 'S';
    if (n == "char") return 'C';
    return 'L';
  }

  // How well a parameter takes an argument: -1 not at all, 0 by widening, 1 exactly.
  int Match(JNIEnv* env, char param, jclass paramClass, char arg, jobject object) {
    // Primitives have to match exactly: an int argument fits neither a long parameter nor a
    // java.lang.Integer one. Null fits any reference parameter with score 0. A text scores 1 for a
    // String parameter and 0 for a wider one such as Object or CharSequence.
    switch (arg) {
      case 'N': return param == 'L' ? 0 : -1;
      case 'Z':
      case 'I':
      case 'J':
      case 'F':
      case 'D': return param == arg ? 1 : -1;
      case 'T':
        if (param != 'L' || !env->IsAssignableFrom(cString, paramClass)) return -1;
        return env->IsSameObject(cString, paramClass) ? 1 : 0;
      case 'A':
        if (param != 'L' || !env->IsAssignableFrom(cStringArray, paramClass)) return -1;
        return env->IsSameObject(cStringArray, paramClass) ? 1 : 0;
      default: {
        if (param != 'L') return -1;
        // An object is judged by its runtime class, so passing a subclass scores 0 and passing
        // exactly the parameter's class scores 1.
        jclass oc = env->GetObjectClass(object);
        int score = -1;
        if (env->IsAssignableFrom(oc, paramClass)) score = env->IsSameObject(oc, paramClass) ? 1 : 0;
        env->DeleteLocalRef(oc);
        return score;
      }
    }
  }

  std::shared_ptr<MethodEntry> Resolve(JNIEnv* env, jclass cls, bool isStatic, std::string_view name,
                                       std::span<const JavaValue> args, const std::vector<jobject>& objects) {
    // Goes through the public methods, inherited ones included, and keeps the one with the highest
    // total score. With f(Object) and f(String), a text argument scores 0 and 1, so f(String) is
    // chosen. Returns null when nothing fits; the callers turn that into an error naming the
    // argument kinds.
    LocalFrame frame(env, 8);
    auto methods = static_cast<jobjectArray>(env->CallObjectMethod(cls, mGetMethods));
    Check(env);
    const jsize n = env->GetArrayLength(methods);
    std::shared_ptr<MethodEntry> best;
    int bestScore = -1;
    for (jsize i = 0; i < n; ++i) {
      // One frame per candidate, popped on each continue as well, so a class with hundreds of
      // methods needs no more local references than a small one. What best keeps are IDs and
      // global references, which outlive the frame.
      LocalFrame inner(env, 16 + 2 * args.size());
      jobject m = env->GetObjectArrayElement(methods, i);
      const jint mods = env->CallIntMethod(m, mMethodModifiers);
      Check(env);
      if (((mods & kStaticModifier) != 0) != isStatic) continue;
      auto methodName = static_cast<jstring>(env->CallObjectMethod(m, mMethodName));
      Check(env);
      if (ToUtf8(env, methodName) != name) continue;
      auto params = static_cast<jobjectArray>(env->CallObjectMethod(m, mMethodParams));
      Check(env);
      if (static_cast<size_t>(env->GetArrayLength(params)) != args.size()) continue;
      auto entry = std::make_shared<MethodEntry>();
      entry->runtime = self;
      int score = 0;
      bool fits = true;
      for (size_t k = 0; k < args.size() && fits; ++k) {
        auto p = static_cast<jclass>(env->GetObjectArrayElement(params, static_cast<jsize>(k)));
        const char code = TypeCode(env, p);
        const int s = Match(env, code, p, ArgCode(args[k]), objects[k]);
        if (s < 0) fits = false;
        score += s;
        entry->params.push_back(code);
        // Null is pushed for a primitive so that the indices stay in step with the arguments. The
        // global reference belongs to entry, whose destructor frees it when the candidate is
        // rejected.
        entry->paramClasses.push_back(code == 'L' ? static_cast<jclass>(env->NewGlobalRef(p)) : nullptr);
      }
      // A method without parameters scores 0 and still beats the initial -1. On a tie the earlier
      // one stays, and getMethods() promises no order: a null argument with f(String) and
      // f(Integer) gives 0 for both.
      if (!fits || score <= bestScore) continue;
      auto r = static_cast<jclass>(env->CallObjectMethod(m, mMethodReturn));
      Check(env);
      entry->ret = TypeCode(env, r, &entry->retName);
      entry->id = env->FromReflectedMethod(m);
      Check(env);
      entry->owner = static_cast<jclass>(env->NewGlobalRef(cls));
      best = std::move(entry);
      bestScore = score;
    }
    return best;
  }

  // A cached entry serves a later call when it was resolved on the same class and every
  // object argument is still an instance of its parameter's class.
  bool StillFits(JNIEnv* env, const MethodEntry& e, jclass cls, std::span<const JavaValue> args,
                 const std::vector<jobject>& objects) {
    // The cache key holds only the class's name, and two class loaders can each have a class of
    // that name. A method ID of one must not be used on the other.
    if (!env->IsSameObject(e.owner, cls)) return false;
    // Objects of different classes share the code 'O' in the key. After f(A) has been cached, a
    // call with a B finds the same entry and must be turned away unless a B is also an A.
    // Non-object arguments have null in objects and are skipped, since their codes already match.
    for (size_t k = 0; k < args.size(); ++k)
      if (objects[k] && !env->IsInstanceOf(objects[k], e.paramClasses[k])) return false;
    return true;
  }

  std::shared_ptr<MethodEntry> Lookup(JNIEnv* env, jclass cls, const std::string& className, bool isStatic,
                                      std::string_view name, std::span<const JavaValue> args,
                                      const std::vector<jobject>& objects) {
    // For a static method parse of com.a.B called with an int and a text, the key is
    // "S|com.a.B|parse|IT". Overloads called with different argument kinds thus get entries of
    // their own.
    std::string key = (isStatic ? "S|" : "I|") + className + "|" + std::string(name) + "|";
    for (const auto& a : args) key.push_back(ArgCode(a));
    std::shared_ptr<MethodEntry> cached;
    {
      std::lock_guard lock(mutex);
      if (auto it = methods.find(key); it != methods.end()) cached = it->second;
    }
    if (cached && StillFits(env, *cached, cls, args, objects)) return cached;
    auto fresh = Resolve(env, cls, isStatic, name, args, objects);
    // When a cached entry did not fit, the fresh one serves this call alone and the cached one
    // stays. A failed search is not remembered either, so it is repeated on the next call.
    if (fresh && !cached) {
      std::lock_guard lock(mutex);
      methods.emplace(key, fresh);
    }
    return fresh;
  }

  // -- calls

  JavaValue ReadObject(JNIEnv* env, jobject o, JavaKind kind, const std::string& where) {
    // Null becomes JavaNull whatever kind was asked for; FromJava then decides what it means for
    // the C++ type.
    if (!o || kind == JavaKind::Void) return JavaNull{};
    switch (kind) {
      case JavaKind::String:
        // The object's class counts, not the declared type: a method declared to return Object can
        // be read as String when it really gives one.
        if (!env->IsInstanceOf(o, cString)) throw JavaCallError(where + " did not give a String");
        return ToUtf8(env, static_cast<jstring>(o));
      case JavaKind::StringArray:
        if (!env->IsInstanceOf(o, cStringArray)) throw JavaCallError(where + " did not give a String[]");
        return ReadStringArray(env, static_cast<jobjectArray>(o));
      default: return self->Wrap(env, o);
    }
  }

  static JavaValue ReadPrimitive(char ret, const jvalue& v, JavaKind kind) {
    // ret names the union member that was filled, and reading another one would give wrong bits. A
    // Java char comes out as its code unit, so 'A' reads as 65. ResultFits must have accepted the
    // pair of ret and kind beforehand.
    auto asInt = [&]() -> std::int32_t {
      switch (ret) {
        case 'B': return v.b;
        case 'S': return v.s;
        case 'C': return v.c;
        default: return v.i;
      }
    };
    switch (kind) {
      case JavaKind::Boolean: return JavaValue(std::in_place_type<bool>, v.z == JNI_TRUE);
      case JavaKind::Int: return JavaValue(std::in_place_type<std::int32_t>, asInt());
      case JavaKind::Long:
        return JavaValue(std::in_place_type<std::int64_t>, ret == 'J' ? static_cast<std::int64_t>(v.j) : asInt());
      case JavaKind::Float: return JavaValue(std::in_place_type<float>, v.f);
      case JavaKind::Double: return JavaValue(std::in_place_type<double>, ret == 'D' ? v.d : static_cast<double>(v.f));
      default: return JavaNull{};
    }
  }

  JavaValue Invoke(JNIEnv* env, const MethodEntry& e, bool isStatic, jclass cls, jobject target, JavaKind kind,
                   std::span<const JavaValue> args, const std::vector<jobject>& objects, const std::string& where) {
    // Checked before the call, so asking for the wrong kind raises an error without running the
    // Java method and its side effects.
    if (!ResultFits(e.ret, kind))
      throw JavaCallError(where + " gives " + e.retName + ", not " + ResultKindName(kind));
    // At least one element, so that data() points to storage even for a call without arguments.
    std::vector<jvalue> jargs(std::max<size_t>(1, args.size()));
    for (size_t k = 0; k < args.size(); ++k) {
      jvalue& j = jargs[k];
      // The members differ in size, and a narrow one such as j.z fills only part of the union.
      // Zeroing leaves no undefined bytes in the rest.
      std::memset(&j, 0, sizeof j);
      const JavaValue& a = args[k];
      switch (ArgCode(a)) {
        case 'Z': j.z = std::get<bool>(a) ? JNI_TRUE : JNI_FALSE; break;
        case 'I': j.i = std::get<std::int32_t>(a); break;
        case 'J': j.j = std::get<std::int64_t>(a); break;
        case 'F': j.f = std::get<float>(a); break;
        case 'D': j.d = std::get<double>(a); break;
        // The new string is a local reference in the frame the caller opened, which has room for
        // two per argument, so it is not deleted here.
        case 'T': j.l = NewJString(env, std::get<std::string>(a)); break;
        case 'A': j.l = NewStringArray(env, std::get<JavaStringArray>(a)); break;
        case 'O': j.l = objects[k]; break;
        default: j.l = nullptr; break;
      }
    }
    jvalue r;
    std::memset(&r, 0, sizeof r);
    const jvalue* a = jargs.data();
    // The JNI function is chosen by the method's real return type, as JNI requires, and not by the
    // kind asked for. Widening, say from short to Long, happens afterwards in ReadPrimitive.
    switch (e.ret) {
      case 'V':
        isStatic ? env->CallStaticVoidMethodA(cls, e.id, a) : env->CallVoidMethodA(target, e.id, a);
        break;
      case 'Z': r.z = isStatic ? env->CallStaticBooleanMethodA(cls, e.id, a) : env->CallBooleanMethodA(target, e.id, a); break;
      case 'B': r.b = isStatic ? env->CallStaticByteMethodA(cls, e.id, a) : env->CallByteMethodA(target, e.id, a); break;
      case 'C': r.c = isStatic ? env->CallStaticCharMethodA(cls, e.id, a) : env->CallCharMethodA(target, e.id, a); break;
      case 'S': r.s = isStatic ? env->CallStaticShortMethodA(cls, e.id, a) : env->CallShortMethodA(target, e.id, a); break;
      case 'I': r.i = isStatic ? env->CallStaticIntMethodA(cls, e.id, a) : env->CallIntMethodA(target, e.id, a); break;
      case 'J': r.j = isStatic ? env->CallStaticLongMethodA(cls, e.id, a) : env->CallLongMethodA(target, e.id, a); break;
      case 'F': r.f = isStatic ? env->CallStaticFloatMethodA(cls, e.id, a) : env->CallFloatMethodA(target, e.id, a); break;
      case 'D': r.d = isStatic ? env->CallStaticDoubleMethodA(cls, e.id, a) : env->CallDoubleMethodA(target, e.id, a); break;
      default: r.l = isStatic ? env->CallStaticObjectMethodA(cls, e.id, a) : env->CallObjectMethodA(target, e.id, a); break;
    }
    // Comes before r is looked at, since the result means nothing when the method threw.
    Check(env);
    if (e.ret == 'V') return JavaNull{};
    if (e.ret == 'L') return ReadObject(env, r.l, kind, where);
    return ReadPrimitive(e.ret, r, kind);
  }

  // Gives one slot per argument, null where the argument is no object. The references are borrowed
  // from the handles in args and are valid only while those live. A handle from another runtime
  // makes Unwrap throw.
  std::vector<jobject> ObjectsOf(std::span<const JavaValue> args) {
    std::vector<jobject> out(args.size(), nullptr);
    for (size_t k = 0; k < args.size(); ++k)
      if (auto* o = std::get_if<JavaObject>(&args[k])) out[k] = self->Unwrap(*o);
    return out;
  }

  // -- boxing for proxies

  JavaValue Unbox(JNIEnv* env, jobject o) {
    // Turns an argument of a proxy call into its JavaValue. Short, Byte and Character have no kind
    // of their own and arrive as a 32-bit int, while a Long stays 64-bit. An object of a class not
    // listed here is wrapped as a handle.
    if (!o) return JavaNull{};
    if (env->IsInstanceOf(o, cString)) return ToUtf8(env, static_cast<jstring>(o));
    JavaValue v;
    if (env->IsInstanceOf(o, cBoolean)) v = JavaValue(std::in_place_type<bool>, env->CallBooleanMethod(o, mBooleanValue) == JNI_TRUE);
    else if (env->IsInstanceOf(o, cInteger) || env->IsInstanceOf(o, cShort) || env->IsInstanceOf(o, cByte))
      v = JavaValue(std::in_place_type<std::int32_t>, env->CallIntMethod(o, mIntValue));
    else if (env->IsInstanceOf(o, cLong)) v = JavaValue(std::in_place_type<std::int64_t>, env->CallLongMethod(o, mLongValue));
    else if (env->IsInstanceOf(o, cFloat)) v = JavaValue(std::in_place_type<float>, env->CallFloatMethod(o, mFloatValue));
    else if (env->IsInstanceOf(o, cDouble)) v = JavaValue(std::in_place_type<double>, env->CallDoubleMethod(o, mDoubleValue));
    else if (env->IsInstanceOf(o, cCharacter)) v = JavaValue(std::in_place_type<std::int32_t>, env->CallCharMethod(o, mCharValue));
    else if (env->IsInstanceOf(o, cStringArray)) v = ReadStringArray(env, static_cast<jobjectArray>(o));
    else v = self->Wrap(env, o);
    Check(env);
    return v;
  }

  jobject Box(JNIEnv* env, const JavaValue& v) {
    // The reverse of Unbox, for the result a handler gives. The outcome is a local reference or
    // null, which is what a native method has to return to Java.
    jobject o = nullptr;
    switch (ArgCode(v)) {
      case 'Z': o = env->CallStaticObjectMethod(cBoolean, mBooleanValueOf, std::get<bool>(v) ? JNI_TRUE : JNI_FALSE); break;
      case 'I': o = env->CallStaticObjectMethod(cInteger, mIntegerValueOf, static_cast<jint>(std::get<std::int32_t>(v))); break;
      case 'J': o = env->CallStaticObjectMethod(cLong, mLongValueOf, static_cast<jlong>(std::get<std::int64_t>(v))); break;
      // Through the jvalue array: a float must not be promoted to double on its way.
      case 'F': {
        jvalue a;
        a.f = std::get<float>(v);
        o = env->CallStaticObjectMethodA(cFloat, mFloatValueOf, &a);
        break;
      }
      case 'D': o = env->CallStaticObjectMethod(cDouble, mDoubleValueOf, std::get<double>(v)); break;
      case 'T': return NewJString(env, std::get<std::string>(v));
      case 'A': return NewStringArray(env, std::get<JavaStringArray>(v));
      // The handler's result is destroyed when NativeInvoke returns, and its global reference may
      // go with it. The new local reference keeps the object alive until Java has taken it.
      case 'O': return env->NewLocalRef(self->Unwrap(std::get<JavaObject>(v)));
      default: return nullptr;
    }
    Check(env);
    return o;
  }

  // -- setup

  jclass GlobalClass(JNIEnv* env, const char* name) {
    // For platform classes only, which any loader can see; name uses slashes here, as in
    // "java/lang/String". The global reference lets the class be used on other threads and after
    // this call.
    jclass c = env->FindClass(name);
    if (!c) {
      env->ExceptionClear();
      throw JavaError(std::string("the Java VM lacks the class ") + name);
    }
    auto g = static_cast<jclass>(env->NewGlobalRef(c));
    env->DeleteLocalRef(c);
    return g;
  }

  jclass LoaderClass(JNIEnv* env, const char* dottedName) {
    jstring n = NewJString(env, dottedName);
    // Class.forName takes the dotted name and our loader, which is why it is used for the interop
    // classes. mForName, cClass and loader must be set by now.
    jobject c = env->CallStaticObjectMethod(cClass, mForName, n, JNI_TRUE, loader);
    env->DeleteLocalRef(n);
    if (env->ExceptionCheck() || !c) {
      env->ExceptionClear();
      throw JavaError(std::string("the interop class ") + dottedName + " is not on the class path (" +
                      JniRuntime::InteropJarPath() + ")");
    }
    auto g = static_cast<jclass>(env->NewGlobalRef(c));
    env->DeleteLocalRef(c);
    return g;
  }

  jmethodID Method(JNIEnv* env, jclass c, const char* name, const char* sig, bool isStatic = false) {
    jmethodID id = isStatic ? env->GetStaticMethodID(c, name, sig) : env->GetMethodID(c, name, sig);
    if (!id) {
      // A failed lookup leaves a NoSuchMethodError pending, which has to go before the next JNI
      // call.
      env->ExceptionClear();
      throw JavaError(std::string("the Java VM lacks the method ") + name + sig);
    }
    return id;
  }
};

// ---- Native methods of the interop classes

namespace {

// Java passes the native methods no runtime, so they reach the classes and IDs through this
// pointer, which Init sets.
JniRuntime::Impl* gImpl = nullptr;

jobject JNICALL NativeInvoke(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args) {
  auto* box = reinterpret_cast<HandlerBox*>(handle);
  // A C++ exception must not cross into the VM, so both handlers below turn it into a
  // RuntimeException. A Java exception that is already pending is kept, because ThrowNew may not
  // be called on top of it.
  try {
    const std::string name = JniRuntime::Impl::ToUtf8(env, method);
    std::vector<JavaValue> values;
    // A java.lang.reflect.Proxy passes a null array for a method without arguments, which gives an
    // empty list here.
    const jsize n = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < n; ++i) {
      jobject a = env->GetObjectArrayElement(args, i);
      values.push_back(gImpl->Unbox(env, a));
      env->DeleteLocalRef(a);
    }
    JavaValue result = box->handler->Invoke(name, values);
    return gImpl->Box(env, result);
  } catch (const std::exception& e) {
    if (!env->ExceptionCheck()) env->ThrowNew(gImpl->cRuntimeException, e.what());
  } catch (...) {
    if (!env->ExceptionCheck()) env->ThrowNew(gImpl->cRuntimeException, "the native invocation handler failed");
  }
  return nullptr;
}

void JNICALL NativeRelease(JNIEnv*, jclass, jlong handle) {
  try {
    // Gives up the box's share in the handler. It must run just once per handle, and no call may
    // use the handle afterwards.
    delete reinterpret_cast<HandlerBox*>(handle);
  } catch (...) {
  }
}

void JNICALL NativeSendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring argument) {
  // Without an object or method name there is nobody to address, so the message is dropped. A null
  // argument is still sent, as an empty text.
  if (!object || !method) return;
  try {
    PostJavaMessage(JniRuntime::Impl::ToUtf8(env, object), JniRuntime::Impl::ToUtf8(env, method),
                    JniRuntime::Impl::ToUtf8(env, argument));
  } catch (const std::exception& e) {
    if (!env->ExceptionCheck()) env->ThrowNew(gImpl->cRuntimeException, e.what());
  }
}

// Held through the whole of Embedded and OnVm, so that of two threads asking at once, one creates
// the runtime and the other receives it.
std::mutex gCreateMutex;

}  // namespace

// ---- JniRuntime

JniRuntime::JniRuntime(JavaVM* vm) : vm_(vm), impl_(std::make_unique<Impl>()) { impl_->self = this; }

// Defined here because unique_ptr needs the complete Impl to destroy it.
JniRuntime::~JniRuntime() = default;

std::string JniRuntime::InteropJarPath() { return ORLIMET_JAVA_INTEROP_JAR; }

std::shared_ptr<JniRuntime> JniRuntime::Embedded(const Options& options) {
  std::lock_guard lock(gCreateMutex);
  // From the second call on, options have no effect: the runtime that exists is returned as it is.
  if (gShared) return *gShared;
  void* lib = dlopen(ORLIMET_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  if (!lib) throw JavaError(std::string("cannot load the Java VM library ") + ORLIMET_JVM_LIBRARY);
  using GetCreated = jint (*)(JavaVM**, jsize, jsize*);
  using Create = jint (*)(JavaVM**, void**, void*);
  auto getCreated = reinterpret_cast<GetCreated>(dlsym(lib, "JNI_GetCreatedJavaVMs"));
  auto create = reinterpret_cast<Create>(dlsym(lib, "JNI_CreateJavaVM"));
  if (!getCreated || !create) throw JavaError("the Java VM library has no JNI entry points");
  JavaVM* vm = nullptr;
  jsize count = 0;
  // A process can hold one VM, so one that other code has created is used as found, and neither
  // the class path nor the VM options below apply to it.
  if (getCreated(&vm, 1, &count) != JNI_OK || count == 0) {
    // The interop jar comes first and the caller's entries follow, as in
    // "-Djava.class.path=interop.jar:a.jar:b.jar".
    std::string classPath = "-Djava.class.path=" + InteropJarPath();
    for (const auto& p : options.classPath) classPath += ":" + p;
    // -Xrs: the VM leaves the process's signals (Ctrl-C, termination) to the player.
    std::vector<std::string> texts{classPath, "-Xrs"};
    texts.insert(texts.end(), options.vmOptions.begin(), options.vmOptions.end());
    std::vector<JavaVMOption> vmOptions(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      // Points into the strings of texts, so texts must neither change nor go out of scope until
      // the VM has been created.
      vmOptions[i].optionString = texts[i].data();
      vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes creation fail with an error instead of being ignored.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    const jint r = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (r != JNI_OK) throw JavaError("could not create the Java VM (JNI error " + std::to_string(r) + ")");
  }
  std::unique_ptr<JniRuntime> runtime(new JniRuntime(vm));
  // Should Init throw, the unique_ptr frees the runtime and gShared stays null, so a later call
  // starts over.
  runtime->Init(nullptr);
  gRuntime = runtime.release();
  // The deleter does nothing: JniRef and the method entries hold plain pointers to the runtime, so
  // it must survive the last shared_ptr.
  gShared = new std::shared_ptr<JniRuntime>(gRuntime, [](JniRuntime*) {});
  return *gShared;
}

// Serves a VM that is already running, as on Android. When a runtime exists for the same VM it is
// returned and classLoader is not looked at; a null classLoader means the system loader.
std::shared_ptr<JniRuntime> JniRuntime::OnVm(JavaVM* vm, jobject classLoader) {
  std::lock_guard lock(gCreateMutex);
  if (gShared) {
    if ((*gShared)->vm_ != vm) throw JavaError("this process already runs another Java VM");
    return *gShared;
  }
  std::unique_ptr<JniRuntime> runtime(new JniRuntime(vm));
  runtime->Init(classLoader);
  gRuntime = runtime.release();
  gShared = new std::shared_ptr<JniRuntime>(gRuntime, [](JniRuntime*) {});
  return *gShared;
}

void JniRuntime::Init(jobject classLoader) {
  // The order below matters. The core classes come before their method IDs, the IDs before the
  // first Check or NewJString, whose error path uses mGetName and mGetMessage, and the loader
  // before the interop classes.
  JNIEnv* env = Env();
  Impl& d = *impl_;
  d.cClass = d.GlobalClass(env, "java/lang/Class");
  d.cString = d.GlobalClass(env, "java/lang/String");
  d.cStringArray = d.GlobalClass(env, "[Ljava/lang/String;");
  d.cRuntimeException = d.GlobalClass(env, "java/lang/RuntimeException");
  d.cBoolean = d.GlobalClass(env, "java/lang/Boolean");
  d.cInteger = d.GlobalClass(env, "java/lang/Integer");
  d.cShort = d.GlobalClass(env, "java/lang/Short");
  d.cByte = d.GlobalClass(env, "java/lang/Byte");
  d.cLong = d.GlobalClass(env, "java/lang/Long");
  d.cFloat = d.GlobalClass(env, "java/lang/Float");
  d.cDouble = d.GlobalClass(env, "java/lang/Double");
  d.cCharacter = d.GlobalClass(env, "java/lang/Character");
  d.cNumber = d.GlobalClass(env, "java/lang/Number");
  jclass cMethod = d.GlobalClass(env, "java/lang/reflect/Method");
  jclass cField = d.GlobalClass(env, "java/lang/reflect/Field");
  jclass cThrowable = d.GlobalClass(env, "java/lang/Throwable");
  jclass cLoader = d.GlobalClass(env, "java/lang/ClassLoader");

  d.mForName = d.Method(env, d.cClass, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;", true);
  d.mGetName = d.Method(env, d.cClass, "getName", "()Ljava/lang/String;");
  d.mGetMethods = d.Method(env, d.cClass, "getMethods", "()[Ljava/lang/reflect/Method;");
  d.mGetField = d.Method(env, d.cClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
  d.mMethodName = d.Method(env, cMethod, "getName", "()Ljava/lang/String;");
  d.mMethodParams = d.Method(env, cMethod, "getParameterTypes", "()[Ljava/lang/Class;");
  d.mMethodReturn = d.Method(env, cMethod, "getReturnType", "()Ljava/lang/Class;");
  d.mMethodModifiers = d.Method(env, cMethod, "getModifiers", "()I");
  d.mFieldType = d.Method(env, cField, "getType", "()Ljava/lang/Class;");
  d.mFieldModifiers = d.Method(env, cField, "getModifiers", "()I");
  d.mGetMessage = d.Method(env, cThrowable, "getMessage", "()Ljava/lang/String;");
  d.mBooleanValueOf = d.Method(env, d.cBoolean, "valueOf", "(Z)Ljava/lang/Boolean;", true);
  d.mBooleanValue = d.Method(env, d.cBoolean, "booleanValue", "()Z");
  d.mIntegerValueOf = d.Method(env, d.cInteger, "valueOf", "(I)Ljava/lang/Integer;", true);
  // Looked up on Number, so that this one ID serves Integer, Short and Byte in Unbox.
  d.mIntValue = d.Method(env, d.cNumber, "intValue", "()I");
  d.mLongValueOf = d.Method(env, d.cLong, "valueOf", "(J)Ljava/lang/Long;", true);
  d.mLongValue = d.Method(env, d.cNumber, "longValue", "()J");
  d.mFloatValueOf = d.Method(env, d.cFloat, "valueOf", "(F)Ljava/lang/Float;", true);
  d.mFloatValue = d.Method(env, d.cNumber, "floatValue", "()F");
  d.mDoubleValueOf = d.Method(env, d.cDouble, "valueOf", "(D)Ljava/lang/Double;", true);
  d.mDoubleValue = d.Method(env, d.cNumber, "doubleValue", "()D");
  d.mCharValue = d.Method(env, d.cCharacter, "charValue", "()C");
  // These classes were needed only for looking up IDs. The IDs stay valid, since the VM does not
  // unload its core classes. cLoader is kept a little longer for the system loader below.
  for (jclass c : {cMethod, cField, cThrowable}) env->DeleteGlobalRef(c);

  if (classLoader) {
    // The caller's reference may be a local one that ends with its native call, so a global one is
    // kept.
    d.loader = env->NewGlobalRef(classLoader);
  } else {
    jmethodID system = d.Method(env, cLoader, "getSystemClassLoader", "()Ljava/lang/ClassLoader;", true);
    jobject l = env->CallStaticObjectMethod(cLoader, system);
    d.Check(env);
    d.loader = env->NewGlobalRef(l);
    env->DeleteLocalRef(l);
  }
  env->DeleteGlobalRef(cLoader);

  d.cHandler = d.LoaderClass(env, "com.orlimet.interop.NativeInvocationHandler");
  d.cMessages = d.LoaderClass(env, "com.orlimet.interop.NativeMessages");
  d.mNewProxy = d.Method(env, d.cHandler, "newProxy", "(Ljava/lang/Class;J)Ljava/lang/Object;", true);
  // Names and signatures must agree with the native methods declared in the Java classes, or
  // registration fails. J is the Java long that carries the HandlerBox address.
  const JNINativeMethod handlerNatives[] = {
      {const_cast<char*>("invoke0"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
       reinterpret_cast<void*>(&NativeInvoke)},
      {const_cast<char*>("release0"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&NativeRelease)},
  };
  const JNINativeMethod messageNatives[] = {
      {const_cast<char*>("SendMessage"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&NativeSendMessage)},
  };
  if (env->RegisterNatives(d.cHandler, handlerNatives, 2) != 0 || env->RegisterNatives(d.cMessages, messageNatives, 1) != 0) {
    env->ExceptionClear();
    throw JavaError("could not register the interop classes' native methods");
  }
  gImpl = &d;
}

JNIEnv* JniRuntime::Env() {
  JNIEnv* env = nullptr;
  // A JNIEnv is valid on its own thread only, so the VM is asked each time; for an attached thread
  // that is a cheap lookup.
  const jint r = vm_->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
  if (r == JNI_OK) return env;
  if (r != JNI_EDETACHED) throw JavaError("the Java VM does not offer JNI 1.6");
  JavaVMAttachArgs args;
  args.version = kJniVersion;
  args.name = const_cast<char*>("orlimet-native");
  args.group = nullptr;
  // Attached as a daemon, the thread does not hold up the VM's shutdown while it is still running.
  if (vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK)
    throw JavaError("could not attach this thread to the Java VM");
  // Marks the thread as attached by us, so that tAttachment detaches it when it ends.
  tAttachment.vm = vm_;
  return env;
}

JavaObject JniRuntime::Wrap(JNIEnv* env, jobject obj) {
  if (!obj) return {};
  // A global reference can be used on any thread and after the frame is popped. The caller keeps
  // its own reference obj and remains responsible for it.
  return JavaObject(std::make_shared<JniRef>(this, env->NewGlobalRef(obj)));
}

jobject JniRuntime::Unwrap(const JavaObject& object) const {
  if (!object) return nullptr;
  // Only references made by this runtime type hold a jobject. The result is borrowed from the
  // handle and must not be used once the last copy of that handle is gone.
  auto* ref = dynamic_cast<JniRef*>(object.ref().get());
  if (!ref) throw JavaCallError("a Java handle of another runtime was passed to the JNI runtime");
  return ref->get();
}

JavaClass JniRuntime::FindClass(std::string_view name) {
  std::string n(name);
  {
    std::lock_guard lock(impl_->mutex);
    if (auto it = impl_->classes.find(n); it != impl_->classes.end()) return JavaClass(n, it->second);
  }
  if (n.empty()) return {};
  JNIEnv* env = Env();
  LocalFrame frame(env, 8);
  jstring jn = impl_->NewJString(env, n);
  jobject c = env->CallStaticObjectMethod(impl_->cClass, impl_->mForName, jn, JNI_TRUE, impl_->loader);
  // An unknown name and a class whose static initialiser fails both end as the null handle.
  // Neither is cached, so a later call tries again.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return {};
  }
  if (!c) return {};
  auto ref = std::make_shared<JniRef>(this, env->NewGlobalRef(c));
  std::lock_guard lock(impl_->mutex);
  // If another thread stored the class meanwhile, its reference is returned and ours is released.
  auto [it, inserted] = impl_->classes.emplace(n, ref);
  return JavaClass(n, it->second);
}

JavaValue JniRuntime::CallStatic(const JavaClass& cls, std::string_view method, JavaKind result,
                                 std::span<const JavaValue> args) {
  // A class is an object to JNI, so the class reference goes through the same Unwrap check as any
  // handle.
  auto c = static_cast<jclass>(Unwrap(JavaObject(cls.ref())));
  if (!c) throw JavaNullReference("Java static method " + std::string(method) + " called on an empty class handle");
  JNIEnv* env = Env();
  // Sixteen references for fixed needs and two per argument: a call with three arguments reserves
  // 22.
  LocalFrame frame(env, 16 + 2 * args.size());
  const auto objects = impl_->ObjectsOf(args);
  const std::string where = cls.name() + "." + std::string(method);
  auto entry = impl_->Lookup(env, c, cls.name(), true, method, args, objects);
  if (!entry) throw JavaCallError("no public static method " + where + "(" + KindsText(args) + ")");
  return impl_->Invoke(env, *entry, true, c, nullptr, result, args, objects, where);
}

JavaValue JniRuntime::Call(const JavaObject& target, std::string_view method, JavaKind result,
                           std::span<const JavaValue> args) {
  jobject obj = Unwrap(target);
  if (!obj) throw JavaNullReference("Java method " + std::string(method) + " called on an empty Java object handle");
  JNIEnv* env = Env();
  LocalFrame frame(env, 16 + 2 * args.size());
  // The search uses the object's runtime class, and a JavaObject carries no class name, so the
  // name is asked for on each call. It serves both the cache key and the error texts.
  jclass c = env->GetObjectClass(obj);
  const std::string className = impl_->ClassName(env, c);
  const auto objects = impl_->ObjectsOf(args);
  const std::string where = className + "." + std::string(method);
  auto entry = impl_->Lookup(env, c, className, false, method, args, objects);
  if (!entry) throw JavaCallError("no public method " + where + "(" + KindsText(args) + ")");
  return impl_->Invoke(env, *entry, false, c, obj, result, args, objects, where);
}

JavaValue JniRuntime::GetStatic(const JavaClass& cls, std::string_view field, JavaKind result) {
  auto c = static_cast<jclass>(Unwrap(JavaObject(cls.ref())));
  if (!c) throw JavaNullReference("Java static field " + std::string(field) + " read on an empty class handle");
  JNIEnv* env = Env();
  LocalFrame frame(env, 16);
  const std::string where = cls.name() + "." + std::string(field);
  const std::string key = cls.name() + "|" + std::string(field);
  std::shared_ptr<Impl::FieldEntry> entry;
  {
    std::lock_guard lock(impl_->mutex);
    if (auto it = impl_->fields.find(key); it != impl_->fields.end()) entry = it->second;
  }
  if (!entry) {
    jstring jn = impl_->NewJString(env, field);
    jobject f = env->CallObjectMethod(c, impl_->mGetField, jn);
    // getField reports a missing field by throwing NoSuchFieldException. It is cleared so that the
    // caller gets the same JavaCallError as for an instance field, which getField also finds and
    // the modifier test rejects.
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      f = nullptr;
    }
    if (!f) throw JavaCallError("no public static field " + where);
    const jint mods = env->CallIntMethod(f, impl_->mFieldModifiers);
    impl_->Check(env);
    if ((mods & kStaticModifier) == 0) throw JavaCallError("no public static field " + where);
    auto type = static_cast<jclass>(env->CallObjectMethod(f, impl_->mFieldType));
    impl_->Check(env);
    entry = std::make_shared<Impl::FieldEntry>();
    entry->type = impl_->TypeCode(env, type, &entry->typeName);
    entry->id = env->FromReflectedField(f);
    impl_->Check(env);
    std::lock_guard lock(impl_->mutex);
    impl_->fields.emplace(key, entry);
  }
  // Checked on each read, because a cached entry may now be asked for another kind than the first
  // time.
  if (!ResultFits(entry->type, result))
    throw JavaCallError(where + " is a " + entry->typeName + ", not " + ResultKindName(result));
  jvalue v;
  std::memset(&v, 0, sizeof v);
  // Only the field's ID is cached; its value is read anew here, so a change made in Java is seen.
  switch (entry->type) {
    case 'Z': v.z = env->GetStaticBooleanField(c, entry->id); break;
    case 'B': v.b = env->GetStaticByteField(c, entry->id); break;
    case 'C': v.c = env->GetStaticCharField(c, entry->id); break;
    case 'S': v.s = env->GetStaticShortField(c, entry->id); break;
    case 'I': v.i = env->GetStaticIntField(c, entry->id); break;
    case 'J': v.j = env->GetStaticLongField(c, entry->id); break;
    case 'F': v.f = env->GetStaticFloatField(c, entry->id); break;
    case 'D': v.d = env->GetStaticDoubleField(c, entry->id); break;
    default: v.l = env->GetStaticObjectField(c, entry->id); break;
  }
  impl_->Check(env);
  if (result == JavaKind::Void) return JavaNull{};
  if (entry->type == 'L') return impl_->ReadObject(env, v.l, result, where);
  return Impl::ReadPrimitive(entry->type, v, result);
}

JavaObject JniRuntime::CreateProxy(std::string_view interfaceName, std::shared_ptr<InvocationHandler> handler) {
  if (!handler) throw JavaCallError("a proxy needs a handler");
  JavaClass iface = FindClass(interfaceName);
  if (!iface) throw JavaCallError("no Java interface " + std::string(interfaceName));
  JNIEnv* env = Env();
  LocalFrame frame(env, 8);
  // On success the box belongs to the Java side, which frees it through release0. Until then the
  // raw pointer has no other owner.
  auto* box = new HandlerBox{std::move(handler)};
  jobject proxy = env->CallStaticObjectMethod(impl_->cHandler, impl_->mNewProxy, Unwrap(JavaObject(iface.ref())),
                                              reinterpret_cast<jlong>(box));
  if (env->ExceptionCheck() || !proxy) {
    delete box;
    // Raises the pending Java exception if there is one; the line after it covers a null proxy
    // without an exception.
    impl_->Check(env);
    throw JavaError("the proxy of " + std::string(interfaceName) + " could not be made");
  }
  return Wrap(env, proxy);
}

bool JniRuntime::IsSameObject(const JavaObject& a, const JavaObject& b) {
  // Compares the objects, not the references: two global references to one object differ as
  // pointers. Null handles unwrap to null, which JNI treats as equal to null.
  return Env()->IsSameObject(Unwrap(a), Unwrap(b)) == JNI_TRUE;
}

}  // namespace platform::java
