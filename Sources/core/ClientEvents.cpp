/*
 * Defines the client's command event types; wxWidgets assigns their numbers during static
 * initialisation, so code must use these variables, not fixed numbers.
 */
#include "core/ClientEvents.h"

wxDEFINE_EVENT(clPortStatusResultEvent, wxCommandEvent);
wxDEFINE_EVENT(clJobDisplayStatusEvent, wxCommandEvent);
wxDEFINE_EVENT(clColorListsChangedEvent, wxCommandEvent);
wxDEFINE_EVENT(clReferenceProfilesChangedEvent, wxCommandEvent);
wxDEFINE_EVENT(clMediaProfilesChangedEvent, wxCommandEvent);
wxDEFINE_EVENT(clLogoTicketChangedEvent, wxCommandEvent);
wxDEFINE_EVENT(clControlStripTicketChangedEvent, wxCommandEvent);
wxDEFINE_EVENT(clJobInputChangedEvent, wxCommandEvent);
