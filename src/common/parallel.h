#pragma once
// Work spread over the processor's cores: WorkThreads and ParallelFor. The loop itself lives in
// the platform layer, where the archive layer shares it (platform/threads/parallel.h).

#include "platform/threads/parallel.h"
