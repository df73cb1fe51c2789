// The engine's one question to the main frame: the product type reported at log-in.
#pragma once

// The frame's product type, or `fallback` while the frame has not published its interface.
int QueryFrameProductType(int fallback);
