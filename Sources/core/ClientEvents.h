// The program's own command events, queued to the main frame by the notification dispatch so that the
// property pages learn what changed on the server.
#pragma once

#include <wx/event.h>

wxDECLARE_EVENT(clPortStatusResultEvent, wxCommandEvent);
wxDECLARE_EVENT(clJobDisplayStatusEvent, wxCommandEvent);
wxDECLARE_EVENT(clColorListsChangedEvent, wxCommandEvent);
wxDECLARE_EVENT(clReferenceProfilesChangedEvent, wxCommandEvent);
wxDECLARE_EVENT(clMediaProfilesChangedEvent, wxCommandEvent);
wxDECLARE_EVENT(clLogoTicketChangedEvent, wxCommandEvent);
wxDECLARE_EVENT(clControlStripTicketChangedEvent, wxCommandEvent);
// A job's input values (what the server found when it examined the file) changed; the id is the job's.
wxDECLARE_EVENT(clJobInputChangedEvent, wxCommandEvent);
