#pragma once
// The number of this running copy of the program. Each number has a lock file in the data
// folder ("Instance<N>.lock") that the running copy holds locked; the system releases the lock
// when the process ends, however it ends. So two running copies never get the same number, and
// an Instance<N> folder whose lock is free was left behind by a run that did not end normally.

#include <QString>

#include <optional>

namespace trinkora {

class InstanceSlot {
 public:
  // Takes the lowest number from 1 to maxNumber whose lock is free; nullopt when every number
  // is taken or the data folder cannot hold lock files.
  static std::optional<InstanceSlot> Acquire(const QString& dataFolder, int maxNumber = 99);

  InstanceSlot(InstanceSlot&& other) noexcept;
  InstanceSlot& operator=(InstanceSlot&& other) noexcept;
  InstanceSlot(const InstanceSlot&) = delete;
  InstanceSlot& operator=(const InstanceSlot&) = delete;
  ~InstanceSlot();  // releases the number

  int Number() const { return number_; }

  // True while some running process holds number's lock (this one included).
  static bool IsHeld(const QString& dataFolder, int number);

 private:
  InstanceSlot(int number, int fd) : number_(number), fd_(fd) {}
  int number_ = 0;
  int fd_ = -1;
};

}  // namespace trinkora
