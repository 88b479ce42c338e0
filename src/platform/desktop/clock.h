#pragma once
// A monotonic clock: it never jumps with the wall clock and never wraps at midnight.

namespace trinkora::desktop {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Seconds() const = 0;  // seconds since an arbitrary fixed start
};

class SteadyClock final : public Clock {
 public:
  double Seconds() const override;
};

}  // namespace trinkora::desktop
