#pragma once
// A single-shot timer behind an interface, so the resize sequence is driven by hand in tests.

#include <QTimer>
#include <functional>

namespace trinkora {

class OneShotTimer {
 public:
  virtual ~OneShotTimer() = default;
  // Starts the timer, or starts it again from now when it is running.
  virtual void Start(int milliseconds) = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
  void SetTimeout(std::function<void()> handler) { timeout_ = std::move(handler); }

 protected:
  void Fire() {
    if (timeout_) timeout_();
  }

 private:
  std::function<void()> timeout_;
};

class QtOneShotTimer final : public OneShotTimer {
 public:
  explicit QtOneShotTimer(const QString& objectName = QString()) {
    timer_.setObjectName(objectName);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
  }
  void Start(int milliseconds) override { timer_.start(milliseconds); }
  void Stop() override { timer_.stop(); }
  bool IsActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace trinkora
