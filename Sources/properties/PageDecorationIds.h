// Ids that many property pages give to windows of the same kind: decorations and fillers no group looks up one by
// one, and the rule under a section title. They are not unique on a page, so no router claims them.
#pragma once

namespace PageDecorationId {
enum : int {
    // An image beside a slider.
    Image = 10001,
    // An empty label holding a grid cell. The layout panel publishes the columns and rows of these labels beside
    // its options as one group under this id, so that an owner can take them out together.
    EmptyLabel = 10004,
    // The static line under a section title.
    SectionRule = 10015,
};
} // namespace PageDecorationId
