// Our stand-in for the verification wizard: it takes the command line of VerifierWizard.h, reads the password from
// its standard input and writes what it was given into the file that $QEL_VERIFY_WIZARD_RECORD names (written
// whole under a temporary name and renamed), so that a test can read it back. The password itself is never
// written: only whether one came and its length.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    bool passwordOnStdin = false;
    std::string record;
    for (int i = 0; i < argc; ++i) {
        record += "argv=" + std::string(argv[i]) + "\n";
        if (std::string(argv[i]) == "--password-stdin")
            passwordOnStdin = true;
    }
    std::string password;
    if (passwordOnStdin)
        std::getline(std::cin, password);
    record += "password=" + std::string(password.empty() ? "empty" : "set") + "\n";
    record += "password-length=" + std::to_string(password.size()) + "\n";
    const char* target = std::getenv("QEL_VERIFY_WIZARD_RECORD");
    if (target == nullptr || *target == '\0')
        return 0;
    const std::string temporary = std::string(target) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << record;
        if (!out)
            return 2;
    }
    return std::rename(temporary.c_str(), target) == 0 ? 0 : 2;
}
