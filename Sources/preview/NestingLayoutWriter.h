// Writes the edited layout of a collection back into its child job tickets (the nesting arrays) in one
// change set, and removes the entries of deleted clones. Runs without a window against any ticket store.
#pragma once

class CLayoutScene;
class ComGUIManager;

class NestingLayoutWriter {
public:
    NestingLayoutWriter(CLayoutScene& scene, ComGUIManager& tickets);

    // 0; -20 not a nesting layout (or step and repeat); -21 no children; -22 the child list cannot be
    // allocated; -23 a negative child id; -24 the work arrays cannot be allocated. Nothing is written on a
    // failure.
    int SaveNestingLayout(int containerId);

    // Removes the ticket entries of the selected clones (copy number above 0) in one checked change set.
    // 0, or -1 when the server refused the removal (the tickets are then unchanged).
    int RemoveSelectedClonesFromTickets();

private:
    CLayoutScene& m_scene;
    ComGUIManager& m_tickets;
};
