// Starts the verification wizard, a program of its own beside the client's executable ("qel-verify-wizard"), with
// the ticket, the server login and the three work folders. It is started from an argument list, never through a
// shell; the login password reaches it only on its standard input, never on its command line, in its environment
// or in a log.
//
// Command line: qel-verify-wizard --ticket-id N --user NAME --server ADDRESS --base-folder PATH
//     --temp-folder PATH --preview-folder PATH --password-stdin
// Standard input: the password, then a newline (an empty line when there is none).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Platform {

struct VerifierWizardInput {
    int ticketId = -1;
    std::string userName;
    std::string password;
    std::string serverAddress = "127.0.0.1";
    // 1 base folder, 2 its Work/Temp, 3 its Work/Preview.
    std::map<int, std::string> folders;
};

// The argument vector the wizard is started with (the password is not in it).
std::vector<std::string> BuildVerifierWizardCommand(const std::string& program, const VerifierWizardInput& input);

// The wizard program: beside our executable, unless SetVerifierWizardProgram named another.
std::string VerifierWizardProgram();
void SetVerifierWizardProgram(const std::string& path);

// Starts the wizard without waiting for it; false with the reason when it could not be started.
bool LaunchVerifierWizard(const VerifierWizardInput& input, std::string& problem);

// The wizard login's password from the desktop's secret store; empty when none is kept.
std::string ReadVerifierWizardPassword(const std::string& userName, const std::string& serverAddress);

} // namespace Platform
