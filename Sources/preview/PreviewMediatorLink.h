// What the preview canvas tells the object that keeps the property pages in step with it: after it
// processed a scene change, the codes of what changed (and the last command it ran).
#pragma once

class PreviewMediatorLink {
public:
    virtual ~PreviewMediatorLink() = default;
    virtual void OnPreviewCommand(int code) = 0;
};
