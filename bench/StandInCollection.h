// What the preview benchmarks share: a collection on the stand-in server (children of several pages each,
// one child per sheet, pages in rows of five, each page with its own small JPEG preview in the folder the
// server names, where the preview canvas looks) and the machine's load as /proc/loadavg gives it.
#pragma once

#include "Tests/preview/StandInSession.h"
#include "preview/PreviewJobLoader.h"

#include <fstream>
#include <string>
#include <vector>

struct StandInCollection {
    bool Build(int childCount, int pagesPerChild, int previewWidth, int previewHeight)
    {
        if (!session.Start(StandInSession::LibraryBesideBuild()) || !session.UseServerPreviewFolder())
            return false;
        ComGUIManager& t = *session.manager;
        container = session.CreateJob(1000, 1400);
        std::vector<int> children;
        for (int c = 0; c < childCount; ++c) {
            const int child = session.CreateJob(1000, 1400);
            children.push_back(child);
            t.SetTicketDouble(kTicketKindJob, child, "Input/InputWidthMM", 40.0);
            t.SetTicketDouble(kTicketKindJob, child, "Input/InputHeightMM", 30.0);
            t.SetTicketInt(kTicketKindJob, child, "Output/Preview/PageCount", pagesPerChild);
            const wxString pattern = wxString::Format("Bench%04d_", child) + "%d.jpg";
            t.SetTicketString(kTicketKindJob, child, "Output/Preview/Filename", pattern);
            std::vector<int> pages, numbers, copies, zorder;
            std::vector<double> positions, scaling;
            for (int p = 0; p < pagesPerChild; ++p) {
                session.WritePreview(FormatPreviewFileName(pattern, p + 1), previewWidth, previewHeight);
                pages.push_back(c + 1);
                numbers.push_back(p + 1);
                copies.push_back(0);
                zorder.push_back(c * pagesPerChild + p);
                positions.push_back(10.0 + 45.0 * (p % 5));
                positions.push_back(10.0 + 35.0 * (p / 5));
                scaling.push_back(1.0);
                scaling.push_back(1.0);
            }
            session.SetInts(child, "Input/Nesting/Page", pages);
            session.SetInts(child, "Input/Nesting/NestedPages", numbers);
            session.SetInts(child, "Input/Nesting/CopyCounter", copies);
            session.SetInts(child, "Input/Nesting/ZOrder", zorder);
            session.SetDoubles(child, "Input/Nesting/PositionsMM", positions);
            session.SetDoubles(child, "Input/Nesting/Scaling", scaling);
        }
        session.SetInts(container, "General/ChildIDs", children);
        return true;
    }

    StandInSession session;
    int container = -1;
};

inline std::string MachineLoad()
{
    std::ifstream in("/proc/loadavg");
    std::string text;
    std::getline(in, text);
    return text;
}
