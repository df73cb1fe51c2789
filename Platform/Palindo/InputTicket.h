// The job ticket values that tell the client about a job's input: what the examining learnt (page
// count and size, resolution, colour space, photo metadata) and the time the job came in, in the forms
// the job list and the job information page read.
#pragma once

#include "Platform/Palindo/Examine.h"
#include "Platform/Palindo/TicketStore.h"

#include <ctime>
#include <string>
#include <vector>

namespace Palindo {

// The server's time stamp: 14 digits of local year, month, day, hour, minute, second and a "z"
// ("20261215043000z"), as "Input/FileDateAndTime" carries it.
std::string FormatServerTime(time_t time);

// The values of an examined input. "Input/Exif/GPS/DateStamp" comes last: the client looks up the place
// of the position when it sees that value change, so the position must be there by then.
std::vector<ValueWrite> InputTicketWrites(const InputInfo& info);

// The job's failure: its status and the reason in "Process/ErrorMessage".
std::vector<ValueWrite> FailureTicketWrites(int status, const std::string& reason);

} // namespace Palindo
