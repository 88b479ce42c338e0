// The gate that bounds what a load's picture decodes hold at once: the other pictures' small
// checks go on beside the one large decode, within their share, and a second large decode
// waits for the first.

#include "document/picture_check.h"
#include "platform/imaging/picture_decoder.h"
#include "services/preview_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <list>
#include <thread>

namespace trinkora {
namespace {

using namespace std::chrono_literals;

// Enters the gate with pixels on a thread of its own and leaves it when told.
class Entrant {
 public:
  Entrant(PixelGate& gate, qint64 pixels)
      : thread_([this, &gate, pixels] {
          gate.Enter(pixels);
          entered_ = true;
          while (!leave_) std::this_thread::sleep_for(1ms);
          gate.Leave(pixels);
        }) {}
  ~Entrant() {
    leave_ = true;
    thread_.join();
  }
  // Whether it entered within the time given.
  bool Entered(std::chrono::milliseconds within) const {
    const auto until = std::chrono::steady_clock::now() + within;
    while (!entered_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    return entered_;
  }
  void Leave() { leave_ = true; }

 private:
  std::atomic<bool> entered_{false}, leave_{false};
  std::thread thread_;
};

constexpr qint64 kLarge = kPixelsInFlight + 24'000'000;  // a 48-megapixel picture read whole
constexpr qint64 kCheck = 1'500'000;                     // one checked at an eighth

TEST(PixelGate, SmallDecodesGoOnBesideTheLargeOneWithinTheirShare) {
  PixelGate gate;
  Entrant large(gate, kLarge);
  ASSERT_TRUE(large.Entered(5s));
  // Small checks beside it, up to their share together; the next one waits for room.
  Entrant first(gate, kCheck), second(gate, kPixelsBesideLarge - kCheck);
  EXPECT_TRUE(first.Entered(5s));
  EXPECT_TRUE(second.Entered(5s));
  Entrant third(gate, kCheck);
  EXPECT_FALSE(third.Entered(100ms));
  first.Leave();
  EXPECT_TRUE(third.Entered(5s));
  large.Leave();  // first, so that whatever still waits can enter and leave
}

// A document of six 48-megapixel pictures with their textures as JPEG: while the current
// picture is read whole, the five other slices' face textures (each read at a quarter and
// scaled) all decode beside it rather than after it.
TEST(PixelGate, TheOtherFacesOfSixLargePicturesDecodeBesideTheCurrentOne) {
  const QSize full(8000, 6000);
  const qint64 face = imaging::DecodePeakPixels(QByteArray("\xFF\xD8\xFF", 3), full,
                                                imaging::ReducedSize(full, kFaceTextureSide));
  PixelGate gate;
  Entrant large(gate, kLarge);
  ASSERT_TRUE(large.Entered(5s));
  std::list<Entrant> faces;
  for (int i = 0; i < 5; ++i) faces.emplace_back(gate, face);
  for (const Entrant& entrant : faces) EXPECT_TRUE(entrant.Entered(5s));
  for (Entrant& entrant : faces) entrant.Leave();
  large.Leave();
}

TEST(PixelGate, ALargeDecodeWaitsForTheOtherLargeOneAndForRoomBesideIt) {
  PixelGate gate;
  Entrant small(gate, kPixelsInFlight - 1'000'000);
  ASSERT_TRUE(small.Entered(5s));
  Entrant large(gate, kLarge);
  EXPECT_FALSE(large.Entered(100ms));  // too much small beside it
  small.Leave();
  ASSERT_TRUE(large.Entered(5s));
  Entrant another(gate, kLarge);
  EXPECT_FALSE(another.Entered(100ms));
  large.Leave();
  EXPECT_TRUE(another.Entered(5s));
}

}  // namespace
}  // namespace trinkora
