/*
 * Guards the product type lookup against a null frame pointer.
 */
#include "preview/LayoutSceneFrameQuery.h"

#include "core/FrameTopics.h"

int QueryFrameProductType(FrameTheme* frame, int fallback)
{
    if (!frame)
        return fallback;
    return frame->GetProductType();
}
