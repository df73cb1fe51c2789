// Fuzz target of the stand-in's ticket files: any input either fails cleanly or parses into a ticket whose
// saved form parses again into the same ticket, and whose second save is byte for byte the first. The reader
// and the document model's reading agree on every input: the same outcome, error and values.
#include "Platform/Palindo/TicketFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Palindo::Ticket ticket;
    std::string error;
    const bool parsed = Palindo::ParseTicket(std::string(reinterpret_cast<const char*>(data), size), ticket, error);
    Palindo::Ticket model;
    std::string modelError;
    const bool modelParsed
        = Palindo::ParseTicketThroughDocument(reinterpret_cast<const char*>(data), size, model, modelError);
    if (parsed != modelParsed || error != modelError || !(ticket == model)) {
        std::fprintf(
            stderr, "the reader (%s) and the document model (%s) disagree\n", error.c_str(), modelError.c_str());
        std::abort();
    }
    if (!parsed)
        return 0;
    const std::string saved = Palindo::SerializeTicket(ticket);
    Palindo::Ticket again;
    if (!Palindo::ParseTicket(saved, again, error)) {
        std::fprintf(stderr, "saved ticket does not parse again (%s):\n%s\n", error.c_str(), saved.c_str());
        std::abort();
    }
    if (!(again == ticket)) {
        std::fprintf(stderr, "saved ticket reads back other values:\n%s\n", saved.c_str());
        std::abort();
    }
    if (Palindo::SerializeTicket(again) != saved) {
        std::fprintf(stderr, "second save differs from the first:\n%s\n", saved.c_str());
        std::abort();
    }
    return 0;
}
