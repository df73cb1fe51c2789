// The server's job status codes, as the job list reads them from "Job/Display/Status" (or
// "Job/Identification/Status" when the display status is below 0). Each name says what the list shows for the
// code; where several codes show the same, the code follows the name. The numbers are the server's: the client
// and the stand-in both use these names.
#pragma once

namespace JobStatus {
enum : int {
    Analysing0 = 0,
    Invalid = 1,
    Unknown = 2,
    Loaded16 = 16,
    Processing32 = 32,
    Processed33 = 33,
    Processing34 = 34,
    Processed35 = 35,
    Processing36 = 36,
    Processing37 = 37,
    Processing38 = 38,
    Processing39 = 39,
    Printing48 = 48,
    Printed = 49,
    Printing50 = 50,
    Loaded64 = 64,
    NotSupported = 65,
    Error = 80,
    Canceling = 81,
    Processing96 = 96,
    Printing112 = 112,
    Printing128 = 128,
    CanBeVerified160 = 160,
    Analysing176 = 176,
    Loaded177 = 177,
    Waiting = 178,
    Loading192 = 192,
    Loaded193 = 193,
    Loading194 = 194,
    Loaded195 = 195,
    CanBeVerified208 = 208,
    Verified209 = 209,
    VerificationFailed210 = 210,
    Verified211 = 211,
    VerificationFailed212 = 212,
    Deleting = 256,
    Analysing512 = 512,
    Canceled = 4096,
};
} // namespace JobStatus
