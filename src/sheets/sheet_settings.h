#pragma once
// The four sheet settings that the sheet commands set and the builder reads. They are defined
// with the narrow interfaces (services/sheet_settings.h) because publishing sets them too
// without reaching into the sheets; the builder's code names them as its own.

#include "services/sheet_settings.h"
#include "sheets/sheet_tables.h"

namespace trinkora::sheets {

using trinkora::SheetSettings;

}  // namespace trinkora::sheets
