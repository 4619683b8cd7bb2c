#pragma once
// An object variable that creates a new, closed object on first use, and can
// be released (set to no object) so the next use gets a fresh one.
#include <functional>
#include <memory>

namespace ado {

template <class T>
class AutoNew {
 public:
  using Maker = std::function<std::unique_ptr<T>()>;
  AutoNew() : make_([] { return std::make_unique<T>(); }) {}
  explicit AutoNew(Maker make) : make_(std::move(make)) {}

  T& operator*() { return get(); }
  T* operator->() { return &get(); }
  T& get() {
    if (!p_) p_ = make_();
    return *p_;
  }
  // The object now held, without creating one (null when released).
  T* peek() const { return p_.get(); }
  void reset() { p_.reset(); }  // release
  void setMaker(Maker make) { make_ = std::move(make); }

 private:
  Maker make_;
  std::unique_ptr<T> p_;
};

}  // namespace ado
