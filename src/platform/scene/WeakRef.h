// Weak references to scene objects and components: they read as empty once their target is destroyed.
#pragma once

#include <memory>

namespace pebble {

// Every object and component carries one of these; destroying the target expires it.
using LifeToken = std::shared_ptr<const char>;
LifeToken MakeLifeToken();

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* pTarget) { Reset(pTarget); }  // NOLINT: a reference is made from a plain pointer on purpose

  void Reset(T* pTarget = nullptr) {
    _Target = pTarget;
    _Token = pTarget ? std::weak_ptr<const char>(pTarget->Life()) : std::weak_ptr<const char>();
  }
  T* Get() const { return _Token.expired() ? nullptr : _Target; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  T* _Target = nullptr;
  std::weak_ptr<const char> _Token;
};

}  // namespace pebble
