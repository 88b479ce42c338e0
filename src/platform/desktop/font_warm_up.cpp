#include "platform/desktop/font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace trinkora::desktop {

// FcInit makes the process's one configuration; the font database's own later call takes it
// as it is (both may run at once: the first finished is kept).
FontWarmUp::FontWarmUp() : worker_([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() = default;  // the worker is waited for as it goes

}  // namespace trinkora::desktop
