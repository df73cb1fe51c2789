// The one process-wide link to the main frame's call interface; the frame sets it when it is built.
#include "core/clMainFrameInterface.h"

clMainFrameInterface* g_pMainFrameInterface = nullptr;
