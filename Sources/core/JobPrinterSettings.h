// A job set up for another printer: the values only that printer understood are dropped and the current
// printer settings take their place.
#pragma once

class ComGUIManager;

// Removes the job's feed adjustment, resolutions and print quality, copies the printer settings onto the job
// and clears its ripped state. A collection (or a member of one) resets every member first, then the job itself.
void ResetJobPrinterSettings(ComGUIManager& link, int jobId);

// True when the job was set up for a printer model other than the configured one, and that model has a media
// profile: the case in which the job's printer values no longer fit.
bool IsJobSetUpForAnotherPrinter(ComGUIManager& link, int jobId);
