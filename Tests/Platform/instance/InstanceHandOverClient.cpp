// Stands in for a second program start: hands its arguments after the folder and instance name to the
// running instance and prints how many were accepted (-1: no connection), then on a second line the data root
// the running instance names.
#include "Platform/instance/clInstanceServer.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk() || argc < 3)
        return 2;
    wxLog::EnableLogging(false);
    wxArrayString arguments;
    for (int i = 3; i < argc; ++i)
        arguments.Add(wxString::FromUTF8(argv[i]));
    clInstanceClient client;
    wxString workRoot;
    const int accepted
        = client.HandOver(wxString::FromUTF8(argv[1]), wxString::FromUTF8(argv[2]), arguments, &workRoot);
    std::printf("%d\n%s\n", accepted, workRoot.utf8_str().data());
    return accepted < 0 ? 1 : 0;
}
