// Builds a layout in code: sheets and pages with sizes and identities, for tests, benchmarks and tools that
// need a scene without a job on a server.
#pragma once

#include "preview/LayoutScene.h"

#include <vector>

struct ScenePageSpec {
    int sheet = 0;
    float x = 0, y = 0;
    float width = 100, height = 100; // picture size at 100 %, mm
    int jobId = 1;
    int pageNumber = 1;
    int copyNumber = 0;
    int identityTag = 0;
    int jobPageCount = 1;
    int alignment = PageAlignTopLeft;
    int picturePixels = 0; // above 0: a generated square RGB picture of that many pixels a side
};

// Appends the pages (creating their sheets); result 0 or the first page's error.
int AddScenePages(CLayoutScene& scene, const std::vector<ScenePageSpec>& pages);

// `sheets` sheets of `pagesPerSheet` pages each, laid out in rows; job ids 1000 + sheet, page numbers from 1.
int BuildGridScene(CLayoutScene& scene, int sheets, int pagesPerSheet, bool nesting, float pageWidth = 40.0f,
    float pageHeight = 30.0f, int picturePixels = 0);
