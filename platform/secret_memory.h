#ifndef QELM_PLATFORM_SECRET_MEMORY_H_
#define QELM_PLATFORM_SECRET_MEMORY_H_

// Memory that holds the key, a pass phrase or what was made of them. The
// byte-plane kernel, built with processor flags of its own, includes this for
// Wipe alone: the inline code here must not be compiled there.

#include <cstddef>
#include <type_traits>

namespace qelm::platform {

// Keeps the process out of core dumps and crash reports, and its memory closed
// to the user's other processes, as far as the system lets a program. Called
// first, before any key material exists.
void KeepMemoryPrivate();

// Overwrites `count` bytes with zeros through a call the compiler cannot drop,
// although nothing reads them afterwards.
void Wipe(void* bytes, std::size_t count);

// Wipes the stack below the caller's frame as deep as a run goes, where the
// compiler's own copies of secrets (temporaries, spilled registers) remain
// after the functions that made them have returned.
void WipeStackBelow();

// Wipes the stack below the scope's frame when the scope ends: for a thread
// whose callees (the cipher's kernels) leave copies of key material behind.
struct StackWipedOnExit {
  StackWipedOnExit() = default;
  StackWipedOnExit(const StackWipedOnExit&) = delete;
  StackWipedOnExit& operator=(const StackWipedOnExit&) = delete;
  ~StackWipedOnExit() { WipeStackBelow(); }
};

// Keeps the pages of a secret out of swap where the limits allow, and silently
// not where they do not. They stay locked to the end of the run, since another
// secret may share them.
void LockSecret(void* bytes, std::size_t count);
// Memory holding a secret for a while: locked as above, and wiped by an
// interrupt that ends the program. Released, it is wiped.
void HoldSecret(void* bytes, std::size_t count);
void ReleaseSecret(void* bytes, std::size_t count);

// Holds an object as a secret for the scope, and wipes it however the scope
// is left: by return, by the exception that ends a run, or by an interrupt.
class HeldSecret final {
 public:
  template <class T>
  explicit HeldSecret(T& object) : HeldSecret(&object, sizeof object) {
    static_assert(std::is_trivially_copyable_v<T>, "wiping must leave a valid object");
  }
  HeldSecret(void* bytes, std::size_t count) : bytes_(bytes), count_(count) {
    HoldSecret(bytes_, count_);
  }
  HeldSecret(const HeldSecret&) = delete;
  HeldSecret& operator=(const HeldSecret&) = delete;
  ~HeldSecret() { ReleaseSecret(bytes_, count_); }

 private:
  void* bytes_;
  std::size_t count_;
};

}  // namespace qelm::platform

#endif  // QELM_PLATFORM_SECRET_MEMORY_H_
