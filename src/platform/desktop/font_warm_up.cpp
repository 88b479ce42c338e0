#include "platform/desktop/font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace trinkora::desktop {

// FcInit makes the process's one configuration; the font database's own later call takes it
// as it is (both may run at once: the first finished is kept).
FontWarmUp::FontWarmUp() : worker_([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace trinkora::desktop
