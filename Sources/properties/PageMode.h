// What a property page edits: the values of the selected job (the job properties book) or the workflow defaults
// (the preferences dialog). The pages read and write different tickets in each and show some controls in one only.
#pragma once

namespace PageMode {
enum Mode : unsigned char {
    Preferences = 0,
    Job = 1,
};
} // namespace PageMode
