// What the preview canvas tells the object that keeps the property pages in step with it: after it
// processed a scene change, the codes of what changed (and the last command it ran).
#pragma once

// The codes of what changed; besides these the canvas passes on the scene commands it ran and the page
// context menu's items (PreviewMenuIds.h) whose result the pages show.
namespace PreviewNotice {
enum : int {
    FirstPageLoaded = 2, // the first page of a job is placed
    ScaleOrCropChanged = 5,
    SizeChanged = 6,
    PlacementChanged = 7, // the selection or its position
    NestingChanged = 8, // a page of a collection sheet changed
};
} // namespace PreviewNotice

class PreviewMediatorLink {
public:
    virtual ~PreviewMediatorLink() = default;
    virtual void OnPreviewCommand(int code) = 0;
};
