// The engine's one question to the main frame: the product type reported at log-in.
#pragma once

class FrameTheme;

// The frame's product type, or `fallback` without a frame.
int QueryFrameProductType(FrameTheme* frame, int fallback);
