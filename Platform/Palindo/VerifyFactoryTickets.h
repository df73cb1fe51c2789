// What the stand-in server holds for the verification pages: the factory verifier presets (tickets of kind 27),
// the control-strip tickets with their chart files, the measuring device file, and the measurement results that a
// test or palindo-ctl writes into a job.
#pragma once

#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FactoryTickets.h"

#include <string>
#include <vector>

namespace Palindo {

class TicketStore;
// Control-strip tickets are job tickets of a user the job list never shows, far above the ids jobs take.
constexpr int kFirstControlStripTicket = 9001;
constexpr int kHiddenJobUserId = 16777215;
constexpr int kCriterionCount = 15;

std::vector<TicketKey> VerifyFactoryTicketKeys();
void AddVerifyFactoryValues(const TicketKey& key, const WorkFolders& folders, Ticket& ticket);

// At every start: the control-strip tickets, the measuring device file and the chart files that are missing are
// made.
void RefreshVerifyResources(TicketStore& store, const WorkFolders& folders);

// <root>/Devices/MeasuringDevices.txt
std::string MeasuringDeviceFilePath(const WorkFolders& folders);

// Writes a verification's outcome for strip 1 or 2 of a job: the measured values and the approvals (15 each,
// in criterion order). False (nothing written) for another strip, another count or a job that does not exist.
bool WriteMeasurement(
    TicketStore& store, int job, int strip, const std::vector<double>& measured, const std::vector<double>& approval);

// The control socket's verification commands (see README); empty when the line is none of them.
std::string HandleVerifyCommand(const std::vector<std::string>& fields, TicketStore& store);

} // namespace Palindo
