#include "preview/LayoutSceneFrameQuery.h"

#include "core/clMainFrameInterface.h"

int QueryFrameProductType(int fallback)
{
    if (!g_pMainFrameInterface)
        return fallback;
    return g_pMainFrameInterface->GetProductType();
}
