// The one process-wide link to the main frame's call interface; the frame sets it when it is built.
#include "shell/clMainFrameInterface.h"

clMainFrameInterface* g_pMainFrameInterface = nullptr;
