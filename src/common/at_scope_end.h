#pragma once
// Runs an action when the scope ends, however it ends (return or exception): for state that
// must be put back on every path.

#include <utility>

namespace trinkora {

template <class F>
class AtScopeEnd {
 public:
  explicit AtScopeEnd(F action) : action_(std::move(action)) {}
  ~AtScopeEnd() { action_(); }
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;

 private:
  F action_;
};

}  // namespace trinkora
